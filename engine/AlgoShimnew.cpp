#include "AlgoShimnew.h"

void AlgoShimnew::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    memWords = 0;
}

void AlgoShimnew::doAlgo(float, float)
{
    state().outL = 0.0f;
    state().outR = 0.0f;
}
