#pragma once
// The figure-eight tank of SKYNET1, also the end of SHIMUP2 and SHIMDOWN: two
// halves, each an all-pass, the DECAY gain and a long delay, each half fed by
// the other half's delay, so the loop runs A -> B -> A. The four regions stay
// members of the algorithm that lays them out.

#include "AbstractAlgo.h"

struct FigureEightTank
{
    const AlgoMem& halfAAp;
    const AlgoMem& halfADel; // head swept by SIN0 (left) and its copy (right)
    const AlgoMem& halfBAp;
    const AlgoMem& halfBDel; // head swept by SIN1 and its copy

    // The two halves and the output, with the diffused input in acc and in
    // apOut: what both halves send into their delays this sample, times outGain.
    void run(Fv1& s, const float (&apOut)[2], float delayGain, float apGain, float kd, float outGain) const
    {
        using namespace fv1;
        float halfA[2];

        // Half A: the diffused input and the end of half B, through its
        // all-pass, scaled by the decay, into its delay.
        rda(s, halfBDel.end, delayGain);
        rda(s, halfAAp.end, -apGain);
        wrap(s, halfAAp.start, apGain);
        sof(s, kd, 0.0f);
        wra(s, halfADel.start, 1.0f);
        wrax(s, halfA, 1.0f);

        // Half B: the same, fed by the end of half A: the figure eight closes.
        ldax(s, apOut);
        rda(s, halfADel.end, delayGain);
        rda(s, halfBAp.end, apGain);
        wrap(s, halfBAp.start, -apGain);
        sof(s, kd, 0.0f);
        wraSat(s, halfBDel.start, 1.0f);

        rdax(s, halfA, 1.0f);
        sof(s, outGain, 0.0f);
        output(s);
    }

    // Chorus: each delay's head is read at a swept position (the sine's
    // excursion, no offset) and written back writeBack words further on, so
    // the loop length wobbles and the tail does not ring on fixed modes.
    void sweep(Fv1& s, uint32_t writeBack) const
    {
        using namespace fv1;
        choRda(s, halfADel.start, halfADel.start, s.sine[0].out * s.ratio, s.sine[2].out * s.ratio);
        wra(s, halfADel.start + writeBack, 1.0f);
        choRda(s, halfBDel.start, halfBDel.start, s.sine[1].out * s.ratio, s.sine[3].out * s.ratio);
        wra(s, halfBDel.start + writeBack, 1.0f);
    }
};
