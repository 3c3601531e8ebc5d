#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace
{
constexpr int kWarp = 9, kNoise = 10, kSilence = 11, kRoom = 0, kPingpong = 3, kSkynet1 = 4, kSkynet2 = 5,
              kShimdown = 8;

// Runs body on a worker thread and waits a generous minute for it: a body that
// hangs fails the test and ends the program instead of blocking the run (CTest
// here waits for ever).
template <typename Body>
void returnsWithinAMinute(Body body)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        body();
        done.set_value();
    });
    if (finished.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
    {
        ADD_FAILURE() << "did not return within a minute";
        std::fflush(stdout);
        std::_Exit(1);
    }
    worker.join();
}
}

TEST(ManagerCore, MemorySizeIsAPowerOfTwoAboveTwiceTheLargestLayout)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        TestEngine e(rate);
        uint32_t n = 0;
        for (int r = 0; r < kNumAlgos; ++r)
            n = std::max(n, e.m->algos[r][1]->memWords);
        const uint32_t size = e.m->fv1[0].memSize;
        EXPECT_GT(size, 2 * n) << rate;
        EXPECT_LE(size / 2, 2 * n) << rate;
        EXPECT_EQ(size & (size - 1), 0u) << rate;
        for (const Fv1& s : e.m->fv1)
        {
            EXPECT_EQ(s.memSize, size);
            EXPECT_EQ(s.ptr, size - 2);
            EXPECT_EQ(s.ratio, rate / 48000.0f);
        }
    }
}

TEST(ManagerCore, FirstFrameInstallsThePendingChoicesAndFades)
{
    TestEngine e(48000.0f, kRoom, kSkynet1, kShimdown, kWarp);
    EXPECT_EQ(e.m->reinitFlag.load(), 1);
    e.run(1);
    EXPECT_EQ(e.m->switchState.load(), kFadingIn);
    EXPECT_EQ(e.m->reinitFlag.load(), 0);
    const int expected[4] = { kRoom, kSkynet1, kShimdown, kWarp };
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(e.m->currentAlgo[k].load(), expected[k]);
        const int slot = ManagerCore::slotOfCorner(k);
        EXPECT_EQ(e.m->algos[expected[k]][slot]->slot, slot);
    }
    EXPECT_EQ(e.m->switchFade, 0.0f);
    e.run(1000); // 1000 steps of 0.001 sum to just below 1 in float
    EXPECT_EQ(e.m->switchState.load(), kFadingIn);
    e.run(1);
    EXPECT_EQ(e.m->switchState.load(), kFadedIn);
    EXPECT_EQ(e.m->switchFade, 1.0f);
    e.run(1);
    EXPECT_EQ(e.m->switchState.load(), kSteady);
    EXPECT_EQ(e.m->bypassRamp, 1.0f);
}

// The switch machine's timeline: requests during the fade-out join the same
// switch; requests after its bottom start the next one; none is lost.
TEST(ManagerCore, SwitchRequestsAreNeverLost)
{
    const struct { int atFrame; int expectSwitches; } cases[] = {
        { 10, 1 },   // during the fade-out: served by the same bottom
        { 500, 1 },
        { 1001, 2 }, // just after the bottom: needs a second switch
        { 1500, 2 }, // during the fade-in
    };
    for (const auto& c : cases)
    {
        TestEngine e(48000.0f);
        e.run(2100); // settle: first switch done, steady
        ASSERT_EQ(e.m->switchState.load(), kSteady);
        e.m->requestAlgo(0, kNoise);
        int bottoms = 0;
        int previousState = e.m->switchState.load();
        for (int f = 0; f < 6000; ++f)
        {
            if (f == c.atFrame)
                e.m->requestAlgo(3, kSilence);
            e.run(1);
            const int state = e.m->switchState.load();
            if (previousState == kFadingOut && state == kFadingIn)
                ++bottoms;
            previousState = state;
        }
        EXPECT_EQ(bottoms, c.expectSwitches) << "request at frame " << c.atFrame;
        EXPECT_EQ(e.m->currentAlgo[0].load(), kNoise);
        EXPECT_EQ(e.m->currentAlgo[3].load(), kSilence) << "request at frame " << c.atFrame;
        EXPECT_EQ(e.m->switchState.load(), kSteady);
    }
}

TEST(ManagerCore, WarpSteppingRunCounts)
{
    // srr normalised 1 (idx 0): every frame; 0 (idx 768): every sixteenth frame.
    // Each run of the noise algorithm steps its state's noise register.
    for (float srr : { 1.0f, 0.0f })
    {
        TestEngine e(48000.0f, kNoise, kNoise, kNoise, kNoise);
        e.setTargets(0.5f, 1.0f, srr, 1.0f);
        e.settleWarp(srr);
        e.run(3000);
        int runs = 0;
        for (int f = 0; f < 1600; ++f)
        {
            const uint32_t before = e.m->fv1[0].lfsr;
            e.run(1);
            runs += e.m->fv1[0].lfsr != before ? 1 : 0;
        }
        EXPECT_EQ(runs, srr == 1.0f ? 1600 : 100) << "srr " << srr;
    }
}

TEST(ManagerCore, CornersRunOnTheirSlotsAndWeightsSelectThem)
{
    // One-hot weights in slot order A, B, D, C: each picks the corner's own output.
    const int corners[4] = { kWarp, kSilence, kNoise, kSilence };
    const struct { int slot; bool hearsInput; } cases[] = { { 0, true }, { 1, false }, { 2, false }, { 3, true } };
    for (const auto& c : cases)
    {
        TestEngine e(48000.0f, corners[0], corners[1], corners[2], corners[3]);
        e.m->requestAlgo(2, kWarp); // corner C -> slot 3
        e.run(1);
        for (int j = 0; j < 4; ++j)
            e.m->weightTargets[j] = j == c.slot ? 1.0f : 0.0f;
        for (int j = 0; j < 4; ++j)
            e.m->weights[j] = e.m->weightTargets[j];
        e.m->smoothers[ManagerCore::kLpf].current = 20000.0f;
        e.m->smoothers[ManagerCore::kVol].current = 1.0f;
        e.m->smoothers[ManagerCore::kMix].current = 1.0f;
        e.run(4000, 0.0f, 0.0f);
        double energy = 0.0;
        for (int f = 0; f < 2000; ++f)
        {
            e.m->doAlgo(f % 2 ? 0.5f : -0.5f, 0.0f);
            energy += static_cast<double>(e.m->outL) * e.m->outL;
        }
        // Slot 2 is corner D (noise, gated by input): heard but not the input.
        if (c.hearsInput)
            EXPECT_GT(energy, 100.0) << "slot " << c.slot;
        else if (c.slot == 1)
            EXPECT_EQ(energy, 0.0) << "slot " << c.slot;
        else
            EXPECT_LT(energy, 1.0) << "slot " << c.slot;
    }
}

// Above 19 kHz the low-pass fades out of the path: y = hp x + lp (1 - x) with
// x = (lpf - 19000) / 1000. The input alternates at the highest frequency, so
// the high-pass passes it and the low-pass does not: the two outputs differ
// and the blend shows which one was taken.
TEST(ManagerCore, LowpassFadeNearTwentyKilohertz)
{
    const struct { float lpf, x; } cases[] = { { 19000.0f, 0.0f }, { 19500.0f, 0.5f }, { 20000.0f, 1.0f }, { 5000.0f, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lpf);
        TestEngine e(48000.0f);
        for (int f = 0; f < 2100; ++f)
            e.m->doAlgo(f % 2 == 0 ? 0.3f : -0.3f, f % 2 == 0 ? -0.2f : 0.2f);
        e.m->smoothers[ManagerCore::kLpf].setTarget(c.lpf);
        e.m->smoothers[ManagerCore::kLpf].current = c.lpf;
        e.m->doAlgo(0.3f, -0.2f);
        EXPECT_EQ(e.m->lpfHz, c.lpf);
        // Rebuild the blend from the filters' own outputs.
        const float hp[2] = { e.m->outHpf.outL, e.m->outHpf.outR };
        const float lp[2] = { e.m->outLpf.outL, e.m->outLpf.outR };
        const float in[2] = { 0.3f, -0.2f };
        const float out[2] = { e.m->outL, e.m->outR };
        const float mix = e.m->smoothers[ManagerCore::kMix].current;
        for (int l = 0; l < 2; ++l)
        {
            ASSERT_GT(std::fabs(hp[l] - lp[l]), 1e-3f) << "lane " << l;
            const float y = hp[l] * c.x + lp[l] * (1.0f - c.x);
            EXPECT_EQ(out[l], y * mix + in[l] * (1.0f - mix)) << "lane " << l;
        }
    }
}

TEST(ManagerCore, BypassGivesTheInputExactly)
{
    TestEngine e(48000.0f, kRoom, kSkynet1, kShimdown, kWarp);
    e.m->smoothers[ManagerCore::kBp].setTarget(1.0f);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int f = 0; f < 5000; ++f)
    {
        const float l = d(rng), r = d(rng);
        e.m->doAlgo(l, r);
        ASSERT_EQ(floatBits(e.m->outL), floatBits(l)) << f;
        ASSERT_EQ(floatBits(e.m->outR), floatBits(r)) << f;
    }
    // Bypass off again: the effect returns over about a thousand frames.
    e.m->smoothers[ManagerCore::kBp].setTarget(0.0f);
    e.run(999, 0.1f, 0.1f);
    EXPECT_LT(e.m->bypassRamp, 1.0f);
    e.run(2, 0.1f, 0.1f);
    EXPECT_EQ(e.m->bypassRamp, 1.0f);
}

TEST(ManagerCore, TwoEnginesGiveBitIdenticalOutput)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        TestEngine a(rate, kRoom, kSkynet1, kShimdown, kNoise), b(rate, kRoom, kSkynet1, kShimdown, kNoise);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> d(-0.5f, 0.5f);
        for (int f = 0; f < 20000; ++f)
        {
            const float l = d(rng), r = d(rng);
            a.m->doAlgo(l, r);
            b.m->doAlgo(l, r);
            ASSERT_EQ(floatBits(a.m->outL), floatBits(b.m->outL)) << rate << " frame " << f;
            ASSERT_EQ(floatBits(a.m->outR), floatBits(b.m->outR)) << rate << " frame " << f;
        }
    }
}

// Below about 40 kHz the default 20 kHz cut-off lies above Nyquist; the
// resonant low-pass must stay stable there.
TEST(ManagerCore, LowRatesStayFinite)
{
    for (float rate : { 22050.0f, 32000.0f, 44100.0f })
    {
        TestEngine e(rate, kRoom, kWarp, kWarp, kWarp);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        float peak = 0.0f;
        for (int f = 0; f < 48000; ++f)
        {
            e.m->doAlgo(d(rng), d(rng));
            ASSERT_TRUE(std::isfinite(e.m->outL) && std::isfinite(e.m->outR)) << rate << " frame " << f;
            peak = std::max(peak, std::fabs(e.m->outL));
        }
        EXPECT_LT(peak, 20.0f) << rate;
    }
}

TEST(ManagerCore, RecoversFromNonFiniteInput)
{
    for (float bad : { NAN, INFINITY, -INFINITY })
    {
        TestEngine e(48000.0f, kRoom, kSkynet1, kShimdown, kWarp);
        e.run(3000, 0.2f, -0.2f);
        for (int f = 0; f < 10; ++f)
            e.m->doAlgo(bad, 0.1f);
        // Within one switch (about 2000 frames) the output is finite again, and stays so.
        e.run(2500, 0.2f, -0.2f);
        for (int f = 0; f < 5000; ++f)
        {
            e.m->doAlgo(0.2f, -0.2f);
            ASSERT_TRUE(std::isfinite(e.m->outL) && std::isfinite(e.m->outR)) << bad << " frame " << f;
        }
        // While bypassed the output is the input, even right after a non-finite sample.
        e.m->smoothers[ManagerCore::kBp].setTarget(1.0f);
        e.run(1100, 0.2f, -0.2f);
        e.m->doAlgo(bad, 0.25f);
        e.m->doAlgo(0.5f, 0.25f);
        EXPECT_EQ(e.m->outL, 0.5f);
        EXPECT_EQ(e.m->outR, 0.25f);
    }
}

// A non-finite input sample never reaches the output while the effect is
// heard, not through the wet path and not through the dry one; fully
// bypassed, the output is the input as it came, whatever it is.
TEST(ManagerCore, NonFiniteInputNeverReachesTheOutputUnlessBypassed)
{
    const struct
    {
        const char* name;
        float mix;
        int bypassFrames; // frames with bypass on before the sample
    } states[] = {
        { "wet", 1.0f, 0 },
        { "half dry", 0.5f, 0 },
        { "dry", 0.0f, 0 },
        { "bypass half way", 0.5f, 500 },
        { "bypassed", 0.5f, 1100 },
    };
    const auto same = [](float out, float in) { return std::isnan(in) ? std::isnan(out) : out == in; };
    for (const auto& st : states)
        for (float bad : { NAN, INFINITY, -INFINITY })
            for (int lanes = 1; lanes <= 3; ++lanes) // left, right, both
            {
                TestEngine e(48000.0f, kRoom, kSkynet1, kShimdown, kWarp);
                e.setTargets(0.5f, st.mix, 1.0f, 1.0f);
                e.run(1500, 0.2f, -0.2f); // faded in
                if (st.bypassFrames > 0)
                {
                    e.m->smoothers[ManagerCore::kBp].setTarget(1.0f);
                    e.run(st.bypassFrames, 0.2f, -0.2f);
                }
                const bool bypassed = e.m->bypassRamp == 0.0f;
                ASSERT_EQ(bypassed, st.bypassFrames > 1000) << st.name;
                for (int f = 0; f < 4; ++f)
                {
                    const float l = f == 0 && (lanes & 1) ? bad : 0.2f;
                    const float r = f == 0 && (lanes & 2) ? bad : -0.2f;
                    e.m->doAlgo(l, r);
                    if (bypassed)
                    {
                        EXPECT_TRUE(same(e.m->outL, l) && same(e.m->outR, r))
                            << st.name << " " << bad << " lanes " << lanes << " frame " << f;
                    }
                    else
                    {
                        EXPECT_TRUE(std::isfinite(e.m->outL) && std::isfinite(e.m->outR))
                            << st.name << " " << bad << " lanes " << lanes << " frame " << f;
                    }
                }
            }
}

TEST(ManagerCore, RecoversFromARunawayCorner)
{
    TestEngine e(48000.0f, kRoom, kWarp, kWarp, kWarp);
    e.run(3000, 0.1f, 0.1f);
    // A corner whose own state has run away: poison its memory.
    Fv1& s = e.m->fv1[0];
    for (uint32_t i = 0; i < s.memSize; ++i)
        s.mem[i] = INFINITY;
    e.run(2500, 0.1f, 0.1f);
    for (int f = 0; f < 5000; ++f)
    {
        e.m->doAlgo(0.1f, 0.1f);
        ASSERT_TRUE(std::isfinite(e.m->outL) && std::isfinite(e.m->outR)) << f;
    }
}

// A smoother whose target is not finite for a while keeps its value, and takes
// the next finite target as if nothing had happened: the engine's output is
// bit for bit that of a twin whose target never moved.
TEST(ManagerCore, NonFiniteSmootherTargetsLeaveNoTrace)
{
    const ManagerCore::SmootherIndex smoothed[] = { ManagerCore::kDk,  ManagerCore::kVol, ManagerCore::kMix,
                                                    ManagerCore::kLpf, ManagerCore::kHpf, ManagerCore::kSrr };
    const float next[ManagerCore::kNumSmoothers] = { 0.0f, 0.8f, 0.5f, 0.3f, 2000.0f, 300.0f, 0.9f };
    for (ManagerCore::SmootherIndex i : smoothed)
        for (float bad : { NAN, INFINITY, -INFINITY })
        {
            TestEngine a(48000.0f, kRoom, kSkynet1, kShimdown, kWarp), b(48000.0f, kRoom, kSkynet1, kShimdown, kWarp);
            for (TestEngine* e : { &a, &b })
                e->setTargets(0.6f, 0.7f, 1.0f, 1.2f);
            std::mt19937 rng(9);
            std::uniform_real_distribution<float> d(-0.5f, 0.5f);
            const auto frame = [&]() -> ::testing::AssertionResult {
                const float l = d(rng), r = d(rng);
                a.m->doAlgo(l, r);
                b.m->doAlgo(l, r);
                if (!std::isfinite(a.m->outL) || !std::isfinite(a.m->outR))
                    return ::testing::AssertionFailure() << "non-finite output";
                if (floatBits(a.m->outL) != floatBits(b.m->outL) || floatBits(a.m->outR) != floatBits(b.m->outR))
                    return ::testing::AssertionFailure() << a.m->outL << " against " << b.m->outL;
                return ::testing::AssertionSuccess();
            };
            for (int f = 0; f < 3000; ++f)
                ASSERT_TRUE(frame()) << "settling, frame " << f; // every smoother sits on its target
            a.m->smoothers[i].setTarget(bad);
            for (int f = 0; f < 64; ++f)
                ASSERT_TRUE(frame()) << "smoother " << i << " target " << bad << ", frame " << f;
            a.m->smoothers[i].setTarget(next[i]);
            b.m->smoothers[i].setTarget(next[i]);
            for (int f = 0; f < 3000; ++f)
                ASSERT_TRUE(frame()) << "smoother " << i << " after " << bad << ", frame " << f;
            EXPECT_EQ(a.m->smoothers[i].current, b.m->smoothers[i].current) << i << " " << bad;
        }
}

// A rate whose memory cannot be sized is refused without hanging: the engine
// passes its input (finite) until a prepare step at a usable rate, which then
// works exactly as on an engine that never saw the bad rate.
TEST(ManagerCore, UnusableSampleRatesAreRefused)
{
    const struct
    {
        float rate;
        bool usable;
    } cases[] = {
        { -48000.0f, false }, { 0.0f, false },       { NAN, false },       { INFINITY, false },   { -INFINITY, false },
        { 1.0e9f, false },    { 1.0e6f, false },     { 999.0f, false },    { 1.0e-30f, false },   { 1000.0f, true },
        { 8000.0f, true },    { 22050.0f, true },    { 44100.0f, true },   { 48000.0f, true },    { 96000.0f, true },
        { 192000.0f, true },  { 384000.0f, true },   { 768000.0f, true },
    };
    const int corners[4] = { kPingpong, kRoom, kShimdown, kSkynet2 }; // the longest layouts among them
    const auto prepared = [&](float rate) {
        return std::move(TestEngine(rate, corners[0], corners[1], corners[2], corners[3]).m);
    };
    const auto rePrepare = [](ManagerCore& m, float rate) {
        m.sampleRate = rate;
        m.ratio = rate / 48000.0f;
        m.prepare();
    };

    returnsWithinAMinute([&] {
        for (const auto& c : cases)
        {
            std::mt19937 rng(7);
            std::uniform_real_distribution<float> d(-0.5f, 0.5f);
            // The effect runs: finite output that is not the input.
            const auto expectWet = [&](ManagerCore& m) {
                bool wet = false;
                for (int f = 0; f < 20000; ++f)
                {
                    const float l = d(rng), r = d(rng);
                    m.doAlgo(l, r);
                    ASSERT_TRUE(std::isfinite(m.outL) && std::isfinite(m.outR)) << c.rate << " frame " << f;
                    wet = wet || m.outL != l;
                }
                EXPECT_TRUE(wet) << c.rate;
            };
            auto m = prepared(c.rate);
            if (c.usable)
            {
                expectWet(*m);
                continue;
            }
            for (int f = 0; f < 2000; ++f)
            {
                const float l = f == 100 ? NAN : d(rng), r = f == 200 ? -INFINITY : d(rng);
                m->doAlgo(l, r);
                ASSERT_EQ(m->outL, std::isfinite(l) ? l : 0.0f) << c.rate << " frame " << f;
                ASSERT_EQ(m->outR, std::isfinite(r) ? r : 0.0f) << c.rate << " frame " << f;
            }
            // A usable rate afterwards: the same output as an engine that only ever had it.
            rePrepare(*m, 48000.0f);
            auto fresh = prepared(48000.0f);
            for (int f = 0; f < 5000; ++f)
            {
                const float l = d(rng), r = d(rng);
                m->doAlgo(l, r);
                fresh->doAlgo(l, r);
                ASSERT_EQ(floatBits(m->outL), floatBits(fresh->outL)) << c.rate << " frame " << f;
                ASSERT_EQ(floatBits(m->outR), floatBits(fresh->outR)) << c.rate << " frame " << f;
            }
            // A running engine refuses it too, passes its input, and runs again at the next usable rate.
            rePrepare(*m, c.rate);
            m->doAlgo(0.25f, -0.25f);
            EXPECT_EQ(m->outL, 0.25f) << c.rate;
            EXPECT_EQ(m->outR, -0.25f) << c.rate;
            rePrepare(*m, 96000.0f);
            expectWet(*m);
            EXPECT_EQ(m->fv1[0].ratio, 2.0f) << c.rate;
        }
    });
}
