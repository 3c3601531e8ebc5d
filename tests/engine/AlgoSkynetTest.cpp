/*
 * Unit tests for the SKYNET1 and SKYNET2 reverb algorithms, run through the AlgoRig and TestEngine
 * helpers from TestSupport.h. The first tests check set-up: memory layout, scaled constants, sine
 * oscillator settings and filter coefficients at several sample rates. The middle tests place
 * words at chosen delay addresses, run one sample, and compare the words written elsewhere and the
 * outputs against gains traced by hand. The last tests run long noise and silence signals to check
 * lane separation, exact silence, boundedness and decay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TestSupport.h"

using namespace fv1;

namespace
{
// Algorithm selectors passed as the first argument of every Rig and TestEngine below.
constexpr int kSkynet1 = 4;
constexpr int kSkynet2 = 5;
// Used to build the expected one-pole coefficients 1 - exp(-kTau * f / rate).
constexpr double kTau = 6.283185307179586;

using Rig = AlgoRig<>;

// Relative error |got - want| / |want|, e.g. got 1.01 and want 1.0 gives 0.01; want must be
// nonzero or the result is inf or NaN and every EXPECT_LT on it fails.
float relErr(float got, double want) { return static_cast<float>(std::fabs((got - want) / want)); }
} // namespace

// ---- layout and set-up ------------------------------------------------------

TEST(AlgoSkynet, LayoutAtReferenceRatesAndDoubleRate)
{
    // One memory region's index and its expected first and last word addresses.
    struct Region { int index; uint32_t start, end; };
    // Per algorithm and rate: total words, region count, two sample regions and the scaled
    // constants. The second region always ends on the last word (memWords - 1), and the constants
    // grow with the rate, e.g. 25 at 48 kHz becomes 50 at 96 kHz.
    const struct
    {
        int algo;
        float rate;
        uint32_t memWords, numMems;
        Region r1, r2;
        std::vector<uint32_t> consts;
    } cases[] = {
        { kSkynet1, 48000.0f, 46720, 8, { 5, 8827, 25672 }, { 7, 33193, 46719 }, { 25, 31, 38, 44, 138 } },
        { kSkynet1, 44100.0f, 42931, 8, { 5, 8114, 23591 }, { 7, 30502, 42930 }, { 23, 29, 35, 41, 127 } },
        { kSkynet1, 96000.0f, 93432, 8, { 0, 0, 358 }, { 7, 66379, 93431 }, { 50, 62, 76, 88, 276 } },
        { kSkynet2, 48000.0f, 40983, 20, { 12, 18564, 18709 }, { 19, 34473, 40982 }, { 4212, 3065, 1807, 35, 41, 48, 54 } },
        { kSkynet2, 44100.0f, 37666, 20, { 12, 17062, 17196 }, { 19, 31684, 37665 }, { 3870, 2816, 1661, 33, 38, 45, 50 } },
        { kSkynet2, 96000.0f, 81946, 20, { 12, 37116, 37406 }, { 19, 68927, 81945 }, { 8424, 6130, 3614, 70, 82, 96, 108 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "algo " << c.algo << " at " << c.rate);
        // The third argument is DECAY as a fraction, 0.5 meaning DECAY 50.
        Rig r(c.algo, c.rate, 0.5f);
        EXPECT_EQ(r.algo.memWords, c.memWords);
        // ASSERT rather than EXPECT, so region() is not called with an index past numMems.
        ASSERT_EQ(r.algo.numMems, c.numMems);
        for (const Region& g : { c.r1, c.r2 })
        {
            EXPECT_EQ(r.region(g.index).start, g.start) << "region " << g.index;
            EXPECT_EQ(r.region(g.index).end, g.end) << "region " << g.index;
        }
        // Stops before consts[i] is read past numConsts.
        ASSERT_EQ(r.algo.numConsts, c.consts.size());
        for (size_t i = 0; i < c.consts.size(); ++i)
            EXPECT_EQ(r.algo.consts[i]->scaled, c.consts[i]) << "const " << i;
    }
}

TEST(AlgoSkynet, SineSetupFollowsRatioAndKeepsPhases)
{
    // inc0 and inc1 are the increments of blocks 0 and 1, d0 and d1 the depths behind scale.
    // Doubling the rate halves the increment with truncation, e.g. 97531 at 48 kHz gives 48765 at
    // 96 kHz.
    const struct { int algo; float rate; uint32_t inc0, inc1; float d0, d1; } cases[] = {
        { kSkynet1, 48000.0f, 178062, 142270, 83.0f, 98.0f },
        { kSkynet1, 96000.0f, 89031, 71135, 83.0f, 98.0f },
        { kSkynet2, 48000.0f, 43844, 97531, 101.0f, 97.0f },
        { kSkynet2, 96000.0f, 21922, 48765, 101.0f, 97.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "algo " << c.algo << " at " << c.rate);
        Rig r(c.algo, c.rate, 0.5f, 2);
        const float ratio = c.rate / 48000.0f;
        for (int b = 0; b < 4; ++b)
        {
            // Seeds distinct phases and outputs, then runs init again, to show init rewrites inc,
            // scale and offset but keeps phase and out.
            r.s().sine[b].phase = 0x12345678u * static_cast<uint32_t>(b + 1);
            r.s().sine[b].out = 3.0f;
        }
        r.algo.init(r.m.get(), r.m->fv1, 2);
        const Fv1& s = r.s();
        EXPECT_EQ(s.sine[0].inc, c.inc0);
        EXPECT_EQ(s.sine[2].inc, c.inc0);
        EXPECT_EQ(s.sine[1].inc, c.inc1);
        EXPECT_EQ(s.sine[3].inc, c.inc1);
        // Exact float equality holds only because the expected value is built in the same order:
        // depth times rate ratio, then times 1/65536.
        EXPECT_EQ(s.sine[0].scale, (c.d0 * ratio) * (1.0f / 65536.0f));
        EXPECT_EQ(s.sine[2].scale, s.sine[0].scale);
        EXPECT_EQ(s.sine[1].scale, (c.d1 * ratio) * (1.0f / 65536.0f));
        EXPECT_EQ(s.sine[3].scale, s.sine[1].scale);
        // Blocks 2 and 3 copy the increment and scale of blocks 0 and 1 and differ only by a fixed
        // phase offset.
        EXPECT_EQ(s.sine[0].offset, 0u);
        EXPECT_EQ(s.sine[2].offset, 0x2AAAAAAAu);
        EXPECT_EQ(s.sine[1].offset, 0u);
        EXPECT_EQ(s.sine[3].offset, 0x55555580u);
        for (int b = 0; b < 4; ++b)
        {
            EXPECT_EQ(s.sine[b].phase, 0x12345678u * static_cast<uint32_t>(b + 1)) << "block " << b;
            EXPECT_EQ(s.sine[b].out, 3.0f) << "block " << b;
        }

        // One oscillator step per sample.
        for (int i = 0; i < 3; ++i)
            r.step(0.0f, 0.0f);
        // Phase advances by inc once per step in uint32 arithmetic, so the expected sum wraps
        // modulo 2^32 just as the oscillator does.
        EXPECT_EQ(s.sine[0].phase, 0x12345678u + 3u * c.inc0);
        EXPECT_EQ(s.sine[3].phase, 0x12345678u * 4u + 3u * c.inc1);
    }
}

TEST(AlgoSkynet2, FilterCoefficientsFollowRateAndInitClearsRegisters)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        SCOPED_TRACE(rate);
        Rig r(kSkynet2, rate, 0.5f);
        const auto a = inside(r.as<AlgoSkynet2>());
        // At 48 kHz this is 1 - exp(-0.3487), about 0.294.
        EXPECT_LT(relErr(a.lpCoef, 1.0 - std::exp(-kTau * 2664.0 / rate)), 2e-6f);
        EXPECT_LT(relErr(a.lowCoef, 1.0 - std::exp(-kTau * 100.0 / rate)), 2e-5f); // a small difference from 1

        // All filter state is set to 1 so that a missed clear shows as a nonzero sum.
        for (int k = 0; k < 4; ++k)
            a.lpState[k][0] = a.lpState[k][1] = a.lowState[k][0] = a.lowState[k][1] = 1.0f;
        // init with argument 0 must zero both filters' states in all four sections.
        a.algo.init(r.m.get(), r.m->fv1, 0);
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 2; ++l)
                EXPECT_EQ(a.lpState[k][l] + a.lowState[k][l], 0.0f);

        // clearRegisters is checked on its own at two corners of the state arrays.
        a.lpState[3][1] = a.lowState[0][0] = 1.0f;
        a.algo.clearRegisters();
        EXPECT_EQ(a.lpState[3][1], 0.0f);
        EXPECT_EQ(a.lowState[0][0], 0.0f);
    }
}

// ---- signal paths, probed in memory ------------------------------------------

// An impulse through the diffusers into the tank on the first sample: the
// input gain and the tank gain follow DECAY, and the two halves' direct
// paths cancel in the output until the tank's all-passes return something.
TEST(AlgoSkynet1, FirstSampleGainsAtDecayEnds)
{
    // kin is the input gain and kd the tank gain at DECAY 0 and 100; kd at DECAY 100 is 1.157.
    const struct { float dk; double kin, kd; } cases[] = {
        { 0.0f, 1.0, 0.3625 * 1.157 },
        { 1.0f, 0.08, 1.157 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dk);
        Rig r(kSkynet1, 48000.0f, c.dk);
        const auto a = inside(r.as<AlgoSkynet1>());
        // The right impulse is -0.5, so every right-lane word is -0.5 times the left one.
        r.step(1.0f, -0.5f);
        // Four input all-passes, each passing the fresh sample on its 0.6 direct path: at DECAY 0,
        // 1 x 0.6^4 = 0.1296, and the half A word is 0.1296 x 0.6 x 0.3625 x 1.157, about 0.0326.
        const double diffused = c.kin * 0.6 * 0.6 * 0.6 * 0.6;
        EXPECT_LT(relErr(r.word(Lane::L, a.halfADel.start), diffused * 0.6 * c.kd), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, a.halfADel.start), -0.5 * diffused * 0.6 * c.kd), 1e-6f);
        // Half B's first word has the opposite sign of half A's.
        EXPECT_LT(relErr(r.word(Lane::L, a.halfBDel.start), -diffused * 0.6 * c.kd), 1e-6f);
        EXPECT_EQ(r.s().outL, 0.0f);
        EXPECT_EQ(r.s().outR, 0.0f);
    }
}

TEST(AlgoSkynet1, OutputStaysSilentUntilTheTankAllPassReturns)
{
    for (float rate : { 44100.0f, 48000.0f })
    {
        SCOPED_TRACE(rate);
        Rig r(kSkynet1, rate, 0.5f);
        // The impulse goes in on sample 0, so samples 1 to first - 1 must be exactly silent and
        // sample first is the first one heard.
        const uint32_t first = inside(r.as<AlgoSkynet1>()).halfAAp.scaledLength; // 5549 and 6039 samples
        r.step(1.0f, 1.0f);
        uint32_t n = 1;
        for (; n < first; ++n)
        {
            r.step(0.0f, 0.0f);
            ASSERT_EQ(r.s().outL, 0.0f) << n;
            ASSERT_EQ(r.s().outR, 0.0f) << n;
        }
        r.step(0.0f, 0.0f);
        EXPECT_NE(r.s().outL, 0.0f);
        EXPECT_NE(r.s().outR, 0.0f);
    }
}

// Each half reads the other half's delay end with 0.85 and feeds only its own delay.
TEST(AlgoSkynet1, FigureEightCrossReads)
{
    // Placing words directly at a delay end skips the input gain, so only the tank gain enters the
    // expectation.
    const double kd = 1.157; // at DECAY 100
    for (bool fromB : { true, false })
    {
        SCOPED_TRACE(fromB ? "B into A" : "A into B");
        Rig r(kSkynet1, 48000.0f, 1.0f);
        const auto a = inside(r.as<AlgoSkynet1>());
        // other is the same delay as from; since nothing else feeds it on this sample, its start
        // word must stay zero.
        AlgoMem& from = fromB ? a.halfBDel : a.halfADel;
        AlgoMem& to = fromB ? a.halfADel : a.halfBDel;
        AlgoMem& other = fromB ? a.halfBDel : a.halfADel;
        r.place(Lane::L, from.end, 1.0f);
        // The right lane gets -2 so a lane mix-up would show as a wrong sign and size.
        r.place(Lane::R, from.end, -2.0f);
        r.step(0.0f, 0.0f);
        const double sign = fromB ? 1.0 : -1.0; // through the all-pass's +0.6 or -0.6 direct path
        EXPECT_LT(relErr(r.word(Lane::L, to.start), sign * 0.85 * 0.6 * kd), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, to.start), -2.0 * sign * 0.85 * 0.6 * kd), 1e-6f);
        EXPECT_EQ(r.word(Lane::L, other.start), 0.0f);
        // The output is twice what both halves wrote.
        EXPECT_EQ(r.s().outL, (r.word(Lane::L, to.start) + r.word(Lane::L, other.start)) * 2.0f);
        EXPECT_EQ(r.s().outR, (r.word(Lane::R, to.start) + r.word(Lane::R, other.start)) * 2.0f);
    }
}

// An impulse into section 0 on the first sample reaches the output through
// the fresh-word tap of ringDelay[1]: kin, kd, both all-passes and both filters.
TEST(AlgoSkynet2, FirstSampleGainsAtDecayEnds)
{
    // kd here is a DECAY-dependent gain times the fixed 0.926; at DECAY 0 it is 0.785 and at DECAY
    // 100 it is 1.1.
    const struct { float dk; double kin, kd; } cases[] = {
        { 0.0f, 1.0, 0.785 * 0.926 },
        { 1.0f, 0.35, 1.1 * 0.926 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dk);
        Rig r(kSkynet2, 48000.0f, c.dk);
        const auto a = inside(r.as<AlgoSkynet2>());
        r.step(1.0f, -0.5f);
        const double lp = 1.0 - std::exp(-kTau * 2664.0 / 48000.0);
        const double low = 1.0 - std::exp(-kTau * 100.0 / 48000.0);
        // 0.0625 is 0.5^4 from the four input all-passes' direct paths and 0.3 the tank step. At
        // DECAY 100: 0.35 x 0.0625 x 0.3 x 1.0186 x 0.2944 x 0.9935, about 0.00196.
        const double w = c.kin * 0.0625 * 0.3 * c.kd * lp * (1.0 - 0.5 * low);
        EXPECT_LT(relErr(r.word(Lane::L, a.ringDelay[1].start), w), 1e-5f);
        EXPECT_LT(relErr(r.word(Lane::R, a.ringDelay[1].start), -0.5 * w), 1e-5f);
        // Nothing reaches ringDelay[2] on the first sample.
        EXPECT_EQ(r.word(Lane::L, a.ringDelay[2].start), 0.0f);
        // The two output taps multiply by 0.8 and 1.25, so the output equals w within rounding;
        // relErr absorbs the float product.
        EXPECT_LT(relErr(r.s().outL, w), 1e-5f);
        EXPECT_LT(relErr(r.s().outR, -0.5 * w), 1e-5f);
    }
}

// Section k reads ringDelay[k]'s end and writes only ringDelay[k + 1]'s start.
// The fresh words of ringDelay[1] and [2] are output taps (0.8, then 1.25).
TEST(AlgoSkynet2, RingRunsSectionToSection)
{
    const double lp = 1.0 - std::exp(-kTau * 2664.0 / 48000.0);
    const double low = 1.0 - std::exp(-kTau * 100.0 / 48000.0);
    // Gain from one delay end to the next delay's start at DECAY 100: the 0.3 step, kd and both
    // filters.
    const double g = 0.3 * (1.1 * 0.926) * lp * (1.0 - 0.5 * low);
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        Rig r(kSkynet2, 48000.0f, 1.0f);
        const auto a = inside(r.as<AlgoSkynet2>());
        r.place(Lane::L, a.ringDelay[k].end, 1.0f);
        r.place(Lane::R, a.ringDelay[k].end, 2.0f);
        r.step(0.0f, 0.0f);
        // Section 3 wraps round to write ringDelay[0].
        const int next = (k + 1) % 4;
        for (int d = 0; d < 4; ++d)
        {
            if (d == next)
            {
                EXPECT_LT(relErr(r.word(Lane::L, a.ringDelay[d].start), g), 1e-5f);
                EXPECT_LT(relErr(r.word(Lane::R, a.ringDelay[d].start), 2.0 * g), 1e-5f);
            }
            else
            {
                EXPECT_EQ(r.word(Lane::L, a.ringDelay[d].start), 0.0f) << d;
                EXPECT_EQ(r.word(Lane::R, a.ringDelay[d].start), 0.0f) << d;
            }
        }
        // Only words written into ringDelay[1] or [2] are read back as output on the same sample;
        // section 3's write to ringDelay[0] and section 0's to ringDelay[1]... are checked by this
        // flag.
        const bool heard = next == 1 || next == 2;
        // The expression repeats the 0.8 then 1.25 multiplication order so exact equality holds.
        EXPECT_EQ(r.s().outL, heard ? (r.word(Lane::L, a.ringDelay[next].start) * 0.8f) * 1.25f : 0.0f);
        EXPECT_EQ(r.s().outR, heard ? (r.word(Lane::R, a.ringDelay[next].start) * 0.8f) * 1.25f : 0.0f);
    }
}

// Each section's two all-passes feed their end back (the swept one at 0.5,
// the plain one at 0.6) and pass it on at 1 - k * k; the swept one's output
// then passes the plain one's direct path (-0.6). Both go on through the
// decay gain and the filters into the delay to the next section.
TEST(AlgoSkynet2, SectionAllPassesFeedTheirEndBack)
{
    const double lp = 1.0 - std::exp(-kTau * 2664.0 / 48000.0);
    const double low = 1.0 - std::exp(-kTau * 100.0 / 48000.0);
    const double after = (1.1 * 0.926) * lp * (1.0 - 0.5 * low); // at DECAY 100
    for (bool swept : { true, false })
        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(testing::Message() << (swept ? "swept" : "plain") << " all-pass of section " << k);
            Rig r(kSkynet2, 48000.0f, 1.0f);
            const auto a = inside(r.as<AlgoSkynet2>());
            // The swept all-pass reads from sweptTail and writes to sweptHead; the plain one reads
            // and writes the same ap region.
            const AlgoMem& read = swept ? a.sweptTail[k] : a.ap[k];
            const AlgoMem& written = swept ? a.sweptHead[k] : a.ap[k];
            // Places 1 in the left lane and 2 in the right at the same address.
            r.place(read.end, 1.0f, 2.0f);
            r.step(0.0f, 0.0f);
            const float back = swept ? 0.5f : 0.6f;
            // Exact, since the feedback coefficient times 1 has no rounding.
            EXPECT_EQ(r.word(Lane::L, written.start), back);
            EXPECT_EQ(r.word(Lane::R, written.start), 2.0f * back);
            // The word passes at 1 - k * k: 0.75 for the swept one, then the -0.6 direct path, or
            // 0.64 for the plain one. Plain at DECAY 100 gives 0.64 x 0.2979, about 0.191.
            const double want = swept ? (1.0 - 0.25) * -0.6 * after : (1.0 - 0.36) * after;
            const AlgoMem& next = a.ringDelay[(k + 1) % 4];
            EXPECT_LT(relErr(r.word(Lane::L, next.start), want), 1e-5f);
            EXPECT_LT(relErr(r.word(Lane::R, next.start), 2.0 * want), 1e-5f);
        }
}

TEST(AlgoSkynet2, OutputTapsInsideTheRingDelays)
{
    // The offsets match SKYNET2's first three scaled constants at 48 kHz in the layout test.
    const struct { int delay; uint32_t offset; float k; } cases[] = {
        { 3, 4212, 1.5f }, { 1, 3065, 1.1f }, { 0, 1807, 1.1f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.delay);
        Rig r(kSkynet2, 48000.0f, 0.5f);
        const uint32_t addr = inside(r.as<AlgoSkynet2>()).ringDelay[c.delay].start + c.offset;
        r.place(Lane::L, addr, 1.0f);
        r.place(Lane::R, addr, -0.5f);
        r.step(0.0f, 0.0f);
        // The tap gain k times the final 1.25, both lanes multiplied in the same order as the
        // expectation.
        EXPECT_EQ(r.s().outL, (1.0f * c.k) * 1.25f);
        EXPECT_EQ(r.s().outR, (-0.5f * c.k) * 1.25f);
    }
}

// The right lane's input all-passes read shorter by the right-lane constants:
// the same word placed at each lane's read address gives equal lanes. The
// word is fed back into its all-pass (SKYNET1 +0.6, SKYNET2 -0.5), comes out
// at 1 - k * k and passes the rest of the diffusers' direct paths and the
// first tank step (as in the first-sample tests) at DECAY 50.
TEST(AlgoSkynet, InputAllPassesFeedTheirEndBackRightLaneShorter)
{
    // The tank gain moves with DECAY: SKYNET1 from 0.3625 to 1.0 and SKYNET2 from 0.785 to 1.1, so
    // at DECAY 50 kd1 is 0.68125 x 1.157 and kd2 is 0.9425 x 0.926.
    const double kd1 = (0.6375 * 0.5 + 0.3625) * 1.157;
    const double kd2 = ((0.5 * 0.5 + 0.5) * 0.63 + 0.47) * 0.926;
    const double lp = 1.0 - std::exp(-kTau * 2664.0 / 48000.0);
    const double low = 1.0 - std::exp(-kTau * 100.0 / 48000.0);
    // The right-lane shortenings equal the first four scaled constants of each algorithm at 48 kHz
    // in the layout test.
    const struct { int algo; uint32_t shortening[4]; double k, tank; } cases[] = {
        { kSkynet1, { 25, 31, 38, 44 }, -0.6, 0.6 * kd1 },
        { kSkynet2, { 35, 41, 48, 54 }, 0.5, 0.3 * kd2 * lp * (1.0 - 0.5 * low) },
    };
    for (const auto& c : cases)
        for (int j = 0; j < 4; ++j)
        {
            SCOPED_TRACE(testing::Message() << "algo " << c.algo << " all-pass " << j);
            Rig r(c.algo, 48000.0f, 0.5f);
            r.place(Lane::L, r.region(j).end, 1.0f);
            // The right lane's read address is shortened, so placing the word there must give the
            // same result as the left lane.
            r.place(Lane::R, r.region(j).end - c.shortening[j], 1.0f);
            r.step(0.0f, 0.0f);
            // The fed-back word is -k times 1: +0.6 for SKYNET1, -0.5 for SKYNET2.
            EXPECT_EQ(r.word(Lane::L, r.region(j).start), static_cast<float>(-c.k));
            const uint32_t probe = c.algo == kSkynet1 ? inside(r.as<AlgoSkynet1>()).halfADel.start : inside(r.as<AlgoSkynet2>()).ringDelay[1].start;
            // After all-pass j the word passes the remaining 3 - j direct paths; e.g. SKYNET2, j =
            // 0: 0.75 x 0.125 x tank.
            EXPECT_LT(relErr(r.word(Lane::L, probe), (1.0 - c.k * c.k) * std::pow(c.k, 3 - j) * c.tank), 1e-5f);
            EXPECT_EQ(r.word(Lane::L, probe), r.word(Lane::R, probe));
        }
}

// The swept reads: position = sine output x the state's ratio (no offset),
// left lane on block 0 or 1, right lane on its copy 2 or 3, interpolated,
// and written where the delay continues.
TEST(AlgoSkynet, SweptReadsUseSineTimesRatio)
{
    // A swept read's base address, the address its result is written to, and the left lane's sine
    // block.
    struct Transfer { uint32_t from, to; int block; };
    const float outs[4] = { 5.25f, 9.75f, 7.5f, 3.5f }; // distinct per block
    for (int algo : { kSkynet1, kSkynet2 })
        for (float rate : { 48000.0f, 96000.0f })
        {
            SCOPED_TRACE(testing::Message() << "algo " << algo << " at " << rate);
            Rig r(algo, rate, 0.5f);
            std::vector<Transfer> transfers;
            if (algo == kSkynet1)
            {
                const auto a = inside(r.as<AlgoSkynet1>());
                // SKYNET1 reads around each half's delay start and writes sweepBack words further
                // on.
                const uint32_t back = a.sweepBack.scaled;
                transfers = { { a.halfADel.start, a.halfADel.start + back, 0 },
                              { a.halfBDel.start, a.halfBDel.start + back, 1 } };
            }
            else
            {
                const auto a = inside(r.as<AlgoSkynet2>());
                for (int k = 0; k < 4; ++k)
                    transfers.push_back({ a.sweptHead[k].start + 1, a.sweptTail[k].start, k < 2 ? 0 : 1 });
            }
            const float ratio = rate / 48000.0f;
            for (int b = 0; b < 4; ++b)
                r.s().sine[b].out = outs[b];
            for (const Transfer& t : transfers)
                for (Lane l : { Lane::L, Lane::R })
                {
                    // The right lane follows block + 2, the phase-offset copy.
                    const float pos = outs[t.block + (l == Lane::R ? 2 : 0)] * ratio;
                    const uint32_t i = static_cast<uint32_t>(pos);
                    // Puts 1 and 3 at the two neighbours of the position. At 48 kHz, block 0:
                    // position 5.25, words at from + 5 and from + 6, giving 1 + 2 x 0.25 = 1.5.
                    r.place(l, t.from + i, 1.0f);
                    r.place(l, t.from + i + 1, 3.0f);
                }
            r.step(0.0f, 0.0f);
            // 1 and 3 weighted by the fraction of the position, a quarter or a half here.
            auto expected = [&](int block) {
                const float pos = outs[block] * ratio;
                return 1.0f + 2.0f * (pos - std::floor(pos));
            };
            for (const Transfer& t : transfers)
            {
                EXPECT_EQ(r.word(Lane::L, t.to), expected(t.block)) << "block " << t.block;
                EXPECT_EQ(r.word(Lane::R, t.to), expected(t.block + 2)) << "block " << t.block + 2;
            }
        }
}

// ---- whole-signal behaviour ---------------------------------------------------

TEST(AlgoSkynet, LanesStayApart)
{
    for (int algo : { kSkynet1, kSkynet2 })
        for (bool left : { true, false })
        {
            SCOPED_TRACE(testing::Message() << "algo " << algo << (left ? " left in" : " right in"));
            // One lane is driven with noise for 4000 samples and the other output must stay
            // exactly zero for all 40000; driven > 0.01 shows the noise went through.
            Rig r(algo, 48000.0f, 0.9f, 3);
            Noise noise { 7u, 0.5f };
            float driven = 0.0f;
            for (int n = 0; n < 40000; ++n)
            {
                const float x = n < 4000 ? noise.next() : 0.0f;
                r.step(left ? x : 0.0f, left ? 0.0f : x);
                ASSERT_EQ(left ? r.s().outR : r.s().outL, 0.0f) << n;
                driven = std::max(driven, std::fabs(left ? r.s().outL : r.s().outR));
            }
            EXPECT_GT(driven, 0.01f);
        }
}

TEST(AlgoSkynet, SilenceInGivesExactZerosInEveryCorner)
{
    for (int algo : { kSkynet1, kSkynet2 })
        for (float rate : { 44100.0f, 96000.0f })
        {
            SCOPED_TRACE(testing::Message() << "algo " << algo << " at " << rate);
            // All four corners run the same algorithm, with DECAY 0.9 and the other three targets
            // at 1.
            TestEngine e(rate, algo, algo, algo, algo);
            e.setTargets(0.9f, 1.0f, 1.0f, 1.0f);
            for (int n = 0; n < 20000; ++n)
            {
                e.m->doAlgo(0.0f, 0.0f);
                ASSERT_EQ(e.m->outL, 0.0f) << n;
                ASSERT_EQ(e.m->outR, 0.0f) << n;
                // Each fv1 instance's own outputs must also be exactly zero, not just the mix.
                for (const Fv1& s : e.m->fv1)
                    ASSERT_TRUE(s.outL == 0.0f && s.outR == 0.0f) << n;
            }
        }
}

// Noise, then silence, through all four corners: every output is finite and
// bounded, and the shorter settings die away.
TEST(AlgoSkynet, NoiseThenSilenceStaysBoundedInEveryCornerAndRate)
{
    for (int algo : { kSkynet1, kSkynet2 })
        for (float rate : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
            for (float dk : { 0.0f, 0.5f, 0.9f })
            {
                SCOPED_TRACE(testing::Message() << "algo " << algo << " at " << rate << " decay " << dk);
                TestEngine e(rate, algo, algo, algo, algo);
                e.setTargets(dk, 1.0f, 1.0f, 1.0f);
                // Fully wet and stepping every sample from the start, so only the tank is measured.
                e.m->smoothers[ManagerCore::kDk].current = dk;
                e.m->smoothers[ManagerCore::kMix].current = 1.0f;
                e.m->bypassRamp = 1.0f;
                for (float& st : e.m->srrStages)
                    st = 1.0f;
                Noise noise { 11u, 0.5f };
                // 0.5 s of noise, then twelve 0.1 s windows of silence; at 48 kHz that is 24000
                // noise frames and 57600 silent frames.
                const int noiseFrames = static_cast<int>(rate * 0.5f);
                const int window = static_cast<int>(rate * 0.1f);
                const int silentFrames = 12 * window;
                float peak = 0.0f;
                double firstEnergy = 0.0, lastEnergy = 0.0;
                for (int n = 0; n < noiseFrames + silentFrames; ++n)
                {
                    const bool loud = n < noiseFrames;
                    e.m->doAlgo(loud ? noise.next() : 0.0f, loud ? noise.next() : 0.0f);
                    for (const Fv1& s : e.m->fv1)
                        ASSERT_TRUE(std::isfinite(s.outL) && std::isfinite(s.outR)) << n;
                    peak = std::max({ peak, std::fabs(e.m->outL), std::fabs(e.m->outR) });
                    const double energy = double(e.m->outL) * e.m->outL + double(e.m->outR) * e.m->outR;
                    const int quiet = n - noiseFrames;
                    // firstEnergy sums the first window after the noise stops, lastEnergy the
                    // final window.
                    if (quiet >= 0 && quiet < window)
                        firstEnergy += energy;
                    if (quiet >= silentFrames - window)
                        lastEnergy += energy;
                }
                EXPECT_GT(peak, 0.01f);
                EXPECT_LT(peak, 4.0f);
                // Energy in the last window must fall below 2% of the first at DECAY 0, 20% at 0.5
                // and 60% at 0.9.
                const double fall = dk == 0.0f ? 0.02 : dk == 0.5f ? 0.2 : 0.6;
                EXPECT_LT(lastEnergy, firstEnergy * fall);
            }
}
