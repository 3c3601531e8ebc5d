// SHIMDOWN: octave-down transposer -> two 5800 Hz low-passes, fed back (buffer
// <- 0.12 x its own output plus the input, through x + lowpass1860(x)) ->
// four input all-passes -> figure-eight tank of two halves (all-pass, decay
// gain, swept delay), each half fed by the other's delay.
#include "AlgoShimdown.h"

#include <cmath>

#include "FigureEightTank.h"
#include "PitchRead.h"

using namespace fv1;

namespace
{
// One lane's step of a one-pole low-pass, written out on the filter's fields.
inline float lowpassStep(float& state, float in, float k)
{
    state = state + (in - state) * k;
    return state;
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
    Fv1Lane& left = s.regs(Lane::L);
    Fv1Lane& right = s.regs(Lane::R);
    float apOut[2];

    clock(s);

    // Shimmer: read the buffer an octave down, take the edge off the
    // slowed-down read, and write it back with the input, so each trip round
    // adds another octave below; the 1860 Hz term thickens the lows.
    pitchRda(s, pitchBuf.start, 0);
    left.acc = lowpassStep(lowpassA.stateL, left.acc, lowpassA.coef);
    left.acc = lowpassStep(lowpassB.stateL, left.acc, lowpassB.coef);
    right.acc = lowpassStep(lowpassA.stateR, right.acc, lowpassA.coef);
    right.acc = lowpassStep(lowpassB.stateR, right.acc, lowpassB.coef);
    wrax(s, pitchOut, 0.12f);
    rdax(s, xin, 0.25f);
    rdfx(s, lpState, lpCoef);
    wrhx(s, lpState, 1.0f);
    wra(s, pitchBuf.start, 1.0f);

    // Tank input: the shimmer plus a little direct input, smeared by four
    // diffusers; the right lane's are shorter so the lanes decorrelate.
    ldax(s, pitchOut);
    rdax(s, xin, 0.2f);
    rda(s, inAp1.end, inAp1.end - rightAp1.scaled, apGain);
    wrap(s, inAp1.start, -apGain);
    rda(s, inAp2.end, inAp2.end - rightAp2.scaled, apGain);
    wrap(s, inAp2.start, -apGain);
    rda(s, inAp3.end, inAp3.end - rightAp3.scaled, apGain);
    wrap(s, inAp3.start, -apGain);
    rda(s, inAp4.end, inAp4.end - rightAp4.scaled, apGain);
    wrap(s, inAp4.start, -apGain);
    wrax(s, apOut, 1.0f);

    const FigureEightTank tank { halfAAp, halfADel, halfBAp, halfBDel };
    tank.run(s, apOut, delayGain, apGain, kd, 3.3000002f);
    tank.sweep(s, sweepBack.scaled);
    sinTick(s);
    rampTick(s, 0);
}
