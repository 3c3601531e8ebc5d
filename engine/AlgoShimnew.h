#pragma once
#include "AbstractAlgo.h"

// SHIMUP1: two octave-up transposers in series on the input (one and two
// octaves up) mixed into the high-passed input, then four input all-passes and
// a ring of four sections (swept all-pass, delay), tapped four times and
// low-passed for the output. The transposers hear the input only, not the tank.
class AlgoShimnew : public AbstractAlgo
{
public:
    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;
    void clearRegisters() override;

private:
    friend struct AlgoShimnewTestAccess; // the tests' way in: tests/engine/TestSupport.h

    // Input gain and ring gain for a normalised decay. At full decay the ring
    // gain is 1 - 2^-24: 0.11 + 0.89 rounds to exactly 1 in float.
    static float inputGain(float dk) { return dk * -0.7f + 1.0f; }
    static float loopGain(float dk) { return (0.11f * dk + 0.89f) * 0.99999994f; }

    float upRate = 11.71875f; // rate of both transposer ramps in hertz
    float lpCoef = 0.0f;      // 9241 Hz output low-pass
    float hpCoef = 0.0f;      // 202 Hz input high-pass
    float inScaled[2] = {};   // the scaled input this sample
    float shimmerA[2] = {};   // 0.7 x the first transposer's output this sample
    float lpState[2] = {};
    float hpState[2] = {};

    // Delay regions, lengths in samples at 48 kHz, in layout order.
    AlgoMem inAp1 { *this, 449.0f };      // region 0
    AlgoMem inAp2 { *this, 471.0f };      // region 1
    AlgoMem inAp3 { *this, 619.0f };      // region 2
    AlgoMem inAp4 { *this, 801.0f };      // region 3
    AlgoMem sec0Head { *this, 1463.0f };  // region 4: written by section 0, read swept near its start
    AlgoMem sec0Tail { *this, 115.0f };   // region 5: the swept value, read at its end by section 0
    AlgoMem sec1Head { *this, 1463.0f };  // region 6
    AlgoMem sec1Tail { *this, 169.0f };   // region 7
    AlgoMem sec2Head { *this, 1170.0f };  // region 8
    AlgoMem sec2Tail { *this, 414.0f };   // region 9
    AlgoMem sec3Head { *this, 1463.0f };  // region 10
    AlgoMem sec3Tail { *this, 640.0f };   // region 11
    AlgoMem ring01 { *this, 2799.0f };    // region 12: section 0 to section 1
    AlgoMem ring12 { *this, 2485.0f };    // region 13: section 1 to section 2
    AlgoMem ring23 { *this, 2673.0f };    // region 14: section 2 to section 3
    AlgoMem ring30 { *this, 2859.0f };    // region 15: section 3 to section 0
    AlgoMem pitchBufA { *this, 5120.0f }; // region 16, first transposer
    AlgoMem pitchBufB { *this, 5120.0f }; // region 17, second transposer

    // Length constants, samples at 48 kHz.
    AlgoConst rightAp1 { *this, 35.0f };  // right lane's input all-passes are shorter by these
    AlgoConst rightAp2 { *this, 41.0f };
    AlgoConst rightAp3 { *this, 48.0f };
    AlgoConst rightAp4 { *this, 54.0f };
    AlgoConst tap01 { *this, 1807.0f };   // output taps into the ring delays
    AlgoConst tap12 { *this, 1946.0f };
    AlgoConst tap23 { *this, 1498.0f };
    AlgoConst tap30 { *this, 2784.0f };
};
