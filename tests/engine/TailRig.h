#pragma once
// An engine for the tests of what the output does once the input has
// stopped: some input, then silence, with the peaks before and after.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "TestSupport.h"

struct TailOutcome
{
    float peakPlaying = 0.0f;   // while the input played
    float peakAfter = 0.0f;     // once it had stopped
    float cornerPlaying = 0.0f; // corner A's own output while the input played
    bool finite = true;
    Fnv bits;                   // of every output frame, up to the first non-finite one
    std::string describe() const
    {
        return "peak while playing " + std::to_string(peakPlaying) + ", after " + std::to_string(peakAfter);
    }
};

// An engine at one rate whose corner A carries all the weight, the others
// silent; mix 1, level 1, filters open, warp 100, as a listener who turns
// everything up would have it. Each run starts afresh without a new engine
// (whose memories take long to map): an algorithm switch clears the memories
// on silence, and the algorithms' own registers are cleared at its bottom,
// so no run hears the one before.
struct TailRig
{
    static constexpr int kSilence = 11;

    TestEngine e;
    ManagerCore& m;

    explicit TailRig(float rate) : e(rate, kSilence, kSilence, kSilence, kSilence), m(*e.m)
    {
        e.setTargets(0.5f, 1.0f, 1.0f, 1.0f);
        for (int j = 0; j < 4; ++j)
            m.weightTargets[j] = m.weights[j] = j == 0 ? 1.0f : 0.0f;
        e.settleWarp(1.0f);
    }

    // Corner A on algo at decay dk, started afresh.
    void start(int algo, float dk)
    {
        m.smoothers[ManagerCore::kDk].setTarget(dk);
        m.requestAlgo(0, algo);
        while (m.reinitFlag.load() != 0 || m.switchState.load() != kSteady)
        {
            const bool fadingOut = m.switchState.load() != kFadingIn;
            m.doAlgo(0.0f, 0.0f);
            if (fadingOut && m.switchState.load() == kFadingIn)
                for (auto& row : m.algos)
                    for (AbstractAlgo* a : row)
                        a->clearRegisters();
        }
    }

    // input(i) gives frame i's StereoPair for inSeconds, then silence for
    // silenceSeconds.
    template <class Input>
    TailOutcome play(Input input, float inSeconds, float silenceSeconds)
    {
        const float rate = m.sampleRate;
        const long playing = std::lround(inSeconds * rate);
        const long total = playing + std::lround(silenceSeconds * rate);
        TailOutcome o;
        for (long i = 0; i < total; ++i)
        {
            const StereoPair x = i < playing ? input(i) : StereoPair { 0.0f, 0.0f };
            m.doAlgo(x.l, x.r);
            if (!std::isfinite(m.outL) || !std::isfinite(m.outR))
            {
                o.finite = false;
                return o;
            }
            o.bits.add(m.outL);
            o.bits.add(m.outR);
            const float level = std::max(std::fabs(m.outL), std::fabs(m.outR));
            float& peak = i < playing ? o.peakPlaying : o.peakAfter;
            peak = std::max(peak, level);
            if (i < playing)
                o.cornerPlaying = std::max({ o.cornerPlaying, std::fabs(m.fv1[0].outL), std::fabs(m.fv1[0].outR) });
        }
        return o;
    }
};
