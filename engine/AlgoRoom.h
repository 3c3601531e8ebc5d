#pragma once
#include "AbstractAlgo.h"

// CELL: a stereo room. Four input all-passes diffuse the input, a ring of four
// loops (two all-passes and a delay each) makes the tail, and seven taps read
// the loop delays and an early-reflection line. Everything that lasts from
// sample to sample lives in the bound Fv1; the object only holds its layout,
// so the base's empty clearRegisters() applies.
class AlgoRoom : public AbstractAlgo
{
public:
    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;

private:
    friend struct AlgoRoomTestAccess; // the tests' way in: tests/engine/TestSupport.h

    // Delay regions, lengths in samples at 48 kHz, in layout order.
    AlgoMem inAp1 { *this, 228.0f };     // region 0
    AlgoMem inAp2 { *this, 326.0f };     // region 1
    AlgoMem inAp3 { *this, 487.0f };     // region 2
    AlgoMem inAp4 { *this, 802.0f };     // region 3
    AlgoMem loop1ApA { *this, 1817.0f }; // region 4, swept by SIN0
    AlgoMem loop1ApB { *this, 2074.0f }; // region 5
    AlgoMem loop2ApA { *this, 1437.0f }; // region 6
    AlgoMem loop2ApB { *this, 1746.0f }; // region 7
    AlgoMem loop3ApA { *this, 1885.0f }; // region 8, swept by SIN1
    AlgoMem loop3ApB { *this, 2049.0f }; // region 9
    AlgoMem loop4ApA { *this, 1681.0f }; // region 10
    AlgoMem loop4ApB { *this, 1965.0f }; // region 11
    AlgoMem loop1Del { *this, 4146.0f }; // region 12
    AlgoMem loop2Del { *this, 3562.0f }; // region 13
    AlgoMem loop3Del { *this, 4548.0f }; // region 14
    AlgoMem loop4Del { *this, 5113.0f }; // region 15
    AlgoMem tapDel { *this, 4500.0f };   // region 16, fed after two diffusers

    // Length constants, samples at 48 kHz.
    AlgoConst rightAp1 { *this, 35.0f };   // right lane's input all-passes are shorter by these
    AlgoConst rightAp2 { *this, 41.0f };
    AlgoConst rightAp3 { *this, 48.0f };
    AlgoConst rightAp4 { *this, 64.0f };
    AlgoConst tapLoop1 { *this, 3750.0f }; // output taps into the loop delays
    AlgoConst tapLoop2 { *this, 2899.0f };
    AlgoConst tapLoop3 { *this, 1875.0f };
    AlgoConst tapLoop4 { *this, 2999.0f };
    AlgoConst tapEarly1 { *this, 194.0f }; // output taps into the early-reflection line
    AlgoConst tapEarly2 { *this, 926.5f };
    AlgoConst tapEarly3 { *this, 1659.0f };
    AlgoConst sweepBack { *this, 501.0f }; // where the swept reads write back
};
