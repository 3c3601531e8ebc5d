#pragma once
#include "AbstractAlgo.h"

// Tap positions (samples at 48 kHz, tap 0 first) and tap gains of the
// multi-tap line: pairs of equal magnitude and opposite sign growing towards
// the last tap, which alone carries the full gain.
extern const float pingpong_taps[51];
extern const float pingpong_gains[51];

// MOLVANEX: a multi-tap reverb. The input passes four diffusers into a long
// delay line; 51 taps over that line are summed, low-passed at 1440 Hz and fed
// back while input has recently been present. DECAY spreads the taps from the
// newest sample out to two seconds.
class AlgoPingpong : public AbstractAlgo
{
public:
    AlgoPingpong();

    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;
    void clearRegisters() override;

private:
    friend struct AlgoPingpongTestAccess; // the tests' way in: tests/engine/TestSupport.h

    float dkSmoothed = 0.0f;  // DECAY after a slower smoother: moves the taps
    float feedbackL = 0.0f;   // low-passed tap sum of the previous sample
    float feedbackR = 0.0f;
    float lpCoef = 0.0f;      // output low-pass, 1440 Hz at the running rate
    float lpStateL = 0.0f;
    float lpStateR = 0.0f;

    // Delay regions, lengths in samples at 48 kHz, in layout order.
    AlgoMem tapLine { *this, 96000.0f }; // region 0: written at its start, read by the taps
    AlgoMem ap1 { *this, 1808.0f };      // regions 1 to 4: input diffusers
    AlgoMem ap2 { *this, 1402.0f };
    AlgoMem ap3 { *this, 1121.0f };
    AlgoMem ap4 { *this, 470.0f };

    // The right lane's diffusers are shorter by these, so equal inputs decorrelate.
    AlgoConst rightAp1 { *this, 235.0f };
    AlgoConst rightAp2 { *this, 231.0f };
    AlgoConst rightAp3 { *this, 128.0f };
    AlgoConst rightAp4 { *this, 124.0f };

    float inputPeak = 0.0f;   // peak follower of the input
    float gate = 0.0f;        // feedback gate, 0 ... 1
    float taps[51];           // copy of pingpong_taps
    float gains[51];          // copy of pingpong_gains
    float scaledTaps[51] = {}; // tap positions at the current decay and rate
};
