#include "ManagerCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Tables.h"

namespace
{
bool finite(float x) { return std::isfinite(x); }

// Input below this (-96 dBFS, where the algorithms' own input followers stop)
// counts as none: a loop that grows under a noise floor is held like one that
// grows in silence.
constexpr float kHeard = 1.52587890625e-05f;

bool heard(float l, float r) { return std::fabs(l) > kHeard || std::fabs(r) > kHeard; }

uint32_t bitsOf(float x)
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}
} // namespace

ManagerCore::ManagerCore()
{
    std::memcpy(srr_table, srr_table_data, sizeof(srr_table));
    // Row = algorithm index, column = the FV-1 slot the instance runs on.
    auto fill = [this](int row, auto& instances) {
        for (int c = 0; c < 4; ++c)
            algos[row][c] = &instances[c];
    };
    fill(0, room); fill(1, plate); fill(2, spring); fill(3, pingpong);
    fill(4, skynet1); fill(5, skynet2); fill(6, shimnew); fill(7, shim2);
    fill(8, shimdown); fill(9, warp); fill(10, noise); fill(11, silence);
}

ManagerCore::~ManagerCore()
{
    for (float* spare : spareMem)
        delete[] spare;
}

void ManagerCore::prepare()
{
    // No memory can be sized for a rate that is missing, negative, not a
    // number or beyond the largest one (the size would overflow): refuse it
    // before any layout is computed, and leave every state as it is.
    const bool usable = sampleRate >= kMinSampleRate && sampleRate <= kMaxSampleRate
                        && ratio >= kMinSampleRate / 48000.0f && ratio <= kMaxSampleRate / 48000.0f;
    sized = usable;
    if (!usable)
        return;

    // Memory need: the largest layout of the twelve classes at the new ratio.
    uint32_t n = 0;
    for (int r = 0; r < kNumAlgos; ++r)
    {
        algos[r][1]->init(this, fv1, 0);
        n = std::max(n, algos[r][1]->memWords);
    }
    // The smallest power of two greater than 2n floats.
    uint32_t memSize = 2;
    while (memSize <= 2u * n)
        memSize <<= 1;

    outHpf.init(sampleRate);
    outLpf.init(sampleRate, 1.41f);
    filterCoefsValid = false; // new rate and resonance

    for (Fv1& s : fv1)
    {
        s.ratio = ratio;
        s.allocate(memSize);
        s.ptr = memSize - 2u;
        s.lane[0] = Fv1Lane {};
        s.lane[1] = Fv1Lane {};
        s.outL = s.outR = 0.0f;
    }
    for (int k = 0; k < 4; ++k)
    {
        delete[] spareMem[k];
        spareMem[k] = new float[memSize]();
        spareCleared[k] = memSize;
    }
    sparesDirty = false;
    holdRelease = std::max(1, static_cast<int32_t>(0.1f * sampleRate));
    resetCeilings();
    reinitFlag.exchange(1);
}

void ManagerCore::resetCeilings()
{
    cornerPeak = 0.0f;
    for (int32_t& left : cornerHoldLeft)
        left = 0;
    anyCornerHeld = false;
    wetCeiling = OutputCeiling {};
}

// The corners' ceiling where some corner is held or no input is heard (the
// usual case, input heard and nothing held, only follows the peak). A corner
// is first held only while the wet signal is held too, so a tail that keeps
// the wet signal under its ceiling is never touched; once held, it stays held
// as OutputCeiling says.
void ManagerCore::holdCorners(bool heard)
{
    const float ceiling = OutputCeiling::over(cornerPeak);
    anyCornerHeld = false;
    for (int k = 0; k < 4; ++k)
    {
        Fv1& s = fv1[k];
        const float level = OutputCeiling::levelOf(s.outL, s.outR);
        int32_t& left = cornerHoldLeft[k];
        if (left == 0 && heard)
        {
            cornerPeak = std::max(cornerPeak, level);
            continue;
        }
        if (level > ceiling && (left > 0 || wetCeiling.holding()))
        {
            left = holdRelease;
            s.outL = OutputCeiling::clamp(s.outL, ceiling);
            s.outR = OutputCeiling::clamp(s.outR, ceiling);
        }
        else if (left > 0)
            --left;
        anyCornerHeld = anyCornerHeld || left > 0;
    }
}

void ManagerCore::requestAlgo(int corner, int choice)
{
    pendingAlgo[corner].exchange(choice);
    reinitFlag.exchange(1);
}

void ManagerCore::switchBottom()
{
    switchFade = 0.0f;
    switchState.exchange(kFadingIn);
    reinitFlag.exchange(0);
    for (int k = 0; k < kNumCorners; ++k)
        currentAlgo[k].exchange(pendingAlgo[k].load());
    if (recovering)
    {
        for (auto& row : algos)
            for (AbstractAlgo* a : row)
                a->clearRegisters();
        recovering = false;
    }
    for (int k = 0; k < kNumCorners; ++k)
    {
        const int slot = slotOfCorner(k);
        algos[currentAlgo[k].load()][slot]->init(this, fv1, slot);
    }
    resetCeilings(); // new programs on cleared memories
    // Every word of the four memories becomes 0: swap in the zeroed spares
    // (finishing a spare first if the last switch was too recent for it).
    for (int k = 0; k < 4; ++k)
    {
        Fv1& s = fv1[k];
        if (spareMem[k] == nullptr)
        {
            std::fill(s.mem, s.mem + s.memSize, 0.0f);
            continue;
        }
        std::fill(spareMem[k] + spareCleared[k], spareMem[k] + s.memSize, 0.0f);
        std::swap(s.mem, spareMem[k]);
        spareCleared[k] = 0;
        sparesDirty = true;
    }
}

// Clears the swapped-out memories in slices of 1/2048 of their size per frame,
// so they are zero again about 2000 frames after the bottom, about when the
// next bottom can come at the earliest (a fade-in and a fade-out); a bottom
// that comes sooner finishes the last slices itself.
void ManagerCore::clearSpareMemory()
{
    sparesDirty = false;
    for (int k = 0; k < 4; ++k)
    {
        const uint32_t size = fv1[k].memSize;
        if (spareMem[k] == nullptr || spareCleared[k] >= size)
            continue;
        const uint32_t slice = std::min(std::max(size >> 11, 64u), size - spareCleared[k]);
        std::fill(spareMem[k] + spareCleared[k], spareMem[k] + spareCleared[k] + slice, 0.0f);
        spareCleared[k] += slice;
        sparesDirty = sparesDirty || spareCleared[k] < size;
    }
}

void ManagerCore::stepSwitch()
{
    switch (switchState.load())
    {
        case kSteady:
            if (reinitFlag.load() == 1)
                switchState.exchange(kFadingOut);
            break;
        case kFadedIn:
            switchState.exchange(kSteady);
            break;
        default:
            break;
    }
    switch (switchState.load())
    {
        case kFadingOut:
            switchFade -= 0.001f;
            if (switchFade < 0.0f)
                switchBottom();
            break;
        case kFadingIn:
            switchFade += 0.001f;
            if (switchFade > 1.0f)
            {
                switchFade = 1.0f;
                switchState.exchange(kFadedIn);
            }
            break;
        default:
            break;
    }
}

inline void ManagerCore::smoothParameters()
{
    ParamSmoother& dk = smoothers[kDk];
    ParamSmoother& vol = smoothers[kVol];
    ParamSmoother& mix = smoothers[kMix];
    ParamSmoother& lpf = smoothers[kLpf];
    ParamSmoother& hpf = smoothers[kHpf];
    ParamSmoother& srr = smoothers[kSrr];
    const float next[] = { dk.stepped(), vol.stepped(), mix.stepped(), lpf.stepped(), hpf.stepped(), srr.stepped() };
    // One test for all six: any non-finite value makes the sum non-finite.
    if (finite(next[0] + next[1] + next[2] + next[3] + next[4] + next[5]))
    {
        dk.current = next[0];
        vol.current = next[1];
        mix.current = next[2];
        lpf.current = next[3];
        hpf.current = next[4];
        srr.current = next[5];
        return;
    }
    dk.take(next[0]);
    vol.take(next[1]);
    mix.take(next[2]);
    lpf.take(next[3]);
    hpf.take(next[4]);
    srr.take(next[5]);
}

bool ManagerCore::stepWarp()
{
    const float s = smoothers[kSrr].current;
    srrStages[0] += (s - srrStages[0]) * 8.2e-5f * 4.0f;
    srrStages[1] += (srrStages[0] - srrStages[1]) * 8.2e-5f * 4.0f;
    srrStages[2] += (srrStages[1] - srrStages[2]) * 8.2e-5f * 4.0f;
    int idx = static_cast<int>((1.0f - srrStages[2]) * 768.0f);
    idx = std::min(std::max(idx, 0), 768);
    const uint32_t before = srrPhase;
    srrPhase += srr_table[idx];
    return srrPhase < before || idx == 0;
}

// Below about 40 kHz the 20 kHz default would put w above pi, where alpha turns
// negative and the resonant low-pass diverges; keep its cut-off under Nyquist.
// At 44.1 kHz and above no cut-off in range reaches the limit.
float ManagerCore::lowpassCutoff() const
{
    const float limit = sampleRate * 0.46f;
    return lpfHz > limit ? limit : lpfHz;
}

void ManagerCore::updateFilterCoefficients()
{
    if (bitsOf(sampleRate) != rateCoefKey)
    {
        filterCoefsValid = false;
        rateCoefKey = bitsOf(sampleRate);
    }
    const float hpfHz = smoothers[kHpf].current;
    if (!filterCoefsValid || bitsOf(hpfHz) != hpfCoefKey)
    {
        outHpf.coef = onePoleCoef(hpfHz, sampleRate);
        hpfCoefKey = bitsOf(hpfHz);
    }
    lpfHz = smoothers[kLpf].current;
    const float cutoff = lowpassCutoff();
    if (!filterCoefsValid || bitsOf(cutoff) != lpfCoefKey)
    {
        outLpf.setCutoff(cutoff, sampleRate);
        lpfCoefKey = bitsOf(cutoff);
    }
    filterCoefsValid = true;
}

void ManagerCore::recoverFilters()
{
    if (!finite(outHpf.stateL) || !finite(outHpf.stateR))
        outHpf.stateL = outHpf.stateR = 0.0f;
    ResoLpf2v2& f = outLpf;
    if (!finite(f.y1L) || !finite(f.y2L) || !finite(f.y1R) || !finite(f.y2R)
        || !finite(f.x1L) || !finite(f.x2L) || !finite(f.x1R) || !finite(f.x2R))
        f.x1L = f.x1R = f.x2L = f.x2R = f.y1L = f.y1R = f.y2L = f.y2R = 0.0f;
}

inline void ManagerCore::stepWeights()
{
    for (int j = 0; j < 4; ++j)
        weights[j] = (weightTargets[j] - weights[j]) * 0.124305576f + weights[j];
}

inline void ManagerCore::stepBypassRamp()
{
    if (smoothers[kBp].getTarget() > 0.5f)
    {
        bypassRamp = bypassRamp - 0.001f;
        if (bypassRamp < 0.0f)
            bypassRamp = 0.0f;
    }
    else
    {
        bypassRamp = bypassRamp + 0.001f;
        if (bypassRamp > 1.0f)
            bypassRamp = 1.0f;
    }
}

// A non-finite input sample never reaches the algorithms or the filters, nor
// the output unless the effect is fully bypassed.
inline ManagerCore::FrameInput ManagerCore::cleanInput(float inL, float inR) const
{
    FrameInput in { { inL, inR }, { inL, inR } };
    if (__builtin_expect(!finite(inL) || !finite(inR), 0))
    {
        in.safe = { finite(inL) ? inL : 0.0f, finite(inR) ? inR : 0.0f };
        if (bypassRamp > 0.0f)
            in.dry = in.safe;
    }
    return in;
}

inline void ManagerCore::runCorners(float gL, float gR)
{
    algos[currentAlgo[0].load(std::memory_order_relaxed)][0]->doAlgo(gL, gR);
    algos[currentAlgo[1].load(std::memory_order_relaxed)][1]->doAlgo(gL, gR);
    algos[currentAlgo[2].load(std::memory_order_relaxed)][3]->doAlgo(gL, gR);
    algos[currentAlgo[3].load(std::memory_order_relaxed)][2]->doAlgo(gL, gR);
    float loudest = 0.0f;
    for (Fv1& s : fv1)
    {
        if (!finite(s.outL) || !finite(s.outR))
        {
            // A runaway corner is silenced and re-initialised by a switch.
            s.outL = s.outR = 0.0f;
            recovering = true;
            reinitFlag.exchange(1);
        }
        loudest = std::max(loudest, OutputCeiling::levelOf(s.outL, s.outR));
    }
    // At or below full scale nothing is held, nor raises the ceiling.
    if (loudest > OutputCeiling::kFloor || anyCornerHeld)
    {
        const bool inputHeard = heard(gL, gR);
        if (inputHeard && !anyCornerHeld)
            cornerPeak = std::max(cornerPeak, loudest);
        else
            holdCorners(inputHeard);
    }
}

// The corners' weighted sum at the level gain, through the high-pass and the
// low-pass; above 19 kHz the low-pass fades out over the last kilohertz.
inline StereoPair ManagerCore::filteredSum()
{
    const float vol = smoothers[kVol].current;
    const float sumL = (((weights[0] * fv1[0].outL + weights[1] * fv1[1].outL) + weights[2] * fv1[2].outL)
                        + weights[3] * fv1[3].outL) * vol;
    const float sumR = (((weights[0] * fv1[0].outR + weights[1] * fv1[1].outR) + weights[2] * fv1[2].outR)
                        + weights[3] * fv1[3].outR) * vol;

    float hpL = Hpf1::step(sumL, outHpf.stateL, outHpf.coef);
    float hpR = Hpf1::step(sumR, outHpf.stateR, outHpf.coef);
    outHpf.outL = hpL;
    outHpf.outR = hpR;
    StereoPair lp = outLpf.step(hpL, hpR);
    if (!finite(lp.l) || !finite(lp.r) || !finite(hpL) || !finite(hpR))
    {
        recoverFilters();
        hpL = hpR = 0.0f;
        lp = { 0.0f, 0.0f };
    }

    const float x = lpfHz >= 19000.0f ? (lpfHz - 19000.0f) / 1000.0f : 0.0f;
    return { hpL * x + lp.l * (1.0f - x), hpR * x + lp.r * (1.0f - x) };
}

// The filtered sum against the gated input by the mix, under the output's
// ceiling: once the input has stopped, the wet signal is all that is heard
// (the bypass crossfade only turns it down), so the ceiling acts here.
inline StereoPair ManagerCore::wetSignal(StereoPair y, float gL, float gR, float g)
{
    const float mix = smoothers[kMix].current;
    float wetL = (y.l * mix + gL * (1.0f - mix)) * g;
    float wetR = (y.r * mix + gR * (1.0f - mix)) * g;
    if (!finite(wetL) || !finite(wetR))
        wetL = wetR = 0.0f;
    const float vol = smoothers[kVol].current;
    if (wetCeiling.concerns(wetL, wetR, vol) && ceilingsOn)
        wetCeiling.apply(wetL, wetR, vol, heard(gL, gR), holdRelease);
    return { wetL, wetR };
}

void ManagerCore::doAlgo(float inL, float inR)
{
    if (!sized)
    {
        // Nothing is sized for the algorithms: the input passes, finite.
        outL = finite(inL) ? inL : 0.0f;
        outR = finite(inR) ? inR : 0.0f;
        return;
    }

    smoothParameters();
    stepWeights();
    updateFilterCoefficients();
    stepBypassRamp();
    stepSwitch();
    if (sparesDirty)
        clearSpareMemory();

    const FrameInput in = cleanInput(inL, inR);
    const float gr = bypassRamp * switchFade;
    const float g = gr * gr;
    const float gL = g * in.safe.l;
    const float gR = g * in.safe.r;
    if (stepWarp())
        runCorners(gL, gR);

    const StereoPair wet = wetSignal(filteredSum(), gL, gR, g);
    outL = wet.l * bypassRamp + in.dry.l * (1.0f - bypassRamp);
    outR = wet.r * bypassRamp + in.dry.r * (1.0f - bypassRamp);
}
