// SHIMUP1: scaled input -> transposer A (octave up) -> transposer B (two
// octaves up); 0.25 x (0.8 B + 0.7 A) + highpass202(input) -> four input
// all-passes -> ring of four sections (swept all-pass, delay to the next
// section), the diffused input entering section 0 -> four ring taps ->
// 9241 Hz low-pass -> output.
#include "AlgoShimnew.h"

#include <cmath>

#include "PitchRead.h"

using namespace fv1;

void AlgoShimnew::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    lpCoef = 1.0f - std::exp(-58062.918f / (48000.0f * ratio));
    hpCoef = 1.0f - std::exp(-1269.2035f / (48000.0f * ratio));
    lpState[0] = lpState[1] = 0.0f;
    hpState[0] = hpState[1] = 0.0f;
    sineSetup(state(), ratio, 41.0f, 0.443f, 67.0f, 0.2753f);
    // Ramp 0 runs half a cycle ahead of ramp 1, so the two transposers never
    // crossfade at the same time; ramp 1's offset is left as it is.
    state().ramp[0].inc = rampIncrement(upRate, state().ratio);
    state().ramp[1].inc = rampIncrement(upRate, state().ratio);
    state().ramp[0].offset = 0x80000000u;
    layout();
}

void AlgoShimnew::clearRegisters()
{
    inScaled[0] = inScaled[1] = 0.0f;
    shimmerA[0] = shimmerA[1] = 0.0f;
    lpState[0] = lpState[1] = 0.0f;
    hpState[0] = hpState[1] = 0.0f;
}

void AlgoShimnew::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const float dk = decay();
    const float kin = inputGain(dk);
    const float kfb = loopGain(dk);
    float shimmer[2];
    float apOut[2];

    clock(s);

    // Shimmer: the scaled input goes up an octave, and that goes up another;
    // both are mixed, the higher one a little louder.
    ldax(s, 0.5f * inL, 0.5f * inR, kin);
    wrax(s, inScaled, 1.0f);
    wra(s, pitchBufA.start, 1.0f);
    pitchRda(s, pitchBufA.start, 0);
    wra(s, pitchBufB.start, 1.0f);
    sof(s, 0.7f, 0.0f);
    wrax(s, shimmerA, 1.0f);
    pitchRda(s, pitchBufB.start, 1);
    sof(s, 0.8f, 0.0f);
    rdax(s, shimmerA, 1.0f);
    sof(s, 0.25f, 0.0f);
    wrax(s, shimmer, 1.0f);

    // Tank input: the input without its rumble, plus the shimmer, smeared by
    // four diffusers; the right lane's are shorter so the lanes decorrelate.
    ldax(s, inScaled);
    rdfx(s, hpState, hpCoef);
    wrhx(s, hpState, -1.0f);
    rdax(s, shimmer, 1.0f);
    rda(s, inAp1.end, inAp1.end - rightAp1.scaled, -0.5f);
    wrap(s, inAp1.start, 0.5f);
    rda(s, inAp2.end, inAp2.end - rightAp2.scaled, -0.5f);
    wrap(s, inAp2.start, 0.5f);
    rda(s, inAp3.end, inAp3.end - rightAp3.scaled, -0.5f);
    wrap(s, inAp3.start, 0.5f);
    rda(s, inAp4.end, inAp4.end - rightAp4.scaled, -0.5f);
    wrap(s, inAp4.start, 0.5f);
    wrax(s, apOut, 1.0f);

    // Swept transfers: each section's all-pass delay picks up what the
    // section wrote a sine-swept few samples ago, so the ring's modes drift.
    choRdaSin(s, sec0Head.start, 0, Sweep::OutPlusOne);
    wra(s, sec0Tail.start, 1.0f);
    choRdaSin(s, sec1Head.start, 0, Sweep::OutPlusOne);
    wra(s, sec1Tail.start, 1.0f);
    choRdaSin(s, sec2Head.start, 1, Sweep::OutPlusOne);
    wra(s, sec2Tail.start, 1.0f);
    choRdaSin(s, sec3Head.start, 1, Sweep::OutPlusOne);
    wra(s, sec3Tail.start, 1.0f);
    clr(s);

    // Ring section 0: the end of the ring, diffused, with the input added.
    rda(s, ring30.end, kfb);
    rda(s, sec0Tail.end, -0.5f);
    wrap(s, sec0Head.start, 0.5f);
    rdax(s, apOut, 1.0f);
    wra(s, ring01.start, 1.0f);
    clr(s);

    // Sections 1 to 3: each diffuses the previous section's delay and passes it on.
    rda(s, ring01.end, kfb);
    rda(s, sec1Tail.end, -0.5f);
    wrap(s, sec1Head.start, 0.5f);
    wra(s, ring12.start, 1.0f);
    clr(s);
    rda(s, ring12.end, kfb);
    rda(s, sec2Tail.end, -0.5f);
    wrap(s, sec2Head.start, 0.5f);
    wra(s, ring23.start, 1.0f);
    clr(s);
    rda(s, ring23.end, kfb);
    rda(s, sec3Tail.end, -0.5f);
    wrap(s, sec3Head.start, 0.5f);
    wraSat(s, ring30.start, 1.0f);
    clr(s);

    // Output: four taps around the ring, with the top end softened.
    rda(s, ring01.start + tap01.scaled, 0.45f);
    rda(s, ring12.start + tap12.scaled, 0.45f);
    rda(s, ring23.start + tap23.scaled, 0.45f);
    rda(s, ring30.start + tap30.scaled, 0.45f);
    rdfx(s, lpState, lpCoef);
    wrax(s, lpState, 1.0f);
    sof(s, 1.4f, 0.0f);
    sof(s, 2.0f, 0.0f);
    output(s);

    // The oscillators advance last.
    sinTick(s);
    rampTick(s, 0);
    rampTick(s, 1);
}
