// White noise from the state's noise register, gated by an input-level
// follower with a long release.
#include "AlgoNoise.h"

#include <algorithm>
#include <cmath>

using namespace fv1;

void AlgoNoise::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    // No delay regions, so layout is not called.
    memWords = 0;
}

void AlgoNoise::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    // Two steps per sample, one per lane; the second is kept so the next call continues from it.
    const uint32_t r1 = noiseStep(s.lfsr);
    const uint32_t r2 = noiseStep(r1);
    s.lfsr = r2;

    const float m = (inL + inR) * 0.5f;
    inputPeak = std::max(std::fabs(m), inputPeak * 0.9999f);

    // Threshold is 2^-16; below it the gate fades by 0.99999 per sample.
    if (inputPeak > 1.52587890625e-05f)
        gate = 1.0f;
    else
        gate = gate * 0.99999f;

    // Zero maps to -1/128 and 2^23 maps to +1/128.
    const float noiseL = (static_cast<float>(r1) * (1.0f / 8388608.0f)) * 0.015625f - 0.0078125f;
    const float noiseR = (static_cast<float>(r2) * (1.0f / 8388608.0f)) * 0.015625f - 0.0078125f;

    s.outL = noiseL * gate + inL * 0.0f;
    s.outR = noiseR * gate + inR * 0.0f;
}
