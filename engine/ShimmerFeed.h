#pragma once
// The front of SHIMUP2 and SHIMDOWN: a transposer that feeds back into its
// own buffer, so every trip round shifts the pitch once more, then four input
// all-passes that smear the shimmer and the direct input before the tank. The
// regions and constants stay members of the algorithm that lays them out.

#include "AbstractAlgo.h"

struct ShimmerFeed
{
    const AlgoMem& pitchBuf;
    const AlgoMem& inAp1;
    const AlgoMem& inAp2;
    const AlgoMem& inAp3;
    const AlgoMem& inAp4;
    // The right lane's input all-passes are shorter by these.
    const AlgoConst& rightAp1;
    const AlgoConst& rightAp2;
    const AlgoConst& rightAp3;
    const AlgoConst& rightAp4;

    // With the transposer's read in acc: keeps 0.12 of it in pitchOut, adds a
    // quarter of the scaled input, and writes that back into the buffer
    // through x + lowpass(x), which thickens the lows of what is fed back.
    void feedBack(Fv1& s, const float (&xin)[2], float (&pitchOut)[2], float (&lpState)[2], float lpCoef) const
    {
        using namespace fv1;
        wrax(s, pitchOut, 0.12f);
        rdax(s, xin, 0.25f);
        rdfx(s, lpState, lpCoef);
        wrhx(s, lpState, 1.0f);
        wra(s, pitchBuf.start, 1.0f);
    }

    // Tank input: the shimmer plus direct times the scaled input, smeared by
    // the four all-passes (gain apGain); the right lane's are shorter so the
    // lanes decorrelate. Leaves the result in acc and apOut.
    void diffuse(Fv1& s, const float (&pitchOut)[2], const float (&xin)[2], float direct, float apGain,
                 float (&apOut)[2]) const
    {
        using namespace fv1;
        ldax(s, pitchOut);
        rdax(s, xin, direct);
        rda(s, inAp1.end, inAp1.end - rightAp1.scaled, apGain);
        wrap(s, inAp1.start, -apGain);
        rda(s, inAp2.end, inAp2.end - rightAp2.scaled, apGain);
        wrap(s, inAp2.start, -apGain);
        rda(s, inAp3.end, inAp3.end - rightAp3.scaled, apGain);
        wrap(s, inAp3.start, -apGain);
        rda(s, inAp4.end, inAp4.end - rightAp4.scaled, apGain);
        wrap(s, inAp4.start, -apGain);
        wrax(s, apOut, 1.0f);
    }
};
