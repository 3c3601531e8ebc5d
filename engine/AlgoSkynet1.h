#pragma once
#include "AbstractAlgo.h"

// SKYNET1: four input all-passes feed a figure-eight tank of two halves. Each
// half is an all-pass, a DECAY gain and a long delay whose head is swept by a
// sine; each half reads the other half's delay. Everything that lasts from
// sample to sample lives in the bound Fv1; the object only holds its layout,
// so the base's empty clearRegisters() applies.
class AlgoSkynet1 : public AbstractAlgo
{
public:
    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;

private:
    friend struct AlgoSkynet1TestAccess; // the tests' way in: tests/engine/TestSupport.h

    // Delay regions, lengths in samples at 48 kHz, in layout order.
    AlgoMem inAp1 { *this, 179.0f };      // region 0
    AlgoMem inAp2 { *this, 443.0f };      // region 1
    AlgoMem inAp3 { *this, 810.0f };      // region 2
    AlgoMem inAp4 { *this, 1351.0f };     // region 3
    AlgoMem halfAAp { *this, 6039.0f };   // region 4
    AlgoMem halfADel { *this, 16845.0f }; // region 5, head swept by SIN0
    AlgoMem halfBAp { *this, 7519.0f };   // region 6
    AlgoMem halfBDel { *this, 13526.0f }; // region 7, head swept by SIN1

    // The right lane's input all-passes are shorter by these, so equal inputs decorrelate.
    AlgoConst rightAp1 { *this, 25.0f };
    AlgoConst rightAp2 { *this, 31.0f };
    AlgoConst rightAp3 { *this, 38.0f };
    AlgoConst rightAp4 { *this, 44.0f };
    // Where the swept head of each tank delay is written back.
    AlgoConst sweepBack { *this, 138.0f };
};
