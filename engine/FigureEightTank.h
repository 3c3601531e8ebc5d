#pragma once
// The figure-eight tank of SKYNET1, CAN, SHIMUP2 and SHIMDOWN: two halves,
// each an all-pass, the DECAY gain and a long delay, each half fed by the
// other half's delay, so the loop runs A -> B -> A. The four regions stay with
// the algorithm that lays them out; the tank takes their positions.

#include "AbstractAlgo.h"

struct FigureEightTank
{
    // Where a region lies: written at start, read at end for the full delay.
    struct Span
    {
        uint32_t start;
        uint32_t end;
    };

    Span halfAAp;
    Span halfADel; // head swept by SIN0 (left) and its copy (right)
    Span halfBAp;
    Span halfBDel; // head swept by SIN1 and its copy

    // The tank on four regions of any layout (AlgoMem, or a layout of the
    // algorithm's own): anything with a start and an end.
    template <class Region>
    static FigureEightTank on(const Region& aAp, const Region& aDel, const Region& bAp, const Region& bDel)
    {
        return { { aAp.start, aAp.end }, { aDel.start, aDel.end }, { bAp.start, bAp.end }, { bDel.start, bDel.end } };
    }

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
        // Its all-pass has the signs the other way round, so the direct paths
        // of the two halves cancel in the output and only the delays are heard.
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
    // excursion, no offset) and written back sweepBack words further on, so
    // the loop length wobbles and the tail does not ring on fixed modes.
    void sweep(Fv1& s, uint32_t sweepBack) const
    {
        using namespace fv1;
        choRdaSin(s, halfADel.start, 0, Sweep::Out);
        wra(s, halfADel.start + sweepBack, 1.0f);
        choRdaSin(s, halfBDel.start, 1, Sweep::Out);
        wra(s, halfBDel.start + sweepBack, 1.0f);
    }
};
