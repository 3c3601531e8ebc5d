/*
 * One-pole and resonant two-pole coefficient setup for the stereo filters.
 */
#include "AlgoLib.h"

#include <cmath>

// Gives 1 - exp(-2 pi f / s); f = 0 gives 0, which holds the state.
float onePoleCoef(float f, float s) { return 1.0f - std::exp((f * -kTwoPi) / s); }

void Lpf1::init(float sampleRate)
{
    coef = onePoleCoef(freq, sampleRate);
    stateL = stateR = 0.0f;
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
    // Only coef and w are set here, so setCutoff must run before step.
    w = freq * kTwoPi / sampleRate;
}

void ResoLpf2v2::setCutoff(float f, float s)
{
    w = f * kTwoPi / s;
    cosW = std::cos(w);
    sinW = std::sin(w);
    // alpha = sin(w) / (2 q), with q held in coef.
    alpha = sinW * 0.5f / coef;
    oneMinusAlpha = 1.0f - alpha;
    onePlusAlpha = 1.0f + alpha;
}

StereoPair ResoLpf2v2::exe(float inL, float inR) { return step(inL, inR); }
