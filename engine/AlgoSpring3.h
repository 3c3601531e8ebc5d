#pragma once
#include "AbstractAlgo.h"

// CAN: a stereo spring. A chain of forty short all-passes smears the input's
// frequencies out in time (the spring's chirp), four all-passes diffuse it,
// and two cross-coupled halves (all-pass, decay gain, swept delay) make the
// tail. The object lays out its own memory: lengths are truncated at the
// current rate instead of rounded up, so it registers no AlgoMem or AlgoConst.
// Everything that lasts from sample to sample lives in the bound Fv1; the
// registers held within a sample are locals, so the base's empty
// clearRegisters() applies.
class AlgoSpring3 : public AbstractAlgo
{
public:
    struct Region
    {
        uint32_t start = 0; // word written into
        uint32_t end = 0;   // start + truncated length: reads the full delay
    };

    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;

private:
    friend struct AlgoSpring3TestAccess; // the tests' way in: tests/engine/TestSupport.h

    static constexpr int kNumRegions = 48;

    // Region lengths, samples at 48 kHz, in layout order.
    static constexpr float kLengths[kNumRegions] = {
        80.0f, 40.0f, 20.0f, 10.0f,          // 0 to 3: diffuser all-passes
        3823.0f, 1584.0f,                    // 4, 5: half A all-pass, half A delay (swept by SIN0)
        4731.0f, 1968.0f,                    // 6, 7: half B all-pass, half B delay (swept by SIN1)
        51.0f, 48.0f, 46.0f, 44.0f, 42.0f,   // 8 to 47: dispersion chain, run in this order
        40.0f, 38.0f, 36.0f, 34.0f, 32.0f,
        31.0f, 29.0f, 27.0f, 26.0f, 24.0f,
        23.0f, 21.0f, 20.0f, 18.0f, 17.0f,
        16.0f, 14.0f, 13.0f, 12.0f, 11.0f,
        10.0f, 9.0f, 8.0f, 7.0f, 6.0f,
        6.0f, 5.0f, 4.0f, 4.0f, 3.0f,
        3.0f, 2.0f, 2.0f, 1.0f, 1.0f,
    };

    // The right lane's diffusers (regions 0 to 3) are shorter by these many
    // words at every rate (not scaled), so equal inputs decorrelate.
    static constexpr uint32_t kRightShorter[4] = { 25u, 21u, 8u, 4u };
    // The first region of the dispersion chain; the chain runs to the last region.
    static constexpr int kFirstChainRegion = 8;

    Region regions[kNumRegions];
    // Where the right lane reads diffuser n (regions 0 to 3): its end less
    // kRightShorter[n], kept inside the diffuser's own words (see layoutRegions).
    uint32_t rightEnd[4] = {};
    // The regions by their parts, in layout order.
    const Region& inAp1 = regions[0];
    const Region& inAp2 = regions[1];
    const Region& inAp3 = regions[2];
    const Region& inAp4 = regions[3];
    const Region& halfAAp = regions[4];
    const Region& halfADel = regions[5];
    const Region& halfBAp = regions[6];
    const Region& halfBDel = regions[7];

    // Back to back from word 0, each truncated length plus one word; sets
    // memWords and the right lane's diffuser reads.
    void layoutRegions();
};
