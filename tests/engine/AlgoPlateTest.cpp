#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AlgoPlate.h"
#include "TestSupport.h"

using namespace fv1;

namespace
{
constexpr float kRates[] = { 44100.0f, 48000.0f, 96000.0f };

// The plate runs on slot 2, so that a plate reading the wrong state shows up.
constexpr int kPlate = 1;
constexpr int kSlot = 2;
using PlateRig = AlgoRig<AlgoPlate>;
} // namespace

TEST(AlgoPlate, LayoutAndMemoryNeedAtEachRate)
{
    struct Case
    {
        float rate;
        uint32_t memWords;
        uint32_t region0End;
        uint32_t consts[9];
    };
    const Case cases[] = {
        { 48000.0f, 27565, 180, { 60, 2778, 1823, 713, 1142, 35, 41, 48, 64 } },
        { 44100.0f, 25333, 166, { 56, 2553, 1675, 656, 1050, 33, 38, 45, 59 } },
        { 96000.0f, 55118, 360, { 120, 5556, 3646, 1426, 2284, 70, 82, 96, 128 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        PlateRig r(kPlate, c.rate, 0.5f, kSlot);
        const auto p = r.in();
        ASSERT_EQ(p.numMems, 12u);
        ASSERT_EQ(p.numConsts, 9u);
        EXPECT_EQ(p.memWords, c.memWords);
        EXPECT_EQ(p.inAp1.start, 0u);
        EXPECT_EQ(p.inAp1.end, c.region0End);
        EXPECT_EQ(p.loop4Ap.end + 1, p.memWords); // the last region ends the layout
        for (uint32_t i = 0; i < 9; ++i)
            EXPECT_EQ(p.consts[i]->scaled, c.consts[i]) << "const " << i;
    }
    PlateRig r48(kPlate, 48000.0f, 0.5f, kSlot);
    EXPECT_EQ(r48.in().loop4Ap.start, 25512u);
    EXPECT_EQ(r48.in().loop4Ap.end, 27564u);
}

TEST(AlgoPlate, OscillatorsAndDampingFollowTheRate)
{
    for (float rate : kRates)
    {
        SCOPED_TRACE(rate);
        PlateRig r(kPlate, rate, 0.5f, kSlot);
        const Fv1& s = r.s();
        const float ratio = rate / 48000.0f;
        // 0.0233 Hz and 0.0293 Hz at every rate; depths of 53 and 47 samples at 48 kHz.
        EXPECT_EQ(s.sine[0].inc, static_cast<uint32_t>(2084.8486328125f / ratio));
        EXPECT_EQ(s.sine[2].inc, s.sine[0].inc);
        EXPECT_EQ(s.sine[1].inc, static_cast<uint32_t>(2621.7197265625f / ratio));
        EXPECT_EQ(s.sine[3].inc, s.sine[1].inc);
        EXPECT_EQ(s.sine[0].scale, (53.0f * ratio) * (1.0f / 65536.0f));
        EXPECT_EQ(s.sine[3].scale, (47.0f * ratio) * (1.0f / 65536.0f));
        EXPECT_EQ(s.sine[2].offset, 0x2AAAAAAAu);
        EXPECT_EQ(s.sine[3].offset, 0x55555580u);
        // The damping cut-offs stay at 12295.2 Hz and 155 Hz.
        const double pi = 3.14159265358979323846;
        EXPECT_NEAR(r.in().lpCoef, 1.0 - std::exp(-2.0 * pi * 12295.2 / rate), 2e-6);
        EXPECT_NEAR(r.in().hpCoef, 1.0 - std::exp(-2.0 * pi * 155.0 / rate), 2e-7);
    }
}

// An impulse on one lane reaches the output first through loop 3's tap, then
// again one input all-pass later, the right lane's all-pass being shorter; the
// other lane stays exactly silent.
TEST(AlgoPlate, ImpulseOnOneLaneFirstEchoesAndLaneIsolation)
{
    const float dk = 0.5f;
    float a = 1.0f * (dk * -0.7f + 1.0f);
    for (int i = 0; i < 4; ++i)
        a = a * -0.65f;                     // through the four input all-passes
    const float w = a * -0.65f;             // through loop 3's all-pass into its delay
    const float expected = (w * 0.45f) * 1.4f;

    struct Case { float rate; int lane; int first; int second; };
    const Case cases[] = {
        { 48000.0f, 0, 713, 713 + 180 }, { 48000.0f, 1, 713, 713 + 145 },
        { 44100.0f, 0, 656, 656 + 166 }, { 44100.0f, 1, 656, 656 + 133 },
        { 96000.0f, 0, 1426, 1426 + 360 }, { 96000.0f, 1, 1426, 1426 + 290 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, lane " << c.lane);
        PlateRig r(kPlate, c.rate, dk, kSlot);
        const Fv1& s = r.s();
        std::vector<float> own, other;
        for (int n = 0; n <= c.second; ++n)
        {
            const float x = n == 0 ? 1.0f : 0.0f;
            r.step(c.lane == 0 ? x : 0.0f, c.lane == 0 ? 0.0f : x);
            own.push_back(c.lane == 0 ? s.outL : s.outR);
            other.push_back(c.lane == 0 ? s.outR : s.outL);
        }
        std::vector<int> hits;
        for (int n = 0; n <= c.second; ++n)
            if (own[n] != 0.0f)
                hits.push_back(n);
        ASSERT_GE(hits.size(), 2u);
        EXPECT_EQ(hits[0], c.first);
        EXPECT_EQ(own[c.first], expected);
        EXPECT_EQ(hits[1], c.second);
        for (int n = 0; n <= c.second; ++n)
            ASSERT_EQ(other[n], 0.0f) << "sample " << n;
    }
}

// The input diffusion is four all-passes in series, each 0.65, the right lane's
// shorter. Loop 3's delay records it (through loop 3's all-pass, -0.65) until
// the tank's first echoes come round, so it is compared there with a plain
// model of the chain.
TEST(AlgoPlate, InputDiffusionMatchesFourAllPassesPerLane)
{
    for (float rate : kRates)
    {
        SCOPED_TRACE(rate);
        PlateRig r(kPlate, rate, 0.0f, kSlot);
        const auto p = r.in();
        const AlgoMem* aps[4] = { &p.inAp1, &p.inAp2, &p.inAp3, &p.inAp4 };
        const AlgoConst* shorter[4] = { &p.rightAp1, &p.rightAp2, &p.rightAp3, &p.rightAp4 };
        const int window = static_cast<int>(2700.0f * r.m->ratio);

        std::vector<float> line[2][4];
        int delay[2][4];
        for (int l = 0; l < 2; ++l)
            for (int i = 0; i < 4; ++i)
            {
                delay[l][i] = static_cast<int>(aps[i]->scaledLength - (l == 0 ? 0u : shorter[i]->scaled));
                line[l][i].assign(window, 0.0f);
            }
        int mismatches[2] = {}, echoes[2] = {};
        for (int n = 0; n < window; ++n)
        {
            const float x = n == 0 ? 1.0f : 0.0f;
            r.step(x, x);
            for (int l = 0; l < 2; ++l)
            {
                float y = x;
                for (int i = 0; i < 4; ++i)
                {
                    const float d = n >= delay[l][i] ? line[l][i][n - delay[l][i]] : 0.0f;
                    const float v = y + 0.65f * d;
                    line[l][i][n] = v;
                    y = d - 0.65f * v;
                }
                const float recorded = r.s().word(l == 0 ? Lane::L : Lane::R, p.loop3Del.start);
                const float model = y * -0.65f;
                mismatches[l] += std::fabs(recorded - model) > 1e-6f || ((recorded == 0.0f) != (model == 0.0f));
                echoes[l] += model != 0.0f;
            }
        }
        for (int l = 0; l < 2; ++l)
        {
            EXPECT_EQ(mismatches[l], 0) << "lane " << l;
            EXPECT_GT(echoes[l], 10) << "lane " << l;
        }
    }
}

// The diffused input enters loops 1 and 3 on both lanes, loop 2 on the right
// lane only and loop 4 on the left lane only.
TEST(AlgoPlate, DiffusedInputEntersTheLoopsPerLane)
{
    PlateRig r(kPlate, 48000.0f, 0.0f, kSlot);
    r.step(1.0f, 1.0f);
    float a = 1.0f;
    for (int i = 0; i < 4; ++i)
        a = a * -0.65f;
    const float entered = a * -0.65f; // after the loop's all-pass
    struct Case { const AlgoMem& delay; bool left, right; };
    const auto p = r.in();
    const Case cases[] = {
        { p.loop1Del, true, true }, { p.loop2Del, false, true },
        { p.loop3Del, true, true }, { p.loop4Del, true, false },
    };
    Fv1& s = r.s();
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(testing::Message() << "loop " << j + 1);
        EXPECT_EQ(s.word(Lane::L, cases[j].delay.start), cases[j].left ? entered : 0.0f);
        EXPECT_EQ(s.word(Lane::R, cases[j].delay.start), cases[j].right ? entered : 0.0f);
    }
}

// A word at the end of a loop's all-pass is fed back into it at 0.65 and comes
// out at 1 - 0.65 * 0.65 into the loop's delay.
TEST(AlgoPlate, LoopAllPassesFeedTheirEndBack)
{
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(testing::Message() << "loop " << j + 1);
        PlateRig r(kPlate, 48000.0f, 0.5f, kSlot);
        const auto p = r.in();
        const AlgoMem* aps[4] = { &p.loop1Ap, &p.loop2Ap, &p.loop3Ap, &p.loop4Ap };
        const AlgoMem* delays[4] = { &p.loop1Del, &p.loop2Del, &p.loop3Del, &p.loop4Del };
        r.place(aps[j]->end, 1.0f, -0.5f);
        r.step(0.0f, 0.0f);
        const float back = 1.0f * 0.65f;
        EXPECT_EQ(r.s().word(Lane::L, aps[j]->start), back);
        EXPECT_EQ(r.s().word(Lane::R, aps[j]->start), -0.5f * 0.65f);
        EXPECT_EQ(r.s().word(Lane::L, delays[j]->start), back * -0.65f + 1.0f);
        EXPECT_EQ(r.s().word(Lane::R, delays[j]->start), (-0.5f * 0.65f) * -0.65f + -0.5f);
    }
}

// Each loop's delay output is high-passed, low-passed and scaled by the decay
// gain, then feeds the next loop; loop 4 feeds the pair that loop 1 hears on
// the next sample.
TEST(AlgoPlate, LoopsDampAndPassOnAroundTheRing)
{
    for (float dk : { 0.2f, 0.9f })
    {
        SCOPED_TRACE(dk);
        PlateRig r(kPlate, 48000.0f, dk, kSlot);
        const auto p = r.in();
        const AlgoMem* delays[4] = { &p.loop1Del, &p.loop2Del, &p.loop3Del, &p.loop4Del };
        const float v[2][4] = { { 0.5f, -0.25f, 0.75f, 0.125f }, { -0.375f, 0.625f, -0.5f, 0.875f } };
        for (int j = 0; j < 4; ++j)
        {
            r.place(Lane::L, delays[j]->end, v[0][j]);
            r.place(Lane::R, delays[j]->end, v[1][j]);
        }
        r.step(0.0f, 0.0f);

        const float kd = (0.85f * dk + 0.15f) * 1.02537f;
        Fv1& s = r.s();
        const AlgoMem* nextAp[3] = { &p.loop2Ap, &p.loop3Ap, &p.loop4Ap };
        for (int l = 0; l < 2; ++l)
        {
            const Lane lane = l == 0 ? Lane::L : Lane::R;
            float out[4];
            for (int j = 0; j < 4; ++j)
            {
                const float hp = v[l][j] * (1.0f - p.hpCoef);
                EXPECT_FLOAT_EQ(p.hpState[j][l], v[l][j] * p.hpCoef);
                EXPECT_FLOAT_EQ(p.lpState[j][l], hp * p.lpCoef);
                out[j] = kd * (hp * p.lpCoef);
            }
            for (int j = 0; j < 3; ++j)
                EXPECT_FLOAT_EQ(s.word(lane, nextAp[j]->start), out[j]) << "into loop " << j + 2;
            EXPECT_FLOAT_EQ(l == 0 ? p.feedbackL : p.feedbackR, out[3]);
            EXPECT_EQ(s.word(lane, p.loop1Ap.start), 0.0f); // the pair arrives one sample late
        }
    }
}

// The output sums one tap per loop delay, 1.4 * (0.45, 0.45, 0.45, 0.35).
TEST(AlgoPlate, OutputTapsReadTheLoopDelays)
{
    for (float rate : kRates)
    {
        SCOPED_TRACE(rate);
        PlateRig r(kPlate, rate, 0.5f, kSlot);
        const auto p = r.in();
        const AlgoMem* delays[4] = { &p.loop1Del, &p.loop2Del, &p.loop3Del, &p.loop4Del };
        // A ramp in every loop delay, different per loop and lane, so each tap
        // reads a value that names its region and offset.
        for (int j = 0; j < 4; ++j)
            for (uint32_t a = 1; a <= delays[j]->scaledLength; ++a)
            {
                r.place(Lane::L, delays[j]->start + a, static_cast<float>(a + 10000u * j));
                r.place(Lane::R, delays[j]->start + a, -static_cast<float>(a + 10000u * j));
            }
        r.step(0.0f, 0.0f);
        const float t1 = static_cast<float>(p.tap1.scaled);
        const float t2 = static_cast<float>(p.tap2.scaled + 10000u);
        const float t3 = static_cast<float>(p.tap3.scaled + 20000u);
        const float t4 = static_cast<float>(p.tap4.scaled + 30000u);
        const float expected = ((((0.0f + t1 * 0.45f) + t2 * 0.45f) + t3 * 0.45f) + t4 * 0.35f) * 1.4f;
        EXPECT_EQ(r.s().outL, expected);
        EXPECT_EQ(r.s().outR, -expected);
    }
}

// Each loop all-pass re-reads itself (out + 1) * ratio words behind its start,
// on the left lane's block and the right lane's own phase-offset copy, and
// writes that sample const 0 words in.
TEST(AlgoPlate, SweptReadsFollowTheirOscillatorBlocks)
{
    for (float rate : kRates)
    {
        SCOPED_TRACE(rate);
        PlateRig r(kPlate, rate, 0.5f, kSlot);
        const auto p = r.in();
        Fv1& s = r.s();
        const AlgoMem* aps[4] = { &p.loop1Ap, &p.loop2Ap, &p.loop3Ap, &p.loop4Ap };
        const int blockL[4] = { 0, 0, 1, 1 };
        for (int j = 0; j < 4; ++j)
            for (uint32_t a = 1; a <= aps[j]->scaledLength; ++a)
            {
                r.place(Lane::L, aps[j]->start + a, static_cast<float>(a));
                r.place(Lane::R, aps[j]->start + a, static_cast<float>(a));
            }
        const float outs[4] = { 10.25f, 20.5f, 30.75f, 40.125f };
        for (int b = 0; b < 4; ++b)
            s.sine[b].out = outs[b];
        r.step(0.0f, 0.0f);
        for (int j = 0; j < 4; ++j)
        {
            SCOPED_TRACE(testing::Message() << "loop " << j + 1);
            // Word i holds i after the clock, so the interpolated read returns its own position.
            const float posL = (outs[blockL[j]] + 1.0f) * s.ratio;
            const float posR = (outs[blockL[j] + 2] + 1.0f) * s.ratio;
            EXPECT_NEAR(s.word(Lane::L, aps[j]->start + p.sweepBack.scaled), posL, 1e-3f);
            EXPECT_NEAR(s.word(Lane::R, aps[j]->start + p.sweepBack.scaled), posR, 1e-3f);
        }
    }
}

// Noise on one lane for a second, then two seconds of silence: the other lane's
// output and registers stay exactly 0. The same noise on both lanes gives two
// different outputs.
TEST(AlgoPlate, LanesStaySeparateUnderNoise)
{
    for (float rate : kRates)
    {
        for (int lane = 0; lane < 2; ++lane)
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, lane " << lane);
            PlateRig r(kPlate, rate, 0.9f, kSlot);
            const Fv1& s = r.s();
            Noise noise;
            const int n = static_cast<int>(rate) * 3;
            bool quiet = true;
            for (int i = 0; i < n && quiet; ++i)
            {
                const float x = i < static_cast<int>(rate) ? noise.next() : 0.0f;
                r.step(lane == 0 ? x : 0.0f, lane == 0 ? 0.0f : x);
                quiet = (lane == 0 ? s.outR : s.outL) == 0.0f;
            }
            EXPECT_TRUE(quiet);
            const int o = 1 - lane;
            for (int j = 0; j < 4; ++j)
            {
                EXPECT_EQ(r.in().lpState[j][o], 0.0f);
                EXPECT_EQ(r.in().hpState[j][o], 0.0f);
                EXPECT_NE(r.in().lpState[j][lane], 0.0f);
            }
            EXPECT_EQ(o == 0 ? r.in().feedbackL : r.in().feedbackR, 0.0f);
        }
    }

    PlateRig r(kPlate, 48000.0f, 0.5f, kSlot);
    Noise noise;
    int differing = 0;
    for (int i = 0; i < 48000; ++i)
    {
        const float x = noise.next();
        r.step(x, x);
        differing += r.s().outL != r.s().outR;
    }
    EXPECT_GT(differing, 40000);
}

TEST(AlgoPlate, SilenceGivesExactZerosThroughTheEngine)
{
    for (float rate : kRates)
    {
        SCOPED_TRACE(rate);
        TestEngine e(rate, 1, 1, 1, 1);
        e.setTargets(0.9f, 1.0f, 1.0f, 1.0f);
        for (int i = 0; i < 20000; ++i)
        {
            e.run(1);
            ASSERT_EQ(e.m->outL, 0.0f) << "frame " << i;
            ASSERT_EQ(e.m->outR, 0.0f) << "frame " << i;
            for (const Fv1& s : e.m->fv1)
            {
                ASSERT_EQ(s.outL, 0.0f);
                ASSERT_EQ(s.outR, 0.0f);
            }
        }
        EXPECT_EQ(e.m->currentAlgo[0].load(), 1);
    }
}

// A second of full-scale noise, then four seconds of silence: the output stays
// finite and bounded, and the tail dies away.
TEST(AlgoPlate, NoiseThenSilenceStaysFiniteAndDecays)
{
    for (float rate : kRates)
    {
        for (float dk : { 0.0f, 0.5f, 0.9f })
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, decay " << dk);
            PlateRig r(kPlate, rate, dk, kSlot);
            const Fv1& s = r.s();
            Noise noise;
            const int second = static_cast<int>(rate);
            float peakNoise = 0.0f, peakLast = 0.0f;
            bool finite = true;
            for (int i = 0; i < 5 * second; ++i)
            {
                r.step(i < second ? noise.next() : 0.0f, i < second ? noise.next() : 0.0f);
                finite = finite && std::isfinite(s.outL) && std::isfinite(s.outR);
                const float peak = std::max(std::fabs(s.outL), std::fabs(s.outR));
                if (i < second)
                    peakNoise = std::max(peakNoise, peak);
                else if (i >= 4 * second)
                    peakLast = std::max(peakLast, peak);
            }
            EXPECT_TRUE(finite);
            EXPECT_GT(peakNoise, 0.05f);
            EXPECT_LT(peakNoise, 4.0f);
            EXPECT_LT(peakLast, peakNoise * 0.5f);
        }
    }
}

// init rewrites the damping but keeps the feedback pair: a corner switched back
// to the plate starts loop 1 from the pair it held when it last ran.
TEST(AlgoPlate, InitKeepsTheFeedbackPairAndClearsTheDamping)
{
    PlateRig r(kPlate, 48000.0f, 0.9f, kSlot);
    Noise noise;
    for (int i = 0; i < 20000; ++i)
        r.step(noise.next(), noise.next());
    const float fbL = r.in().feedbackL, fbR = r.in().feedbackR;
    ASSERT_NE(fbL, 0.0f);
    ASSERT_NE(fbR, 0.0f);

    r.clearMemory(); // as the engine does after a switch
    r.algo.init(r.m.get(), r.m->fv1, kSlot);
    EXPECT_EQ(r.in().feedbackL, fbL);
    EXPECT_EQ(r.in().feedbackR, fbR);
    for (int j = 0; j < 4; ++j)
        for (int l = 0; l < 2; ++l)
        {
            EXPECT_EQ(r.in().lpState[j][l], 0.0f);
            EXPECT_EQ(r.in().hpState[j][l], 0.0f);
        }

    r.step(0.0f, 0.0f);
    EXPECT_EQ(r.s().word(Lane::L, r.in().loop1Ap.start), fbL);
    EXPECT_EQ(r.s().word(Lane::R, r.in().loop1Ap.start), fbR);
}

// The engine clears the registers only after a non-finite output: nothing of
// the runaway may come back.
TEST(AlgoPlate, ClearedRegistersRecoverFromNonFiniteState)
{
    PlateRig r(kPlate, 48000.0f, 0.5f, kSlot);
    const float nan = std::nanf("");
    r.in().feedbackL = nan;
    r.in().feedbackR = nan;
    r.in().lpState[1][0] = nan;
    r.in().hpState[3][1] = nan;
    for (int i = 0; i < 1000; ++i)
        r.step(0.0f, 0.0f);
    ASSERT_FALSE(std::isfinite(r.s().outL) && std::isfinite(r.s().outR));

    r.algo.clearRegisters();
    r.clearMemory();
    r.algo.init(r.m.get(), r.m->fv1, kSlot);
    for (int i = 0; i < 10000; ++i)
    {
        r.step(0.0f, 0.0f);
        ASSERT_EQ(r.s().outL, 0.0f);
        ASSERT_EQ(r.s().outR, 0.0f);
    }
}
