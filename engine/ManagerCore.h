#pragma once
// The reverb engine's signal path: smoothing, warp stepping of the four corner
// algorithms, blending, level, output filters, mix, bypass and crossfaded
// algorithm switches. Links nothing of the plug-in framework; the plug-in
// layer's Manager extends it with the parameter store and preset members.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "AlgoLib.h"
#include "Fv1.h"
#include "AlgoRoom.h"
#include "AlgoPlate.h"
#include "AlgoSpring3.h"
#include "AlgoPingpong.h"
#include "AlgoSkynet1.h"
#include "AlgoSkynet2.h"
#include "AlgoShimnew.h"
#include "AlgoShim2.h"
#include "AlgoShimdown.h"
#include "AlgoWarp.h"
#include "AlgoNoise.h"
#include "AlgoSilence.h"

namespace juce { class RangedAudioParameter; }

struct ParamSmoother
{
    std::atomic<float> target { 0.0f }; // relaxed: read by the preset loader off the audio thread
    float current = 0.0f;
    float coef = 0.124305576f;
    juce::RangedAudioParameter* param = nullptr;

    float getTarget() const { return target.load(std::memory_order_relaxed); }
    void setTarget(float v) { target.store(v, std::memory_order_relaxed); }
    // The value one step on.
    float stepped() const { return (getTarget() - current) * coef + current; }
    // Takes a step's value. A non-finite value would stay so for good: the
    // smoother takes its target again instead, or keeps its value while the
    // target itself is not finite.
    void take(float next)
    {
        if (std::isfinite(next))
            current = next;
        else if (const float t = getTarget(); std::isfinite(t))
            current = t;
    }
};

// Keeps an output that the input no longer drives from running away: it may
// rise above the level the input drove it to (a short sound has ended before
// the reverb answers; a sustained one leaves its echoes in phase), but never
// past six times that level, taken as at least full scale, nor past
// +18 dBFS. Stable tails stay under both: the multi-tap's taps, answering a
// square burst in phase, reach 4.6 times full scale; a full-scale square
// through the descending shimmer leaves a tail at 6. Once the output has
// passed its ceiling it is held there, even when input comes back, until it
// has stayed under the ceiling for the release time (a waveform crosses zero
// on every cycle); a tail that stays below is never touched.
struct OutputCeiling
{
    static constexpr float kFloor = 1.0f;    // full scale
    static constexpr float kHeadroom = 6.0f; // over the level the input drove the output to
    static constexpr float kTop = 8.0f;      // +18 dBFS

    // The ceiling of an output whose peak while input was heard is peak, both
    // in units of unit (the level gain the output carries).
    static float over(float peak, float unit = 1.0f)
    {
        return std::min(kTop * unit, kHeadroom * std::max(kFloor * unit, peak));
    }
    static float clamp(float x, float ceiling) { return std::min(std::max(x, -ceiling), ceiling); }
    static float levelOf(float l, float r) { return std::max(std::fabs(l), std::fabs(r)); }

    float heardPeak = 0.0f; // the highest level reached while input was heard
    float heardUnit = 0.0f; // the unit heardPeak is in
    int32_t holdLeft = 0;   // steps the hold lasts unless the output passes the ceiling again

    bool holding() const { return holdLeft > 0; }

    // Whether apply() has anything to do: nothing at or below full scale
    // raises the ceiling, nor is held (the ceiling is above it). unit is what
    // full scale is in (the level gain the output carries).
    bool concerns(float l, float r, float unit) const { return holdLeft > 0 || levelOf(l, r) > kFloor * unit; }

    // Holds the output pair (l, r) to its ceiling where it must be; the peak
    // follows the unit when it changes. While the input drives the output
    // and nothing is held, it only follows the output's peak.
    void apply(float& l, float& r, float unit, bool heard, int32_t release)
    {
        const float level = levelOf(l, r);
        if (unit != heardUnit)
        {
            if (heardUnit > 0.0f)
                heardPeak = heardPeak / heardUnit * unit;
            heardUnit = unit;
        }
        if (holdLeft == 0)
        {
            if (heard)
            {
                heardPeak = std::max(heardPeak, level);
                return;
            }
        }
        const float ceiling = over(heardPeak, unit);
        if (level > ceiling)
        {
            holdLeft = release;
            l = clamp(l, ceiling);
            r = clamp(r, ceiling);
        }
        else if (holdLeft > 0)
            --holdLeft;
    }
};

enum SwitchState : int16_t
{
    kFadingIn = 0,
    kSteady = 1,
    kFadingOut = 2,
    kFadedIn = 3,
};

constexpr int kNumAlgos = 12;
constexpr int kNumCorners = 4;

class ManagerCore
{
    friend struct ManagerCoreTestAccess; // the tests' way in: tests/engine/TestSupport.h

public:
    enum SmootherIndex { kBp, kDk, kVol, kMix, kLpf, kHpf, kSrr, kBlendx, kBlendy, kNumSmoothers };

    // The rates the engine sizes its memories for. The top is the highest rate
    // audio interfaces offer; there the four states and their spares take
    // 128 MB, and each octave above doubles that. The bottom lies far below any
    // device's rate; tiny rates would push the oscillator increments out of
    // their integer range.
    static constexpr float kMinSampleRate = 1000.0f;
    static constexpr float kMaxSampleRate = 768000.0f;

    ManagerCore();
    ~ManagerCore();
    ManagerCore(const ManagerCore&) = delete;
    ManagerCore& operator=(const ManagerCore&) = delete;

    // Sizes and clears the four delay memories for the current ratio, sets up the
    // output filters and requests a switch. sampleRate and ratio are set before;
    // a rate outside kMinSampleRate ... kMaxSampleRate (or a ratio that does not
    // match such a rate) is refused, and the engine passes its input until a
    // prepare step at a usable rate.
    void prepare();
    // One stereo frame; the result is left in outL/outR.
    void doAlgo(float inL, float inR);

    // Requests corner k to run algorithm index choice at the next switch.
    void requestAlgo(int corner, int choice);
    // The FV-1 slot on which corner k runs (A 0, B 1, C 3, D 2).
    static constexpr int slotOfCorner(int corner) { return corner < 2 ? corner : 5 - corner; }

    float sampleRate = 0.0f;
    float lpfHz = 20.0f;
    float ratio = 1.0f;
    float bypassRamp = 0.0f;
    float weights[4] = {};
    ParamSmoother smoothers[kNumSmoothers];
    float weightTargets[4] = {}; // FV-1 slot order: A, B, D, C
    float switchFade = 0.0f;
    std::atomic<int16_t> switchState { kSteady };
    std::atomic<int32_t> currentAlgo[4] { { 3 }, { 4 }, { 7 }, { 8 } };
    std::atomic<int32_t> pendingAlgo[4] { { 4 }, { 5 }, { 8 }, { 9 } };
    std::atomic<int16_t> reinitFlag { 0 };
    Fv1 fv1[4];
    uint32_t srrPhase = 0;
    float srrStages[3] = {};
    uint32_t srr_table[769];
    Hpf1 outHpf { 20.0f };
    ResoLpf2v2 outLpf { 20.0f, 0.707f };
    float outL = 0.0f, outR = 0.0f;

    AlgoRoom room[4];
    AlgoPlate plate[4];
    AlgoSpring3 spring[4];
    AlgoPingpong pingpong[4];
    AlgoSkynet1 skynet1[4];
    AlgoSkynet2 skynet2[4];
    AlgoShimnew shimnew[4];
    AlgoShim2 shim2[4];
    AlgoShimdown shimdown[4];
    AlgoWarp warp[4];
    AlgoNoise noise[4];
    AlgoSilence silence[4];
    AbstractAlgo* algos[kNumAlgos][4];

private:
    // The input of one frame: what the algorithms get, and what the dry path passes.
    struct FrameInput
    {
        StereoPair safe, dry;
    };

    // The steps of a frame (doAlgo lists them) and what they use.
    void smoothParameters();
    void stepWeights();
    void stepBypassRamp();
    void stepSwitch();
    void switchBottom();
    void clearSpareMemory();
    bool stepWarp();
    float lowpassCutoff() const;
    void updateFilterCoefficients();
    void recoverFilters();
    void holdCorners(bool heard);
    void resetCeilings();
    FrameInput cleanInput(float inL, float inR) const;
    void runCorners(float gL, float gR);
    StereoPair filteredSum();
    StereoPair wetSignal(StereoPair y, float gL, float gR, float g);

    // The smoothed cut-offs settle and then stay bit for bit the same, so the
    // output filters' coefficients are recomputed only when a value they come
    // from has changed (compared by bits; prepare() starts afresh).
    bool filterCoefsValid = false;
    uint32_t hpfCoefKey = 0;
    uint32_t lpfCoefKey = 0;
    uint32_t rateCoefKey = 0;

    // One spare delay memory per state, kept zeroed: the bottom of a switch
    // swaps it in instead of clearing memSize floats at once (16 MB at
    // 192 kHz, longer than a short block), and the frames after it clear the
    // swapped-out memory a slice at a time. spareCleared counts the floats
    // from the start of the spare that are zero already.
    float* spareMem[4] = {};
    uint32_t spareCleared[4] = {};
    bool sparesDirty = false;

    // Set when a corner produced a non-finite output: the next switch bottom
    // also clears the algorithms' own registers.
    bool recovering = false;

    // A loop whose gain passes 1 may sustain, but no output climbs far past
    // what the input drove it to (see OutputCeiling): the wet signal has that
    // ceiling, in units of the level gain. A corner that runs away is held
    // too, at the corners' ceiling (from the loudest corner output while
    // input was heard), so the wet signal's ceiling need not clip the others
    // and the held corner stays held when input comes back.
    float cornerPeak = 0.0f;
    int32_t cornerHoldLeft[4] = {};
    bool anyCornerHeld = false;
    OutputCeiling wetCeiling;
    int32_t holdRelease = 1; // a tenth of a second in frames (in steps for the corners)
    // Tests switch the ceilings off to compare with the plain arithmetic. It
    // is read only where the wet signal's ceiling has something to do, and a
    // corner is first held only while the wet signal is, so it turns off both.
    bool ceilingsOn = true;

    // Set by a prepare step at a usable rate, cleared by one at an unusable
    // rate: until then no memory fits the algorithms' layouts.
    bool sized = false;
};
