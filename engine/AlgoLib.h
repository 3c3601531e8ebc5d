#pragma once
// Small stereo filters: one-pole low-pass and high-pass, resonant two-pole low-pass.

struct StereoPair
{
    float l, r;
};

// 2 pi as the 32-bit float the coefficient formulas use.
constexpr float kTwoPi = 6.2831855f;

class FilterHelper
{
public:
    explicit FilterHelper(float frequency, float coefficient = 0.0f) : freq(frequency), coef(coefficient) {}
    virtual ~FilterHelper() = default;

    virtual void init(float /*sampleRate*/) {}
    virtual void init(float /*sampleRate*/, float /*resonance*/) {}
    virtual StereoPair exe(const float* pair) { return exe(pair[0], pair[1]); }
    virtual StereoPair exe(float inL, float inR) = 0;

    float outL = 0.0f, outR = 0.0f;
    float stateL = 0.0f, stateR = 0.0f;
    float freq;
    float coef; // one-pole coefficient, or the resonance q of ResoLpf2v2
};

// One-pole coefficient for a cut-off f at sample rate s.
float onePoleCoef(float f, float s);

class Lpf1 : public FilterHelper
{
public:
    explicit Lpf1(float frequency) : FilterHelper(frequency) {}
    void init(float sampleRate) override;
    StereoPair exe(const float* pair) override { return exe(pair[0], pair[1]); }
    StereoPair exe(float inL, float inR) override { return step(inL, inR); }

    // exe without the virtual call, inline; AlgoShimdown runs this per sample.
    StereoPair step(float inL, float inR)
    {
        stateL = (inL - stateL) * coef + stateL;
        stateR = (inR - stateR) * coef + stateR;
        return { stateL, stateR };
    }
};

class Hpf1 : public FilterHelper
{
public:
    explicit Hpf1(float frequency) : FilterHelper(frequency) {}
    void init(float sampleRate) override;
    StereoPair exe(const float* pair) override { return exe(pair[0], pair[1]); }
    StereoPair exe(float inL, float inR) override;

    // One lane of exe without the virtual call; the engine runs this per frame.
    static float step(float in, float& state, float k)
    {
        state = (in - state) * k + state;
        return in - state;
    }
};

class ResoLpf2v2 : public FilterHelper
{
public:
    ResoLpf2v2(float frequency, float resonance) : FilterHelper(frequency, resonance) {}
    void init(float sampleRate, float resonance) override;
    StereoPair exe(const float* pair) override { return exe(pair[0], pair[1]); }
    StereoPair exe(float inL, float inR) override;

    // Coefficients for cut-off f at sample rate s; the history is kept.
    void setCutoff(float f, float s);

    // exe without the virtual call, inline; the engine runs this per frame.
    StereoPair step(float inL, float inR)
    {
        outL = lane(inL, x1L, x2L, y1L, y2L);
        outR = lane(inR, x1R, x2R, y1R, y2R);
        return { outL, outR };
    }

    float cosW = 0.0f, sinW = 0.0f, alpha = 0.0f, oneMinusAlpha = 0.0f, onePlusAlpha = 0.0f;
    float x1L = 0.0f, x1R = 0.0f, x2L = 0.0f, x2R = 0.0f;
    float y1L = 0.0f, y1R = 0.0f, y2L = 0.0f, y2R = 0.0f;
    float w = 0.0f;

private:
    float lane(float in, float& x1, float& x2, float& y1, float& y2) const
    {
        const float feedForward = ((x2 + in) * 0.5f + x1) * (1.0f - cosW);
        const float y = (((cosW + cosW) * y1 + feedForward) - y2 * oneMinusAlpha) / onePlusAlpha;
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        return y;
    }
};
