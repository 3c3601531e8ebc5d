#pragma once
// Helpers shared by the engine tests.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ManagerCore.h"

// An engine prepared at a sample rate, with the given smoother targets
// (normalised decay, mix, warp) and all four corners on the given algorithms.
struct TestEngine
{
    std::unique_ptr<ManagerCore> m = std::make_unique<ManagerCore>();

    explicit TestEngine(float rate, int a = 9, int b = 9, int c = 9, int d = 9)
    {
        m->sampleRate = rate;
        m->ratio = rate / 48000.0f;
        const int choice[4] = { a, b, c, d };
        for (int k = 0; k < 4; ++k)
            m->pendingAlgo[k] = choice[k];
        setTargets(0.5f, 1.0f, 0.5f, 1.0f);
        m->prepare();
    }

    // Targets as the processor writes them: bypass off, level 1, filters open.
    void setTargets(float dk, float mix, float srr, float vol)
    {
        m->smoothers[ManagerCore::kBp].setTarget(0.0f);
        m->smoothers[ManagerCore::kDk].setTarget(dk);
        m->smoothers[ManagerCore::kVol].setTarget(vol);
        m->smoothers[ManagerCore::kMix].setTarget(mix);
        m->smoothers[ManagerCore::kLpf].setTarget(20000.0f);
        m->smoothers[ManagerCore::kHpf].setTarget(20.0f);
        m->smoothers[ManagerCore::kSrr].setTarget(srr);
        for (float& w : m->weightTargets)
            w = 0.25f;
    }

    void run(int frames, float inL = 0.0f, float inR = 0.0f)
    {
        for (int i = 0; i < frames; ++i)
            m->doAlgo(inL, inR);
    }
};

// A state with its own zeroed memory of size floats, at a ratio.
struct TestState
{
    Fv1 s;
    explicit TestState(uint32_t size = 64, float ratio = 1.0f)
    {
        s.allocate(size);
        s.ptr = size - 2;
        s.ratio = ratio;
    }
};

// Gives a state the memory the engine would give an algorithm that needs
// memWords words (the smallest power of two above twice that), zeroed, with
// the pointer where the engine's prepare step puts it.
inline void giveMemory(Fv1& s, uint32_t memWords)
{
    uint32_t size = 2;
    while (size <= 2u * memWords)
        size <<= 1;
    s.allocate(size);
    s.ptr = size - 2u;
}

inline uint32_t floatBits(float x)
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}
