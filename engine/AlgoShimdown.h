#pragma once
#include "AbstractAlgo.h"
#include "AlgoLib.h"

// SHIMDOWN: an octave-down transposer that feeds back into its own buffer, so
// every pass falls one more octave, smoothed by two 5800 Hz low-passes, ahead
// of a figure-eight tank (four input all-passes, then two halves that each
// read the other's modulated delay).
class AlgoShimdown : public AbstractAlgo
{
public:
    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;
    void clearRegisters() override;

private:
    friend struct AlgoShimdownTestAccess; // the tests' way in: tests/engine/TestSupport.h

    // Input gain and tank gain for a normalised decay.
    static float inputGain(float dk) { return dk * -0.92f + 1.0f; }
    float loopGain(float dk) const { return (0.6375f * dk + 0.3625f) * loopScale; }

    float delayGain = 0.85f;       // the tank's cross-reads
    float apGain = 0.6f;           // every all-pass
    float loopScale = 1.1686f;     // last factor of the tank gain
    float downRate = -5.859375f;   // ramp rate in hertz, negative: the ramp rises, one cycle per 8192 samples at 48 kHz
    float pitchOut[2] = {};        // the smoothed transposer output this sample
    float lpState[2] = {};         // 1860 Hz low-pass in the transposer's feedback
    float lpCoef = 0.0f;
    Lpf1 lowpassA { 5800.0f };     // two low-passes on the transposer output
    Lpf1 lowpassB { 5800.0f };

    // Delay regions, lengths in samples at 48 kHz, in layout order.
    AlgoMem inAp1 { *this, 179.0f };      // region 0
    AlgoMem inAp2 { *this, 443.0f };      // region 1
    AlgoMem inAp3 { *this, 810.0f };      // region 2
    AlgoMem inAp4 { *this, 1351.0f };     // region 3
    AlgoMem halfAAp { *this, 6039.0f };   // region 4
    AlgoMem halfADel { *this, 16845.0f }; // region 5, head swept by SIN0/SIN2
    AlgoMem halfBAp { *this, 7519.0f };   // region 6
    AlgoMem halfBDel { *this, 13526.0f }; // region 7, head swept by SIN1/SIN3
    AlgoMem pitchBuf { *this, 5120.0f };  // region 8, transposer buffer

    // Length constants, samples at 48 kHz.
    AlgoConst rightAp1 { *this, 35.0f };  // right lane's input all-passes are shorter by these
    AlgoConst rightAp2 { *this, 41.0f };
    AlgoConst rightAp3 { *this, 48.0f };
    AlgoConst rightAp4 { *this, 64.0f };
    AlgoConst sweepBack { *this, 138.0f }; // where the swept reads write back
};
