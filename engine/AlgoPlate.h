#pragma once
#include "AbstractAlgo.h"

// ROD: a stereo plate. Four input all-passes diffuse the input; a ring of four
// loops (a swept all-pass, a delay, a 155 Hz high-pass, a 12.3 kHz low-pass
// and the decay gain each) makes the tail, fed by the diffused input at partly
// different loops on the two lanes; one tap per loop delay makes the output.
class AlgoPlate : public AbstractAlgo
{
public:
    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;
    void clearRegisters() override;

private:
    friend struct AlgoPlateTestAccess; // the tests' way in: tests/engine/TestSupport.h

    // Damping registers, [loop][lane]: loop 1 left, loop 1 right, loop 2 left, ...
    float lpState[4][2] = {};
    float hpState[4][2] = {};
    float lpCoef = 0.0f; // one-pole coefficient of the 12295.2 Hz low-pass
    float hpCoef = 0.0f; // one-pole coefficient of the 155 Hz high-pass
    // Loop 4's output of the previous sample, loop 1's input. Kept across init,
    // so a corner switched back to the plate resumes with the pair it left.
    float feedbackL = 0.0f;
    float feedbackR = 0.0f;

    // Delay regions, lengths in samples at 48 kHz, in layout order.
    AlgoMem inAp1 { *this, 180.0f };     // region 0
    AlgoMem inAp2 { *this, 328.0f };     // region 1
    AlgoMem inAp3 { *this, 799.0f };     // region 2
    AlgoMem inAp4 { *this, 1271.0f };    // region 3
    AlgoMem loop1Del { *this, 3837.0f }; // region 4
    AlgoMem loop2Del { *this, 3795.0f }; // region 5
    AlgoMem loop3Del { *this, 3496.0f }; // region 6
    AlgoMem loop4Del { *this, 3924.0f }; // region 7
    AlgoMem loop1Ap { *this, 1905.0f };  // region 8, swept by SIN0
    AlgoMem loop2Ap { *this, 2786.0f };  // region 9, swept by SIN0
    AlgoMem loop3Ap { *this, 3180.0f };  // region 10, swept by SIN1
    AlgoMem loop4Ap { *this, 2052.0f };  // region 11, swept by SIN1

    // Length constants, samples at 48 kHz, in registration order.
    AlgoConst sweepBack { *this, 60.0f };   // const 0: where the swept reads are written back
    AlgoConst tap1 { *this, 2778.0f };      // const 1: output tap into loop 1's delay
    AlgoConst tap2 { *this, 1823.0f };      // const 2
    AlgoConst tap3 { *this, 713.0f };       // const 3
    AlgoConst tap4 { *this, 1142.0f };      // const 4
    AlgoConst rightAp1 { *this, 35.0f };    // const 5: right lane's input all-passes are shorter
    AlgoConst rightAp2 { *this, 41.0f };    // const 6
    AlgoConst rightAp3 { *this, 48.0f };    // const 7
    AlgoConst rightAp4 { *this, 64.0f };    // const 8
};
