// SHIMUP2: octave-up transposer with feedback (buffer <- 0.12 x its own output
// plus the input, through x + lowpass1860(x)) -> four input all-passes ->
// figure-eight tank of two halves (all-pass, decay gain, swept delay), each
// half fed by the other's delay.
#include "AlgoShim2.h"

#include <cmath>

#include "FigureEightTank.h"
#include "PitchRead.h"
#include "ShimmerFeed.h"

using namespace fv1;

void AlgoShim2::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    lpCoef = 1.0f - std::exp(-11686.725f / (48000.0f * ratio));
    // Only the increment: the ramp's offset is left as an earlier algorithm set it.
    state().ramp[0].inc = rampIncrement(upRate, state().ratio);
    sineSetup(state(), ratio, 73.0f, 1.99f, 89.0f, 1.49f);
    layout();
    lpState[0] = lpState[1] = 0.0f;
}

void AlgoShim2::clearRegisters()
{
    pitchOut[0] = pitchOut[1] = 0.0f;
    lpState[0] = lpState[1] = 0.0f;
}

void AlgoShim2::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const float dk = decay();
    const float kin = inputGain(dk);
    const float kd = loopGain(dk);
    const float xin[2] = { inL * kin, inR * kin };
    float apOut[2];

    clock(s);

    // Shimmer: read the buffer an octave up and write that back with the
    // input, so each trip round adds another octave.
    const ShimmerFeed feed { pitchBuf, inAp1, inAp2, inAp3, inAp4, rightAp1, rightAp2, rightAp3, rightAp4 };
    pitchRda(s, pitchBuf.start, 0);
    feed.feedBack(s, xin, pitchOut, lpState, lpCoef);

    // Tank input: the shimmer plus the direct input, diffused.
    feed.diffuse(s, pitchOut, xin, 0.6f, 0.6f, apOut);

    const auto tank = FigureEightTank::on(halfAAp, halfADel, halfBAp, halfBDel);
    tank.run(s, apOut, 0.85f, 0.6f, kd, 2.5f);
    tank.sweep(s, sweepBack.scaled);
    sinTick(s);
    rampTick(s, 0);
}
