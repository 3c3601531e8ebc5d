#include "AlgoSkynet1.h"

void AlgoSkynet1::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    memWords = 0;
}

void AlgoSkynet1::doAlgo(float, float)
{
    state().outL = 0.0f;
    state().outR = 0.0f;
}
