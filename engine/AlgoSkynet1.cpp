// SKYNET1: input diffusion, then a figure-eight tank whose two long delays
// have their heads swept by the state's two sine oscillators.
#include "AlgoSkynet1.h"

using namespace fv1;

namespace
{
// Interpolated read at a plus the excursion of sine block b (left lane) and
// of its right-lane copy b + 2; no offset is added to the unipolar output.
inline void choRdaSine(Fv1& s, uint32_t a, int b)
{
    choRda(s, a, a, s.sine[b].out * s.ratio, s.sine[b + 2].out * s.ratio);
}
} // namespace

void AlgoSkynet1::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    sineSetup(state(), ratio, 83.0f, 1.99f, 98.0f, 1.59f);
    layout();
}

void AlgoSkynet1::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const float dk = decay();
    const float kin = dk * -0.92f + 1.0f;
    const float kd = (0.6375f * dk + 0.3625f) * 1.157f;
    float apOut[2];
    float halfA[2];

    clock(s);
    // Input, quieter as the tail grows longer.
    ldax(s, inL, inR, kin);
    // Diffusion: four all-passes, shorter on the right lane.
    rda(s, inAp1.end, inAp1.end - rightAp1.scaled, 0.6f); wrap(s, inAp1.start, -0.6f);
    rda(s, inAp2.end, inAp2.end - rightAp2.scaled, 0.6f); wrap(s, inAp2.start, -0.6f);
    rda(s, inAp3.end, inAp3.end - rightAp3.scaled, 0.6f); wrap(s, inAp3.start, -0.6f);
    rda(s, inAp4.end, inAp4.end - rightAp4.scaled, 0.6f); wrap(s, inAp4.start, -0.6f);
    wrax(s, apOut, 1.0f);

    // Half A: the diffused input (still in acc) and what half B left, smeared
    // by an all-pass, into delay A.
    rda(s, halfBDel.end, 0.85f);
    rda(s, halfAAp.end, -0.6f);
    wrap(s, halfAAp.start, 0.6f);
    sof(s, kd, 0.0f);
    wra(s, halfADel.start, 1.0f);
    wrax(s, halfA, 1.0f);

    // Half B: the diffused input and what half A left, into delay B.
    ldax(s, apOut);
    rda(s, halfADel.end, 0.85f);
    rda(s, halfBAp.end, 0.6f);
    wrap(s, halfBAp.start, -0.6f);
    sof(s, kd, 0.0f);
    wra(s, halfBDel.start, 1.0f);

    // The output is both halves' fresh contributions to the tank.
    rdax(s, halfA, 1.0f);
    sof(s, 2.0f, 0.0f);
    output(s);

    // Chorus: each delay's head is read at a swept position and written back
    // further on, so the loop length wobbles.
    choRdaSine(s, halfADel.start, 0); wra(s, halfADel.start + sweepWrite.scaled, 1.0f);
    choRdaSine(s, halfBDel.start, 1); wra(s, halfBDel.start + sweepWrite.scaled, 1.0f);
    sinTick(s);
}
