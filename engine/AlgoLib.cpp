#include "AlgoLib.h"

#include <cmath>

float onePoleCoef(float f, float s) { return 1.0f - std::exp((f * -kTwoPi) / s); }

void Lpf1::init(float sampleRate)
{
    coef = onePoleCoef(freq, sampleRate);
    stateL = stateR = 0.0f;
}

StereoPair Lpf1::exe(float inL, float inR)
{
    stateL = (inL - stateL) * coef + stateL;
    stateR = (inR - stateR) * coef + stateR;
    return { stateL, stateR };
}

void Hpf1::init(float sampleRate)
{
    coef = onePoleCoef(freq, sampleRate);
    stateL = stateR = 0.0f;
}

StereoPair Hpf1::exe(float inL, float inR)
{
    outL = step(inL, stateL, coef);
    outR = step(inR, stateR, coef);
    return { outL, outR };
}

void ResoLpf2v2::init(float sampleRate, float resonance)
{
    coef = resonance;
    w = freq * kTwoPi / sampleRate;
}

void ResoLpf2v2::setCutoff(float f, float s)
{
    w = f * kTwoPi / s;
    cosW = std::cos(w);
    sinW = std::sin(w);
    alpha = sinW * 0.5f / coef;
    oneMinusAlpha = 1.0f - alpha;
    onePlusAlpha = 1.0f + alpha;
}

float ResoLpf2v2::lane(float in, float& x1, float& x2, float& y1, float& y2) const
{
    const float feedForward = ((x2 + in) * 0.5f + x1) * (1.0f - cosW);
    const float y = (((cosW + cosW) * y1 + feedForward) - y2 * oneMinusAlpha) / onePlusAlpha;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = y;
    return y;
}

StereoPair ResoLpf2v2::exe(float inL, float inR)
{
    outL = lane(inL, x1L, x2L, y1L, y2L);
    outR = lane(inR, x1R, x2R, y1R, y2R);
    return { outL, outR };
}
