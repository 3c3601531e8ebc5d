#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "TestSupport.h"

using namespace fv1;

namespace
{
constexpr int kPingpong = 3;
constexpr float kThreshold = 1.52587890625e-05f; // 2^-16

using Rig = AlgoRig<AlgoPingpong>;

// Every delay reachable as a sum of the four diffuser delays (each any number
// of times), up to n samples.
std::set<int> reachable(const int (&d)[4], int n)
{
    std::vector<bool> hit(n + 1, false);
    hit[0] = true;
    for (int i = 0; i <= n; ++i)
        if (hit[i])
            for (int k : d)
                if (i + k <= n)
                    hit[i + k] = true;
    std::set<int> out;
    for (int i = 0; i <= n; ++i)
        if (hit[i])
            out.insert(i);
    return out;
}
} // namespace

TEST(AlgoPingpong, TablesAreCopiedExactly)
{
    AlgoPingpong pingpong;
    const auto a = inside(pingpong);
    float gainSum = 0.0f, tapSum = 0.0f, weighted = 0.0f;
    for (int i = 0; i < 51; ++i)
    {
        EXPECT_EQ(a.taps[i], pingpong_taps[i]);
        EXPECT_EQ(a.gains[i], pingpong_gains[i]);
        EXPECT_EQ(a.taps[i], std::floor(a.taps[i])) << i;
        if (i > 0)
            EXPECT_GT(a.taps[i], a.taps[i - 1]) << i;
        gainSum = gainSum + a.gains[i];
        tapSum = tapSum + a.taps[i];
        weighted = weighted + a.taps[i] * a.gains[i];
    }
    // Neighbouring pairs cancel; the last tap alone leaves the full gain.
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(a.gains[2 * k], -a.gains[2 * k + 1]) << k;
    EXPECT_EQ(gainSum, 1.0f);
    EXPECT_EQ(a.taps[0], 1.0f);
    EXPECT_EQ(a.taps[50], 23438.0f);
    EXPECT_EQ(a.gains[50], 1.0f);
    // Checksums of the two tables as listed: any moved, mistyped or
    // sign-flipped entry changes them.
    EXPECT_EQ(tapSum, 563789.0f);
    EXPECT_EQ(weighted, 23359.005859375f);
}

TEST(AlgoPingpong, LayoutAtEachRate)
{
    const struct { float rate; uint32_t memWords, tapEnd; } cases[] = {
        { 44100.0f, 92618, 88200 },
        { 48000.0f, 100806, 96000 },
        { 96000.0f, 201607, 192000 },
    };
    for (auto c : cases)
    {
        Rig r(kPingpong, c.rate, 0.0f);
        EXPECT_EQ(r.algo.memWords, c.memWords) << c.rate;
        EXPECT_EQ(r.in().tapLine.start, 0u) << c.rate;
        EXPECT_EQ(r.in().tapLine.end, c.tapEnd) << c.rate;
    }

    Rig r(kPingpong, 48000.0f, 0.0f);
    const AlgoMem* ap[4] = { &r.in().ap1, &r.in().ap2, &r.in().ap3, &r.in().ap4 };
    const uint32_t starts[4] = { 96001, 97810, 99213, 100335 };
    const uint32_t lengths[4] = { 1808, 1402, 1121, 470 };
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ(ap[j]->start, starts[j]) << j;
        EXPECT_EQ(ap[j]->scaledLength, lengths[j]) << j;
    }
    EXPECT_EQ(r.in().rightAp1.scaled, 235u);
    EXPECT_EQ(r.in().rightAp4.scaled, 124u);
}

// This algorithm has the largest layout of the twelve, so it sets the size of
// every state's memory: the smallest power of two above two floats per word.
TEST(AlgoPingpong, EngineMemorySizeAtEachRate)
{
    const struct { float rate; uint32_t memSize; } cases[] = {
        { 44100.0f, 262144 }, { 48000.0f, 262144 }, { 96000.0f, 524288 }, { 192000.0f, 1048576 },
    };
    for (auto c : cases)
    {
        TestEngine e(c.rate, kPingpong, kPingpong, kPingpong, kPingpong);
        for (const Fv1& s : e.m->fv1)
            EXPECT_EQ(s.memSize, c.memSize) << c.rate;
    }
}

TEST(AlgoPingpong, InitSetsLowpassAndKeepsTheRunningState)
{
    Rig r(kPingpong, 48000.0f, 0.0f);
    EXPECT_EQ(r.in().lpCoef, 1.0f - std::exp(-9047.787f / 48000.0f));

    r.in().dkSmoothed = 0.75f;
    r.in().feedbackL = 0.5f;
    r.in().feedbackR = -0.5f;
    r.in().inputPeak = 0.25f;
    r.in().gate = 0.125f;
    r.in().lpStateL = 0.3f;
    r.in().lpStateR = -0.3f;
    r.m->ratio = 2.0f;
    r.algo.init(r.m.get(), r.m->fv1, 0);

    EXPECT_EQ(r.in().lpCoef, 1.0f - std::exp(-9047.787f / (48000.0f * 2.0f)));
    EXPECT_EQ(r.in().lpStateL, 0.0f);
    EXPECT_EQ(r.in().lpStateR, 0.0f);
    EXPECT_EQ(r.in().dkSmoothed, 0.75f);
    EXPECT_EQ(r.in().feedbackL, 0.5f);
    EXPECT_EQ(r.in().feedbackR, -0.5f);
    EXPECT_EQ(r.in().inputPeak, 0.25f);
    EXPECT_EQ(r.in().gate, 0.125f);
}

// With the taps spread fully, a word planted where one tap reads comes out
// alone, scaled by that tap's gain; the word beside it is not read by any tap.
// At 44.1 kHz the last tap falls just short of the end of the line.
TEST(AlgoPingpong, TapAddressesAtFullDecay)
{
    const struct { float rate; int tap; uint32_t address; } cases[] = {
        { 48000.0f, 0, 4 },     { 48000.0f, 50, 96000 },
        { 44100.0f, 0, 3 },     { 44100.0f, 50, 88199 },
        { 96000.0f, 0, 8 },     { 96000.0f, 50, 192000 },
    };
    for (auto c : cases)
    {
        Rig r(kPingpong, c.rate, 1.0f);
        r.in().dkSmoothed = 1.0f;
        const float unit = r.in().gains[c.tap] * r.in().lpCoef * 1.25f;

        r.place(c.address, 1.0f, -1.0f);
        r.algo.doAlgo(0.0f, 0.0f);
        EXPECT_EQ(r.s().outL, unit) << c.rate << " tap " << c.tap;
        EXPECT_EQ(r.s().outR, -unit) << c.rate << " tap " << c.tap;

        r.clearMemory();
        r.in().lpStateL = r.in().lpStateR = 0.0f;
        r.in().feedbackL = r.in().feedbackR = 0.0f;
        r.place(c.address + 1, 1.0f, 1.0f);
        r.algo.doAlgo(0.0f, 0.0f);
        EXPECT_EQ(r.s().outL, 0.0f) << c.rate << " tap " << c.tap;
    }
}

TEST(AlgoPingpong, TapsStayInsideTheLineAndCollapseAtZeroDecay)
{
    for (float rate : { 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
    {
        Rig r(kPingpong, rate, 1.0f);
        r.in().dkSmoothed = 1.0f;
        r.algo.doAlgo(0.0f, 0.0f);
        const float length = static_cast<float>(r.in().tapLine.scaledLength);
        for (int i = 0; i < 51; ++i)
            EXPECT_LE(std::trunc(r.in().scaledTaps[i]), length) << rate << " tap " << i;

        r.in().dkSmoothed = 0.0f;
        r.setDecay(0.0f);
        r.algo.doAlgo(0.0f, 0.0f);
        for (int i = 0; i < 51; ++i)
            EXPECT_EQ(r.in().scaledTaps[i], 0.0f) << rate << " tap " << i;
    }
}

// At zero decay every tap reads the word just written: the pairs cancel, the
// last tap passes it whole, and the output is the low-passed diffuser output.
TEST(AlgoPingpong, ZeroDecayOutputIsTheLowpassedDiffuserOutput)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        Rig r(kPingpong, rate, 0.0f);
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        float yL = 0.0f, yR = 0.0f;
        for (int n = 0; n < 6000; ++n)
        {
            r.algo.doAlgo(u(gen), u(gen));
            const float wL = r.s().word(Lane::L, r.in().tapLine.start);
            const float wR = r.s().word(Lane::R, r.in().tapLine.start);
            yL = (wL - yL) * r.in().lpCoef + yL;
            yR = (wR - yR) * r.in().lpCoef + yR;
            ASSERT_EQ(r.s().outL, yL * 1.25f) << rate << " sample " << n;
            ASSERT_EQ(r.s().outR, yR * 1.25f) << rate << " sample " << n;
        }
    }
}

// An impulse through the four diffusers reaches the delay line exactly at the
// sums of their delays; the right lane's diffusers are the shorter ones.
TEST(AlgoPingpong, DiffuserDelaysPerLane)
{
    const struct { float rate; int left[4], right[4]; } cases[] = {
        { 48000.0f, { 1808, 1402, 1121, 470 }, { 1573, 1171, 993, 346 } },
        { 44100.0f, { 1662, 1289, 1030, 432 }, { 1446, 1076, 912, 318 } },
    };
    const int n = 5000;
    for (const auto& c : cases)
    {
        Rig r(kPingpong, c.rate, 0.0f);
        std::set<int> hitL, hitR;
        for (int i = 0; i <= n; ++i)
        {
            r.algo.doAlgo(i == 0 ? 1.0f : 0.0f, i == 0 ? 1.0f : 0.0f);
            if (r.s().word(Lane::L, r.in().tapLine.start) != 0.0f)
                hitL.insert(i);
            if (r.s().word(Lane::R, r.in().tapLine.start) != 0.0f)
                hitR.insert(i);
        }
        EXPECT_EQ(hitL, reachable(c.left, n)) << c.rate;
        EXPECT_EQ(hitR, reachable(c.right, n)) << c.rate;
    }
}

// One sample through the diffusers into the line: the input, turned down to
// 1 - 0.6 DECAY, passes each all-pass's direct path (-0.6); a word at the end
// of all-pass j comes out of it at 1 - 0.6 * 0.6 and then passes the rest.
TEST(AlgoPingpong, FirstSampleGainsThroughTheDiffusers)
{
    for (float dk : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE(dk);
        Rig r(kPingpong, 48000.0f, dk);
        r.algo.doAlgo(1.0f, -0.5f);
        const double want = (1.0 - 0.6 * dk) * 0.6 * 0.6 * 0.6 * 0.6;
        EXPECT_NEAR(r.s().word(Lane::L, r.in().tapLine.start), want, 1e-6 * want);
        EXPECT_NEAR(r.s().word(Lane::R, r.in().tapLine.start), -0.5 * want, 1e-6 * want);
    }
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(testing::Message() << "all-pass " << j + 1);
        Rig r(kPingpong, 48000.0f, 0.5f);
        const auto a = r.in();
        const AlgoMem* ap[4] = { &a.ap1, &a.ap2, &a.ap3, &a.ap4 };
        const AlgoConst* shorter[4] = { &a.rightAp1, &a.rightAp2, &a.rightAp3, &a.rightAp4 };
        r.place(Lane::L, ap[j]->end, 1.0f);
        r.place(Lane::R, ap[j]->end - shorter[j]->scaled, -2.0f);
        r.algo.doAlgo(0.0f, 0.0f);
        const double want = (1.0 - 0.6 * 0.6) * std::pow(-0.6, 3 - j);
        EXPECT_NEAR(r.s().word(Lane::L, a.tapLine.start), want, 1e-6);
        EXPECT_NEAR(r.s().word(Lane::R, a.tapLine.start), -2.0 * want, 2e-6);
    }
}

TEST(AlgoPingpong, GateOpensStrictlyAboveThresholdAndFadesSlowly)
{
    const float above = std::nextafter(kThreshold, 1.0f);
    const struct { float peak, gate, inL, inR, wantPeak, wantGate; } cases[] = {
        // The mean of the two lanes is followed, not either lane alone.
        { 0.0f, 0.5f, 2.0f * kThreshold, 0.0f, kThreshold, 0.5f * 0.9999999f },
        { 0.0f, 0.5f, kThreshold, kThreshold, kThreshold, 0.5f * 0.9999999f },
        { 0.0f, 0.5f, above, above, above, 1.0f },
        { 0.0f, 0.5f, -above, -above, above, 1.0f },
        // Held input: the follower falls by 0.9999 per sample, the gate stays open.
        { 1.0f, 0.5f, 0.0f, 0.0f, 0.9999f, 1.0f },
        // Silence after the follower has fallen: the gate fades by 1 - 2^-23.
        { kThreshold, 1.0f, 0.0f, 0.0f, kThreshold * 0.9999f, 1.0f - 1.0f / 8388608.0f },
    };
    for (auto c : cases)
    {
        Rig r(kPingpong, 48000.0f, 0.0f);
        r.in().inputPeak = c.peak;
        r.in().gate = c.gate;
        r.algo.doAlgo(c.inL, c.inR);
        EXPECT_EQ(r.in().inputPeak, c.wantPeak) << c.inL << " " << c.inR;
        EXPECT_EQ(r.in().gate, c.wantGate) << c.inL << " " << c.inR;
    }
}

// The taps follow DECAY through a slow one-pole of their own, stepped once
// per algorithm sample: a time constant of about 3049 samples.
TEST(AlgoPingpong, TapSmootherGlides)
{
    Rig r(kPingpong, 48000.0f, 1.0f);
    r.algo.doAlgo(0.0f, 0.0f);
    EXPECT_EQ(r.in().dkSmoothed, 8.2e-5f * 4.0f);
    for (int n = 1; n < 3049; ++n)
        r.algo.doAlgo(0.0f, 0.0f);
    EXPECT_NEAR(r.in().dkSmoothed, 1.0f - std::exp(-1.0f), 1e-3f);
}

// The feedback of the previous sample enters the line scaled by the gate of
// this sample and 0.456 * DECAY, even on the first sample after a switch.
TEST(AlgoPingpong, RetainedFeedbackEntersTheLine)
{
    Rig r(kPingpong, 48000.0f, 0.5f);
    r.in().feedbackL = 0.5f;
    r.in().feedbackR = -0.25f;
    r.in().gate = 0.8f;
    r.algo.doAlgo(0.0f, 0.0f);
    const float gate = 0.8f * 0.9999999f;
    EXPECT_EQ(r.s().word(Lane::L, r.in().tapLine.start), 0.5f * gate * (0.456f * 0.5f));
    EXPECT_EQ(r.s().word(Lane::R, r.in().tapLine.start), -0.25f * gate * (0.456f * 0.5f));
}

TEST(AlgoPingpong, LanesStayApart)
{
    for (Lane driven : { Lane::L, Lane::R })
    {
        Rig r(kPingpong, 48000.0f, 0.8f);
        r.in().dkSmoothed = 0.8f;
        std::mt19937 gen(3);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        float drivenPeak = 0.0f;
        for (int n = 0; n < 48000; ++n)
        {
            const float x = n < 24000 ? u(gen) : 0.0f;
            r.algo.doAlgo(driven == Lane::L ? x : 0.0f, driven == Lane::R ? x : 0.0f);
            const float quiet = driven == Lane::L ? r.s().outR : r.s().outL;
            const float loud = driven == Lane::L ? r.s().outL : r.s().outR;
            ASSERT_EQ(quiet, 0.0f) << n;
            drivenPeak = std::max(drivenPeak, std::fabs(loud));
        }
        EXPECT_GT(drivenPeak, 0.01f);
    }
}

TEST(AlgoPingpong, SilenceGivesExactZeros)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        TestEngine e(rate, kPingpong, kPingpong, kPingpong, kPingpong);
        e.setTargets(0.9f, 1.0f, 1.0f, 1.0f);
        for (int n = 0; n < 20000; ++n)
        {
            e.m->doAlgo(0.0f, 0.0f);
            for (const Fv1& s : e.m->fv1)
            {
                ASSERT_EQ(s.outL, 0.0f) << rate << " " << n;
                ASSERT_EQ(s.outR, 0.0f) << rate << " " << n;
            }
        }
    }
}

// A second of noise, then silence: the tail stays finite and bounded and dies
// away at every decay setting and rate (the echoes build up for the first
// two seconds, so the tail is judged against its own early part).
TEST(AlgoPingpong, NoiseThenSilenceStaysBounded)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        for (float dk : { 0.0f, 0.5f, 0.9f })
        {
            TestEngine e(rate, kPingpong, kPingpong, kPingpong, kPingpong);
            e.setTargets(dk, 1.0f, 1.0f, 1.0f);
            std::mt19937 gen(11);
            std::uniform_real_distribution<float> u(-0.5f, 0.5f);
            const int second = static_cast<int>(rate);
            float peakEarly = 0.0f, peakLate = 0.0f;
            for (int n = 0; n < 8 * second; ++n)
            {
                const bool noise = n < second;
                e.m->doAlgo(noise ? u(gen) : 0.0f, noise ? u(gen) : 0.0f);
                for (const Fv1& s : e.m->fv1)
                {
                    ASSERT_TRUE(std::isfinite(s.outL) && std::isfinite(s.outR)) << rate << " " << dk << " " << n;
                    const float p = std::max(std::fabs(s.outL), std::fabs(s.outR));
                    ASSERT_LT(p, 2.0f) << rate << " " << dk << " " << n;
                    if (n < 3 * second)
                        peakEarly = std::max(peakEarly, p);
                    else if (n >= 7 * second)
                        peakLate = std::max(peakLate, p);
                }
                ASSERT_TRUE(std::isfinite(e.m->outL) && std::isfinite(e.m->outR));
            }
            EXPECT_GT(peakEarly, 0.01f) << rate << " " << dk;
            EXPECT_LT(peakLate, 0.5f * peakEarly) << rate << " " << dk;
        }
    }
}

TEST(AlgoPingpong, ClearRegistersZeroesTheRunningState)
{
    Rig r(kPingpong, 48000.0f, 0.7f);
    for (int n = 0; n < 2000; ++n)
        r.algo.doAlgo(0.3f, -0.2f);
    const float lpCoef = r.in().lpCoef;
    r.algo.clearRegisters();
    EXPECT_EQ(r.in().dkSmoothed, 0.0f);
    EXPECT_EQ(r.in().feedbackL, 0.0f);
    EXPECT_EQ(r.in().feedbackR, 0.0f);
    EXPECT_EQ(r.in().lpStateL, 0.0f);
    EXPECT_EQ(r.in().lpStateR, 0.0f);
    EXPECT_EQ(r.in().inputPeak, 0.0f);
    EXPECT_EQ(r.in().gate, 0.0f);
    EXPECT_EQ(r.in().lpCoef, lpCoef);
}
