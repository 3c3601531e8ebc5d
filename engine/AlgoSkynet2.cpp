// SKYNET2: input diffusion, then a ring of four damped sections, each with an
// all-pass whose length a sine sweeps; taps on the ring delays form the output.
#include "AlgoSkynet2.h"

#include <cmath>

using namespace fv1;

void AlgoSkynet2::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    sineSetup(state(), ratio, 101.0f, 0.49f, 97.0f, 1.09f);
    lpCoef = 1.0f - std::exp(-16738.406f / (48000.0f * ratio));  // 2 pi 2664
    lowCoef = 1.0f - std::exp(-628.31854f / (48000.0f * ratio)); // 2 pi 100
    clearRegisters();
    layout();
}

void AlgoSkynet2::clearRegisters()
{
    for (int k = 0; k < 4; ++k)
        lpState[k][0] = lpState[k][1] = lowState[k][0] = lowState[k][1] = 0.0f;
}

void AlgoSkynet2::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const float dk = decay();
    const float kin = dk * -0.65f + 1.0f;
    const float kd = ((dk * 0.5f + 0.5f) * 0.63f + 0.47f) * 0.926f;
    float apOut[2];

    clock(s);
    // Input, quieter as the tail grows longer.
    ldax(s, inL, inR, kin);
    // Diffusion: four all-passes, shorter on the right lane.
    rda(s, inAp1.end, inAp1.end - rightAp1.scaled, -0.5f);
    wrap(s, inAp1.start, 0.5f);
    rda(s, inAp2.end, inAp2.end - rightAp2.scaled, -0.5f);
    wrap(s, inAp2.start, 0.5f);
    rda(s, inAp3.end, inAp3.end - rightAp3.scaled, -0.5f);
    wrap(s, inAp3.start, 0.5f);
    rda(s, inAp4.end, inAp4.end - rightAp4.scaled, -0.5f);
    wrap(s, inAp4.start, 0.5f);
    wrax(s, apOut, 1.0f);

    // Chorus: move last sample's swept all-pass words on at a swept position;
    // sections 0 and 1 share SIN0, sections 2 and 3 SIN1.
    choRdaSin(s, sweptHead[0].start + 1, 0, Sweep::Out);
    wra(s, sweptTail[0].start, 1.0f);
    choRdaSin(s, sweptHead[1].start + 1, 0, Sweep::Out);
    wra(s, sweptTail[1].start, 1.0f);
    choRdaSin(s, sweptHead[2].start + 1, 1, Sweep::Out);
    wra(s, sweptTail[2].start, 1.0f);
    choRdaSin(s, sweptHead[3].start + 1, 1, Sweep::Out);
    wra(s, sweptTail[3].start, 1.0f);

    // Tank: the ring 0 -> 1 -> 2 -> 3 -> 0; each section smears, scales by
    // DECAY, darkens and thins the lows before the delay to the next one.
    for (int k = 0; k < 4; ++k)
    {
        if (k == 0)
            ldax(s, apOut); // only section 0 hears the input; the others start from the clr
        rda(s, ringDelay[k].end, 1.0f);
        rda(s, sweptTail[k].end, 0.5f);
        wrap(s, sweptHead[k].start, -0.5f);
        rda(s, ap[k].end, 0.6f);
        wrap(s, ap[k].start, -0.6f);
        sof(s, kd, 0.0f);
        rdfx(s, lpState[k], lpCoef);
        wrlx(s, lpState[k], -1.0f);
        rdfx(s, lowState[k], lowCoef);
        wrhx(s, lowState[k], -0.5f);
        if (k < 3)
            wra(s, ringDelay[k + 1].start, 1.0f);
        else
            wraSat(s, ringDelay[0].start, 1.0f); // closes the ring
        clr(s);
    }

    // Output: the fresh words of sections 0 and 1 and three taps further down the ring.
    rda(s, ringDelay[1].start, 0.8f);
    rda(s, ringDelay[2].start, 0.8f);
    rda(s, ringDelay[3].start + tapDelay3.scaled, 1.5f);
    rda(s, ringDelay[1].start + tapDelay1.scaled, 1.1f);
    rda(s, ringDelay[0].start + tapDelay0.scaled, 1.1f);
    sof(s, 1.25f, 0.0f);
    output(s);
    sinTick(s);
}
