#include "AlgoShim2.h"

void AlgoShim2::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    memWords = 0;
}

void AlgoShim2::doAlgo(float, float)
{
    state().outL = 0.0f;
    state().outR = 0.0f;
}
