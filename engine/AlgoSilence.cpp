/*
 * Silences both outputs every sample; reserves no delay memory and never clocks the state.
 */
#include "AlgoSilence.h"

void AlgoSilence::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    memWords = 0;
}

void AlgoSilence::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    s.outL = inL * 0.0f;
    s.outR = inR * 0.0f;
}
