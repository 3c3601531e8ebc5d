#pragma once
// Helpers shared by the engine tests.

#include <algorithm>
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

// One algorithm instance of an engine record, driven directly on one FV-1
// slot: the engine is not prepared, the slot gets just the memory the
// instance's layout needs at the rate, and the smoothed decay is set by hand,
// so a non-finite output is seen as it is rather than caught by the engine.
// Use a slot other than 0 where an instance that reads the wrong state must show.
template <class Algo = AbstractAlgo>
struct AlgoRig
{
    std::unique_ptr<ManagerCore> m = std::make_unique<ManagerCore>();
    int slot;
    Algo& algo;

    AlgoRig(int index, float rate, float dk = 0.5f, int slotIndex = 0)
        : slot(slotIndex), algo(dynamic_cast<Algo&>(*m->algos[index][slotIndex]))
    {
        m->sampleRate = rate;
        m->ratio = rate / 48000.0f;
        setDecay(dk);
        s().ratio = m->ratio;
        algo.init(m.get(), m->fv1, slot);
        giveMemory(s(), algo.memWords);
    }

    Fv1& s() { return m->fv1[slot]; }
    template <class A>
    A& as() { return dynamic_cast<A&>(algo); }
    AlgoMem& region(int i) { return *algo.mems[i]; }
    void setDecay(float dk) { m->smoothers[ManagerCore::kDk].current = dk; }
    void step(float inL, float inR) { algo.doAlgo(inL, inR); }
    void clearMemory() { std::fill(s().mem, s().mem + s().memSize, 0.0f); }

    // Puts v where address a is read during the next step (which clocks first).
    void place(Lane l, uint32_t a, float v) { s().word(l, a - 1u) = v; }
    void place(uint32_t a, float vL, float vR)
    {
        place(Lane::L, a, vL);
        place(Lane::R, a, vR);
    }
    float word(Lane l, uint32_t a) { return s().word(l, a); }

    // Stops the sine blocks at fixed lookup positions: the left lane's blocks
    // (0, 1) at left, the right lane's (2, 3) at right.
    void holdSines(uint32_t left, uint32_t right)
    {
        for (int b = 0; b < 4; ++b)
        {
            SineLfo& o = s().sine[b];
            const uint32_t p = b < 2 ? left : right;
            o.inc = 0;
            o.phase = p - o.offset;
            o.out = static_cast<float>(fv1::sineLookup(p)) * o.scale;
        }
    }
};

// Repeatable white noise in [-amp, amp): a 32-bit LCG, so every machine and
// standard library produces the same input.
struct Noise
{
    uint32_t state = 12345u;
    float amp = 1.0f;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f) * amp;
    }
};

inline uint32_t floatBits(float x)
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}
