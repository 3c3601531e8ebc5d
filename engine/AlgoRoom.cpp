// CELL: four input all-passes -> ring of four loops (all-pass, all-pass,
// delay), the diffused input entering loops 1 and 3; output from four loop
// taps and three early taps. The first all-pass of loops 1 and 3 is swept by
// the sine oscillators.
#include "AlgoRoom.h"

using namespace fv1;

void AlgoRoom::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    sineSetup(state(), ratio, 59.0f, 0.43f, 31.0f, 1.39f);
    layout();
}

void AlgoRoom::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const float dk = decay();
    const float g = 1.0f - dk * 0.7f;
    const float kd = ((dk * dk) * 0.999f + 0.001f) * 0.9999777f;
    float apOut[2];

    clock(s);
    // Input, turned down as the decay grows, through four diffusers; the
    // right lane's are shorter so equal inputs come out decorrelated. The
    // early-reflection line picks the signal up after the second one.
    ldax(s, inL, inR, g);
    rda(s, inAp1.end, inAp1.end - rightAp1.scaled, -0.1625f);
    wrap(s, inAp1.start, 0.1625f);
    rda(s, inAp2.end, inAp2.end - rightAp2.scaled, -0.1625f);
    wrap(s, inAp2.start, 0.1625f);
    wra(s, tapDel.start, 1.0f);
    rda(s, inAp3.end, inAp3.end - rightAp3.scaled, -0.1625f);
    wrap(s, inAp3.start, 0.1625f);
    rda(s, inAp4.end, inAp4.end - rightAp4.scaled, -0.1625f);
    wrap(s, inAp4.start, 0.1625f);
    wrax(s, apOut, 1.0f);

    // Loop 1: diffused input plus the decayed end of loop 4.
    rda(s, loop4Del.end, kd);
    rda(s, loop1ApA.end, -0.1625f);
    wrap(s, loop1ApA.start, 0.1625f);
    rda(s, loop1ApB.end, -0.5f);
    wrap(s, loop1ApB.start, 0.5f);
    wra(s, loop1Del.start, 1.0f);
    clr(s);

    // Loop 2: the decayed end of loop 1 alone.
    rda(s, loop1Del.end, kd);
    rda(s, loop2ApA.end, -0.1625f);
    wrap(s, loop2ApA.start, 0.1625f);
    rda(s, loop2ApB.end, -0.5f);
    wrap(s, loop2ApB.start, 0.5f);
    wra(s, loop2Del.start, 1.0f);

    // Loop 3: diffused input again plus the decayed end of loop 2.
    ldax(s, apOut, 1.0f);
    rda(s, loop2Del.end, kd);
    rda(s, loop3ApA.end, -0.1625f);
    wrap(s, loop3ApA.start, 0.1625f);
    rda(s, loop3ApB.end, -0.5f);
    wrap(s, loop3ApB.start, 0.5f);
    wra(s, loop3Del.start, 1.0f);
    clr(s);

    // Loop 4: the decayed end of loop 3 alone, closing the ring.
    rda(s, loop3Del.end, kd);
    rda(s, loop4ApA.end, -0.1625f);
    wrap(s, loop4ApA.start, 0.1625f);
    rda(s, loop4ApB.end, -0.5f);
    wrap(s, loop4ApB.start, 0.5f);
    wraSat(s, loop4Del.start, 1.0f);
    clr(s);

    // Output: the tail from the four loop delays, the early reflections from
    // the line fed after two diffusers.
    rda(s, loop1Del.start + tapLoop1.scaled, 0.8f);
    rda(s, loop2Del.start + tapLoop2.scaled, 0.7f);
    rda(s, loop3Del.start + tapLoop3.scaled, 0.6f);
    rda(s, loop4Del.start + tapLoop4.scaled, 0.5f);
    rda(s, tapDel.start + tapEarly1.scaled, 0.8f);
    rda(s, tapDel.start + tapEarly2.scaled, 0.6f);
    rda(s, tapDel.start + tapEarly3.scaled, 0.5f);
    sof(s, 0.6f, 0.0f);
    output(s);

    // Sweep the first all-pass of loops 1 and 3 so the tail does not ring on
    // fixed modes; the oscillators advance last.
    choRdaSin(s, loop1ApA.start, 0, Sweep::OutPlusOne);
    wra(s, loop1ApA.start + sweepBack.scaled, 1.0f);
    choRdaSin(s, loop3ApA.start, 1, Sweep::OutPlusOne);
    wra(s, loop3ApA.start + sweepBack.scaled, 1.0f);
    sinTick(s);
}
