#pragma once
#include "AbstractAlgo.h"

// SKYNET2: four input all-passes feed a ring of four tank sections. Each
// section is a swept all-pass, a plain all-pass, the DECAY gain, a 2664 Hz
// low-pass and a 100 Hz low cut, and hands its result through a delay to the
// next section; five taps on the ring delays form the output.
class AlgoSkynet2 : public AbstractAlgo
{
public:
    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;
    void clearRegisters() override;

private:
    friend struct AlgoSkynet2TestAccess; // the tests' way in: tests/engine/TestSupport.h

    float lpState[4][2] = {};  // each section's low-pass, left then right
    float lowState[4][2] = {}; // each section's low cut
    float lpCoef = 0.0f;       // 2664 Hz at the running rate
    float lowCoef = 0.0f;      // 100 Hz at the running rate

    // Delay regions, lengths in samples at 48 kHz, in layout order.
    AlgoMem inAp1 { *this, 216.0f }; // region 0
    AlgoMem inAp2 { *this, 325.0f }; // region 1
    AlgoMem inAp3 { *this, 487.0f }; // region 2
    AlgoMem inAp4 { *this, 650.0f }; // region 3
    // Regions 4 to 7: the all-pass part of each section's swept all-pass.
    AlgoMem sweptTail[4] { { *this, 1727.0f }, { *this, 1873.0f }, { *this, 2170.0f }, { *this, 1721.0f } };
    // Regions 8 to 11: each section's plain all-pass.
    AlgoMem ap[4] { { *this, 2578.0f }, { *this, 1885.0f }, { *this, 2898.0f }, { *this, 2022.0f } };
    // Regions 12 to 15: where each section writes its swept all-pass; the
    // sweep moves the word into the tail region on the next sample.
    AlgoMem sweptHead[4] { { *this, 145.0f }, { *this, 145.0f }, { *this, 145.0f }, { *this, 145.0f } };
    // Regions 16 to 19: ringDelay[k] feeds section k from section k - 1 (section 0 from 3).
    AlgoMem ringDelay[4] { { *this, 5828.0f }, { *this, 5204.0f }, { *this, 4290.0f }, { *this, 6509.0f } };

    // Output taps inside ringDelay[3], [1] and [0].
    AlgoConst tapDelay3 { *this, 4212.0f };
    AlgoConst tapDelay1 { *this, 3065.0f };
    AlgoConst tapDelay0 { *this, 1807.0f };
    // The right lane's input all-passes are shorter by these, so equal inputs decorrelate.
    AlgoConst rightAp1 { *this, 35.0f };
    AlgoConst rightAp2 { *this, 41.0f };
    AlgoConst rightAp3 { *this, 48.0f };
    AlgoConst rightAp4 { *this, 54.0f };
};
