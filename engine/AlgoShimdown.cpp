// SHIMDOWN: octave-down transposer -> two 5800 Hz low-passes, fed back (buffer
// <- 0.12 x its own output plus the input, through x + lowpass1860(x)) ->
// four input all-passes -> figure-eight tank of two halves (all-pass, decay
// gain, swept delay), each half fed by the other's delay.
#include "AlgoShimdown.h"

#include <cmath>

#include "FigureEightTank.h"
#include "PitchRead.h"
#include "ShimmerFeed.h"

using namespace fv1;

namespace
{
// Both lanes' accumulators through a one-pole low-pass.
inline void lowpass(Fv1& s, Lpf1& f)
{
    const StereoPair y = f.step(s.lane[0].acc, s.lane[1].acc);
    s.lane[0].acc = y.l;
    s.lane[1].acc = y.r;
}
} // namespace

void AlgoShimdown::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    // The output smoothing follows the engine's sample rate.
    lowpassA.init(sampleRate());
    lowpassB.init(sampleRate());
    lpCoef = 1.0f - std::exp(-11686.725f / (48000.0f * ratio));
    lpState[0] = lpState[1] = 0.0f;
    // Only the increment: the ramp's offset is left as an earlier algorithm set it.
    state().ramp[0].inc = rampIncrement(downRate, state().ratio);
    sineSetup(state(), ratio, 73.0f, 1.97f, 87.0f, 1.59f);
    layout();
}

void AlgoShimdown::clearRegisters()
{
    pitchOut[0] = pitchOut[1] = 0.0f;
    lpState[0] = lpState[1] = 0.0f;
    lowpassA.stateL = lowpassA.stateR = 0.0f;
    lowpassB.stateL = lowpassB.stateR = 0.0f;
}

void AlgoShimdown::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const float dk = decay();
    const float kin = inputGain(dk);
    const float kd = loopGain(dk);
    const float xin[2] = { inL * kin, inR * kin };
    float apOut[2];

    clock(s);

    // Shimmer: read the buffer an octave down, take the edge off the
    // slowed-down read with the two low-passes, and write it back with the
    // input, so each trip round adds another octave below.
    const ShimmerFeed feed { pitchBuf, inAp1, inAp2, inAp3, inAp4, rightAp1, rightAp2, rightAp3, rightAp4 };
    pitchRda(s, pitchBuf.start, 0);
    lowpass(s, lowpassA);
    lowpass(s, lowpassB);
    feed.feedBack(s, xin, pitchOut, lpState, lpCoef);

    // Tank input: the shimmer plus a little direct input, diffused.
    feed.diffuse(s, pitchOut, xin, 0.2f, apGain, apOut);

    const auto tank = FigureEightTank::on(halfAAp, halfADel, halfBAp, halfBDel);
    tank.run(s, apOut, delayGain, apGain, kd, 3.3000002f);
    tank.sweep(s, sweepBack.scaled);
    sinTick(s);
    rampTick(s, 0);
}
