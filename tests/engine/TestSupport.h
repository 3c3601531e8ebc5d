#pragma once
// Helpers shared by the engine tests.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ManagerCore.h"

// The algorithms' names for test messages, by selector index.
inline const char* const kAlgoNames[kNumAlgos] = { "CELL",    "ROD",     "CAN",      "MOLVANEX",    "SKYNET1",     "SKYNET2",
                                                   "SHIMUP1", "SHIMUP2", "SHIMDOWN", "CLEAN CRUSH", "WHITE NOISE", "SILENCE" };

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

    // The warp already settled at srr (normalised): the corners step at that
    // rate from the first frame instead of gliding there.
    void settleWarp(float srr)
    {
        m->smoothers[ManagerCore::kSrr].current = srr;
        for (float& stage : m->srrStages)
            stage = srr;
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

// ---- the engine's inner parts --------------------------------------------------
// ManagerCore befriends this struct, which gives the tests the private
// members they need by reference, e.g. inside(*engine.m).ceilingsOn.

struct ManagerCoreTestAccess
{
    explicit ManagerCoreTestAccess(ManagerCore& m) : core(m) {}
    ManagerCore& core;
    bool& ceilingsOn = core.ceilingsOn;
};

inline ManagerCoreTestAccess inside(ManagerCore& m) { return ManagerCoreTestAccess(m); }

// ---- the algorithms' inner parts ----------------------------------------------
// The algorithms keep their regions, constants and registers private; each
// befriends its access struct, which gives the tests those members by
// reference under their own names, e.g. inside(plate).loop1Del.start.

template <class A>
struct AlgoAccess
{
    using Algo = A;
    explicit AlgoAccess(A& a) : algo(a) {}
    A& algo;
    // The base's layout record, public anyway, for tests that hold only the access.
    uint32_t& memWords = algo.memWords;
    decltype(AbstractAlgo::mems)& mems = algo.mems;
    uint32_t& numMems = algo.numMems;
    decltype(AbstractAlgo::consts)& consts = algo.consts;
    uint32_t& numConsts = algo.numConsts;
};

#define QUILLMERE_SEE(member) decltype(Algo::member)& member = algo.member

struct AlgoRoomTestAccess : AlgoAccess<AlgoRoom>
{
    using AlgoAccess::AlgoAccess;
    QUILLMERE_SEE(inAp1);
    QUILLMERE_SEE(inAp2);
    QUILLMERE_SEE(inAp3);
    QUILLMERE_SEE(inAp4);
    QUILLMERE_SEE(loop1ApA);
    QUILLMERE_SEE(loop1ApB);
    QUILLMERE_SEE(loop2ApA);
    QUILLMERE_SEE(loop2ApB);
    QUILLMERE_SEE(loop3ApA);
    QUILLMERE_SEE(loop3ApB);
    QUILLMERE_SEE(loop4ApA);
    QUILLMERE_SEE(loop4ApB);
    QUILLMERE_SEE(loop1Del);
    QUILLMERE_SEE(loop2Del);
    QUILLMERE_SEE(loop3Del);
    QUILLMERE_SEE(loop4Del);
    QUILLMERE_SEE(tapDel);
    QUILLMERE_SEE(rightAp1);
    QUILLMERE_SEE(rightAp2);
    QUILLMERE_SEE(rightAp3);
    QUILLMERE_SEE(rightAp4);
    QUILLMERE_SEE(tapLoop1);
    QUILLMERE_SEE(tapLoop2);
    QUILLMERE_SEE(tapLoop3);
    QUILLMERE_SEE(tapLoop4);
    QUILLMERE_SEE(tapEarly1);
    QUILLMERE_SEE(tapEarly2);
    QUILLMERE_SEE(tapEarly3);
    QUILLMERE_SEE(sweepBack);
};

struct AlgoPlateTestAccess : AlgoAccess<AlgoPlate>
{
    using AlgoAccess::AlgoAccess;
    QUILLMERE_SEE(lpState);
    QUILLMERE_SEE(hpState);
    QUILLMERE_SEE(lpCoef);
    QUILLMERE_SEE(hpCoef);
    QUILLMERE_SEE(feedbackL);
    QUILLMERE_SEE(feedbackR);
    QUILLMERE_SEE(inAp1);
    QUILLMERE_SEE(inAp2);
    QUILLMERE_SEE(inAp3);
    QUILLMERE_SEE(inAp4);
    QUILLMERE_SEE(loop1Del);
    QUILLMERE_SEE(loop2Del);
    QUILLMERE_SEE(loop3Del);
    QUILLMERE_SEE(loop4Del);
    QUILLMERE_SEE(loop1Ap);
    QUILLMERE_SEE(loop2Ap);
    QUILLMERE_SEE(loop3Ap);
    QUILLMERE_SEE(loop4Ap);
    QUILLMERE_SEE(sweepBack);
    QUILLMERE_SEE(tap1);
    QUILLMERE_SEE(tap2);
    QUILLMERE_SEE(tap3);
    QUILLMERE_SEE(tap4);
    QUILLMERE_SEE(rightAp1);
    QUILLMERE_SEE(rightAp2);
    QUILLMERE_SEE(rightAp3);
    QUILLMERE_SEE(rightAp4);
};

struct AlgoSpring3TestAccess : AlgoAccess<AlgoSpring3>
{
    using AlgoAccess::AlgoAccess;
    static constexpr int kNumRegions = AlgoSpring3::kNumRegions;
    QUILLMERE_SEE(kLengths);
    QUILLMERE_SEE(regions);
    QUILLMERE_SEE(rightEnd);
    QUILLMERE_SEE(inAp1);
    QUILLMERE_SEE(inAp2);
    QUILLMERE_SEE(inAp3);
    QUILLMERE_SEE(inAp4);
    QUILLMERE_SEE(halfAAp);
    QUILLMERE_SEE(halfADel);
    QUILLMERE_SEE(halfBAp);
    QUILLMERE_SEE(halfBDel);
};

struct AlgoPingpongTestAccess : AlgoAccess<AlgoPingpong>
{
    using AlgoAccess::AlgoAccess;
    QUILLMERE_SEE(dkSmoothed);
    QUILLMERE_SEE(feedbackL);
    QUILLMERE_SEE(feedbackR);
    QUILLMERE_SEE(lpCoef);
    QUILLMERE_SEE(lpStateL);
    QUILLMERE_SEE(lpStateR);
    QUILLMERE_SEE(tapLine);
    QUILLMERE_SEE(ap1);
    QUILLMERE_SEE(ap2);
    QUILLMERE_SEE(ap3);
    QUILLMERE_SEE(ap4);
    QUILLMERE_SEE(rightAp1);
    QUILLMERE_SEE(rightAp2);
    QUILLMERE_SEE(rightAp3);
    QUILLMERE_SEE(rightAp4);
    QUILLMERE_SEE(inputPeak);
    QUILLMERE_SEE(gate);
    QUILLMERE_SEE(taps);
    QUILLMERE_SEE(gains);
    QUILLMERE_SEE(scaledTaps);
};

struct AlgoSkynet1TestAccess : AlgoAccess<AlgoSkynet1>
{
    using AlgoAccess::AlgoAccess;
    QUILLMERE_SEE(inAp1);
    QUILLMERE_SEE(inAp2);
    QUILLMERE_SEE(inAp3);
    QUILLMERE_SEE(inAp4);
    QUILLMERE_SEE(halfAAp);
    QUILLMERE_SEE(halfADel);
    QUILLMERE_SEE(halfBAp);
    QUILLMERE_SEE(halfBDel);
    QUILLMERE_SEE(rightAp1);
    QUILLMERE_SEE(rightAp2);
    QUILLMERE_SEE(rightAp3);
    QUILLMERE_SEE(rightAp4);
    QUILLMERE_SEE(sweepBack);
};

struct AlgoSkynet2TestAccess : AlgoAccess<AlgoSkynet2>
{
    using AlgoAccess::AlgoAccess;
    QUILLMERE_SEE(lpState);
    QUILLMERE_SEE(lowState);
    QUILLMERE_SEE(lpCoef);
    QUILLMERE_SEE(lowCoef);
    QUILLMERE_SEE(inAp1);
    QUILLMERE_SEE(inAp2);
    QUILLMERE_SEE(inAp3);
    QUILLMERE_SEE(inAp4);
    QUILLMERE_SEE(sweptTail);
    QUILLMERE_SEE(ap);
    QUILLMERE_SEE(sweptHead);
    QUILLMERE_SEE(ringDelay);
    QUILLMERE_SEE(tapDelay3);
    QUILLMERE_SEE(tapDelay1);
    QUILLMERE_SEE(tapDelay0);
    QUILLMERE_SEE(rightAp1);
    QUILLMERE_SEE(rightAp2);
    QUILLMERE_SEE(rightAp3);
    QUILLMERE_SEE(rightAp4);
};

struct AlgoShimnewTestAccess : AlgoAccess<AlgoShimnew>
{
    using AlgoAccess::AlgoAccess;
    static float inputGain(float dk) { return AlgoShimnew::inputGain(dk); }
    static float loopGain(float dk) { return AlgoShimnew::loopGain(dk); }
    QUILLMERE_SEE(upRate);
    QUILLMERE_SEE(lpCoef);
    QUILLMERE_SEE(hpCoef);
    QUILLMERE_SEE(inScaled);
    QUILLMERE_SEE(shimmerA);
    QUILLMERE_SEE(lpState);
    QUILLMERE_SEE(hpState);
    QUILLMERE_SEE(inAp1);
    QUILLMERE_SEE(inAp2);
    QUILLMERE_SEE(inAp3);
    QUILLMERE_SEE(inAp4);
    QUILLMERE_SEE(sec0Head);
    QUILLMERE_SEE(sec0Tail);
    QUILLMERE_SEE(sec1Head);
    QUILLMERE_SEE(sec1Tail);
    QUILLMERE_SEE(sec2Head);
    QUILLMERE_SEE(sec2Tail);
    QUILLMERE_SEE(sec3Head);
    QUILLMERE_SEE(sec3Tail);
    QUILLMERE_SEE(ring01);
    QUILLMERE_SEE(ring12);
    QUILLMERE_SEE(ring23);
    QUILLMERE_SEE(ring30);
    QUILLMERE_SEE(pitchBufA);
    QUILLMERE_SEE(pitchBufB);
    QUILLMERE_SEE(rightAp1);
    QUILLMERE_SEE(rightAp2);
    QUILLMERE_SEE(rightAp3);
    QUILLMERE_SEE(rightAp4);
    QUILLMERE_SEE(tap01);
    QUILLMERE_SEE(tap12);
    QUILLMERE_SEE(tap23);
    QUILLMERE_SEE(tap30);
};

struct AlgoShim2TestAccess : AlgoAccess<AlgoShim2>
{
    using AlgoAccess::AlgoAccess;
    static float inputGain(float dk) { return AlgoShim2::inputGain(dk); }
    static float loopGain(float dk) { return AlgoShim2::loopGain(dk); }
    QUILLMERE_SEE(upRate);
    QUILLMERE_SEE(pitchOut);
    QUILLMERE_SEE(lpState);
    QUILLMERE_SEE(lpCoef);
    QUILLMERE_SEE(inAp1);
    QUILLMERE_SEE(inAp2);
    QUILLMERE_SEE(inAp3);
    QUILLMERE_SEE(inAp4);
    QUILLMERE_SEE(halfAAp);
    QUILLMERE_SEE(halfADel);
    QUILLMERE_SEE(halfBAp);
    QUILLMERE_SEE(halfBDel);
    QUILLMERE_SEE(pitchBuf);
    QUILLMERE_SEE(rightAp1);
    QUILLMERE_SEE(rightAp2);
    QUILLMERE_SEE(rightAp3);
    QUILLMERE_SEE(rightAp4);
    QUILLMERE_SEE(sweepBack);
};

struct AlgoShimdownTestAccess : AlgoAccess<AlgoShimdown>
{
    using AlgoAccess::AlgoAccess;
    static float inputGain(float dk) { return AlgoShimdown::inputGain(dk); }
    float loopGain(float dk) const { return algo.loopGain(dk); }
    QUILLMERE_SEE(delayGain);
    QUILLMERE_SEE(apGain);
    QUILLMERE_SEE(loopScale);
    QUILLMERE_SEE(downRate);
    QUILLMERE_SEE(pitchOut);
    QUILLMERE_SEE(lpState);
    QUILLMERE_SEE(lpCoef);
    QUILLMERE_SEE(lowpassA);
    QUILLMERE_SEE(lowpassB);
    QUILLMERE_SEE(inAp1);
    QUILLMERE_SEE(inAp2);
    QUILLMERE_SEE(inAp3);
    QUILLMERE_SEE(inAp4);
    QUILLMERE_SEE(halfAAp);
    QUILLMERE_SEE(halfADel);
    QUILLMERE_SEE(halfBAp);
    QUILLMERE_SEE(halfBDel);
    QUILLMERE_SEE(pitchBuf);
    QUILLMERE_SEE(rightAp1);
    QUILLMERE_SEE(rightAp2);
    QUILLMERE_SEE(rightAp3);
    QUILLMERE_SEE(rightAp4);
    QUILLMERE_SEE(sweepBack);
};

struct AlgoNoiseTestAccess : AlgoAccess<AlgoNoise>
{
    using AlgoAccess::AlgoAccess;
    QUILLMERE_SEE(inputPeak);
    QUILLMERE_SEE(gate);
};

#undef QUILLMERE_SEE

inline AlgoRoomTestAccess inside(AlgoRoom& a) { return AlgoRoomTestAccess(a); }
inline AlgoPlateTestAccess inside(AlgoPlate& a) { return AlgoPlateTestAccess(a); }
inline AlgoSpring3TestAccess inside(AlgoSpring3& a) { return AlgoSpring3TestAccess(a); }
inline AlgoPingpongTestAccess inside(AlgoPingpong& a) { return AlgoPingpongTestAccess(a); }
inline AlgoSkynet1TestAccess inside(AlgoSkynet1& a) { return AlgoSkynet1TestAccess(a); }
inline AlgoSkynet2TestAccess inside(AlgoSkynet2& a) { return AlgoSkynet2TestAccess(a); }
inline AlgoShimnewTestAccess inside(AlgoShimnew& a) { return AlgoShimnewTestAccess(a); }
inline AlgoShim2TestAccess inside(AlgoShim2& a) { return AlgoShim2TestAccess(a); }
inline AlgoShimdownTestAccess inside(AlgoShimdown& a) { return AlgoShimdownTestAccess(a); }
inline AlgoNoiseTestAccess inside(AlgoNoise& a) { return AlgoNoiseTestAccess(a); }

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
    // The instance's private members (see inside()).
    auto in() { return inside(algo); }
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

// FNV-1a over the bits of a run of floats: one number that any changed bit
// of the output changes.
struct Fnv
{
    uint64_t h = 0xcbf29ce484222325ull;
    void add(float x)
    {
        uint32_t u = floatBits(x);
        for (int i = 0; i < 4; ++i)
        {
            h ^= (u & 0xffu);
            h *= 0x100000001b3ull;
            u >>= 8;
        }
    }
};
