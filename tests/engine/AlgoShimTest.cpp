// The three pitch-transposing reverbs (SHIMUP1 = index 6, SHIMUP2 = 7,
// SHIMDOWN = 8) and the transposer read they share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "PitchRead.h"
#include "TestSupport.h"

using namespace fv1;

namespace
{
constexpr int kShimnew = 6;
constexpr int kShim2 = 7;
constexpr int kShimdown = 8;
constexpr int kSilence = 11;
constexpr int kShimIndices[] = { kShimnew, kShim2, kShimdown };

using Rig = AlgoRig<>;

// Power of x near frequency hz, summed over Hann-windowed frames of 1024
// samples (Goertzel). The frames are shorter than a transposer cycle, so the
// phase steps at each ramp wrap do not smear the line out of the band.
double powerAt(const std::vector<float>& x, double hz, double rate)
{
    const size_t frame = 1024;
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double total = 0.0;
    for (size_t f = 0; f + frame <= x.size(); f += frame)
    {
        double s1 = 0.0, s2 = 0.0;
        for (size_t i = 0; i < frame; ++i)
        {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (frame - 1));
            const double s0 = x[f + i] * hann + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        total += s1 * s1 + s2 * s2 - c * s1 * s2;
    }
    return total;
}
} // namespace

// ---- the transposer read -----------------------------------------------------

// The buffer holds a ramp, word start + n = n (left) and -n (right), so a read
// returns its own delay. The main head sits floor(256 R) + p words in; from
// p = 3840 R on, head B at p - 3840 R words is faded in with g = (p - 3840 R) / (256 R).
// Head B is interpolated with the main head's fraction, which is its own
// fraction wherever 3840 R is whole (48 and 96 kHz; within float rounding at 44.1).
TEST(PitchRda, ReadsTheRampAtTheExpectedDelay)
{
    const float rates[] = { 48000.0f, 96000.0f, 44100.0f };
    for (float rate : rates)
    {
        const float R = rate / 48000.0f;
        const float T = 3840.0f * R;
        const float W = 256.0f * R;
        const float top = 4096.0f * R;
        const float targets[] = { 0.0f, 0.25f, 1000.9f, 2000.5f, T - 0.5f, T, T + 0.5f, T + W * 0.5f + 0.25f,
                                  T + 100.9f, top - 0.25f, top };
        for (float target : targets)
        {
            TestState t(32768, R);
            for (int i = 0; i < 5; ++i)
                clock(t.s); // the buffer need not start at the pointer
            const uint32_t start = 37;
            for (uint32_t n = 0; n < 4352 * 2 + 4; ++n)
            {
                t.s.word(Lane::L, start + n) = static_cast<float>(n);
                t.s.word(Lane::R, start + n) = -static_cast<float>(n);
            }
            t.s.ramp[1].out = target / R;
            t.s.lane[0].lr = 11.0f;
            t.s.lane[1].lr = 12.0f;
            pitchRda(t.s, start, 1);

            const double p = static_cast<double>(R * t.s.ramp[1].out);
            double expected = std::floor(static_cast<double>(W)) + p;
            if (p >= T)
            {
                const double g = (p - T) / W;
                expected = expected * (1.0 - g) + (p - T) * g;
            }
            EXPECT_NEAR(t.s.lane[0].acc, expected, 0.02) << "rate " << rate << " p " << p;
            EXPECT_EQ(t.s.lane[1].acc, -t.s.lane[0].acc) << "rate " << rate << " p " << p;
            EXPECT_EQ(t.s.lane[0].lr, 11.0f);
            EXPECT_EQ(t.s.lane[1].lr, 12.0f);
        }
    }
}

// Written with x(n) = n and read through a running ramp, the read climbs by
// 2 per sample upward (an octave up) and 0.5 per sample downward (an octave
// down) outside the fade zone, and never jumps when the ramp wraps.
TEST(PitchRda, ReadSpeedFollowsTheRampAndTheWrapIsBridged)
{
    struct Case { float rate; float hz; float speed; };
    const Case cases[] = {
        { 48000.0f, 11.71875f, 2.0f }, { 48000.0f, -5.859375f, 0.5f },
        { 44100.0f, 11.71875f, 2.0f }, { 44100.0f, -5.859375f, 0.5f },
        { 96000.0f, 11.71875f, 2.0f }, { 96000.0f, -5.859375f, 0.5f },
    };
    for (const Case& c : cases)
    {
        const float R = c.rate / 48000.0f;
        TestState t(65536, R);
        t.s.ramp[0].inc = rampIncrement(c.hz, R);
        const uint32_t start = 5;
        const int warmUp = static_cast<int>(4400 * R);
        const int cycles = static_cast<int>(8192 * R * 3);
        float previous = 0.0f;
        bool previousFading = true;
        int checked = 0;
        float largestStep = 0.0f;
        for (int n = 0; n < warmUp + cycles; ++n)
        {
            clock(t.s);
            t.s.word(Lane::L, start) = static_cast<float>(n);
            t.s.word(Lane::R, start) = static_cast<float>(n);
            const bool fading = R * t.s.ramp[0].out >= 3840.0f * R;
            pitchRda(t.s, start, 0);
            const float y = t.s.lane[0].acc;
            rampTick(t.s, 0);
            if (n > warmUp)
            {
                largestStep = std::max(largestStep, std::fabs(y - previous));
                if (!fading && !previousFading)
                {
                    ASSERT_NEAR(y - previous, c.speed, 0.01) << "rate " << c.rate << " hz " << c.hz << " n " << n;
                    ++checked;
                }
            }
            previous = y;
            previousFading = fading;
        }
        EXPECT_GT(checked, cycles / 2);
        // The crossfade turns the 4096-word jump into a glide of a few words a sample.
        EXPECT_LT(largestStep, 20.0f) << "rate " << c.rate << " hz " << c.hz;
    }
}

// ---- set-up -------------------------------------------------------------------

TEST(ShimSetup, EachIndexSelectsItsOwnClassInEverySlot)
{
    TestEngine e(48000.0f);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(typeid(*e.m->algos[kShimnew][c]), typeid(AlgoShimnew));
        EXPECT_EQ(typeid(*e.m->algos[kShim2][c]), typeid(AlgoShim2));
        EXPECT_EQ(typeid(*e.m->algos[kShimdown][c]), typeid(AlgoShimdown));
    }
}

TEST(ShimSetup, RegionsConstantsAndMemoryAt48k)
{
    struct Case
    {
        int index;
        std::vector<float> lengths;
        std::vector<float> consts;
        uint32_t memWords;
    };
    const std::vector<float> tank = { 179, 443, 810, 1351, 6039, 16845, 7519, 13526, 5120 };
    const Case cases[] = {
        { kShim2, tank, { 35, 41, 48, 54, 138 }, 51841 },
        { kShimdown, tank, { 35, 41, 48, 64, 138 }, 51841 },
        { kShimnew,
          { 449, 471, 619, 801, 1463, 115, 1463, 169, 1170, 414, 1463, 640, 2799, 2485, 2673, 2859, 5120, 5120 },
          { 35, 41, 48, 54, 1807, 1946, 1498, 2784 },
          30311 },
    };
    for (const Case& c : cases)
    {
        Rig r(c.index, 48000.0f, 0.5f);
        const AbstractAlgo& a = r.algo;
        ASSERT_EQ(a.numMems, c.lengths.size()) << c.index;
        ASSERT_EQ(a.numConsts, c.consts.size()) << c.index;
        for (size_t i = 0; i < c.lengths.size(); ++i)
            EXPECT_EQ(a.mems[i]->scaledLength, static_cast<uint32_t>(c.lengths[i])) << c.index << " region " << i;
        for (size_t i = 0; i < c.consts.size(); ++i)
            EXPECT_EQ(a.consts[i]->scaled, static_cast<uint32_t>(c.consts[i])) << c.index << " const " << i;
        EXPECT_EQ(a.memWords, c.memWords) << c.index;
    }
}

// Both transposer heads reach 4352 R + 1 words past the buffer's start; the
// buffer must hold them at every rate.
TEST(ShimSetup, TransposerBuffersHoldBothHeadsAtEveryRate)
{
    for (float rate : { 22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 192000.0f })
    {
        TestEngine e(rate);
        const float R = e.m->ratio;
        const uint32_t reach = static_cast<uint32_t>(256.0f * R) + static_cast<uint32_t>(4096.0f * R) + 1u;
        const auto up = inside(e.m->shim2[0]);
        const auto down = inside(e.m->shimdown[0]);
        const auto cascade = inside(e.m->shimnew[0]);
        up.algo.init(e.m.get(), e.m->fv1, 0);
        down.algo.init(e.m.get(), e.m->fv1, 0);
        cascade.algo.init(e.m.get(), e.m->fv1, 0);
        EXPECT_LE(reach, up.pitchBuf.scaledLength) << rate;
        EXPECT_LE(reach, down.pitchBuf.scaledLength) << rate;
        EXPECT_LE(reach, cascade.pitchBufA.scaledLength) << rate;
        EXPECT_LE(reach, cascade.pitchBufB.scaledLength) << rate;
    }
}

// Upward ramps fall by 2^20 a sample at 48 kHz, downward ones rise by 2^19
// (a negative increment, truncated with its sign). SHIMUP1 puts ramp 0 half a
// cycle ahead; everything else keeps the offsets it finds.
TEST(ShimSetup, RampIncrementsAndOffsets)
{
    const uint32_t kept0 = 0x12345678u, kept1 = 0x9ABCDEF0u;
    struct Case { int index; float rate; int32_t inc0; int32_t inc1; uint32_t offset0; };
    const Case cases[] = {
        { kShim2, 48000.0f, 1 << 20, 0, kept0 },
        { kShimdown, 48000.0f, -(1 << 19), 0, kept0 },
        { kShimnew, 48000.0f, 1 << 20, 1 << 20, 0x80000000u },
        { kShim2, 96000.0f, 1 << 19, 0, kept0 },
        { kShimdown, 96000.0f, -(1 << 18), 0, kept0 },
        { kShimnew, 96000.0f, 1 << 19, 1 << 19, 0x80000000u },
    };
    for (const Case& c : cases)
    {
        TestEngine e(c.rate);
        Fv1& s = e.m->fv1[2];
        s.ramp[0].offset = kept0;
        s.ramp[1].offset = kept1;
        s.ramp[1].inc = 0;
        e.m->algos[c.index][2]->init(e.m.get(), e.m->fv1, 2);
        EXPECT_EQ(static_cast<int32_t>(s.ramp[0].inc), c.inc0) << c.index << " " << c.rate;
        EXPECT_EQ(static_cast<int32_t>(s.ramp[1].inc), c.inc1) << c.index << " " << c.rate;
        EXPECT_EQ(s.ramp[0].offset, c.offset0) << c.index << " " << c.rate;
        EXPECT_EQ(s.ramp[1].offset, kept1) << c.index << " " << c.rate;
    }
}

// Oscillator rates and depths as each algorithm sets them at 48 kHz.
TEST(ShimSetup, SineRatesAndDepths)
{
    struct Case { int index; uint32_t inc0, inc1; float depth0, depth1; };
    const Case cases[] = {
        { kShim2, 178062u, 133322u, 73.0f, 89.0f },
        { kShimdown, 176272u, 142270u, 73.0f, 87.0f },
        { kShimnew, 39638u, 24633u, 41.0f, 67.0f },
    };
    for (const Case& c : cases)
    {
        Rig r(c.index, 48000.0f, 0.5f);
        const Fv1& s = r.s();
        EXPECT_EQ(s.sine[0].inc, c.inc0) << c.index;
        EXPECT_EQ(s.sine[2].inc, c.inc0) << c.index;
        EXPECT_EQ(s.sine[1].inc, c.inc1) << c.index;
        EXPECT_EQ(s.sine[3].inc, c.inc1) << c.index;
        EXPECT_EQ(s.sine[0].scale, c.depth0 / 65536.0f) << c.index;
        EXPECT_EQ(s.sine[1].scale, c.depth1 / 65536.0f) << c.index;
    }
}

// The downward transposer's smoothing follows the engine's sample rate.
TEST(ShimSetup, ShimdownLowpassesFollowTheSampleRate)
{
    for (float rate : { 44100.0f, 48000.0f })
    {
        Rig r(kShimdown, rate, 0.5f);
        const auto a = inside(static_cast<AlgoShimdown&>(r.algo));
        const float expected = 1.0f - std::exp((5800.0f * -kTwoPi) / rate);
        EXPECT_EQ(a.lowpassA.coef, expected) << rate;
        EXPECT_EQ(a.lowpassB.coef, expected) << rate;
    }
}

TEST(ShimSetup, GainsAtTheEndsOfTheDecayRange)
{
    AlgoShimdown shimdown;
    const auto down = inside(shimdown);
    EXPECT_FLOAT_EQ(AlgoShim2TestAccess::inputGain(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(AlgoShim2TestAccess::inputGain(1.0f), 0.08f);
    EXPECT_FLOAT_EQ(AlgoShim2TestAccess::loopGain(0.0f), 0.3625f * 1.173f);
    EXPECT_FLOAT_EQ(AlgoShim2TestAccess::loopGain(1.0f), 1.173f);
    EXPECT_FLOAT_EQ(AlgoShimdownTestAccess::inputGain(1.0f), 0.08f);
    EXPECT_FLOAT_EQ(down.loopGain(0.0f), 0.3625f * 1.1686f);
    EXPECT_FLOAT_EQ(down.loopGain(1.0f), 1.1686f);
    EXPECT_FLOAT_EQ(AlgoShimnewTestAccess::inputGain(1.0f), 0.3f);
    // At full decay the ring gain is the float just below 1.
    EXPECT_EQ(floatBits(AlgoShimnewTestAccess::loopGain(1.0f)), 0x3F7FFFFFu);
    EXPECT_EQ(AlgoShimnewTestAccess::loopGain(0.0f), 0.89f * 0.99999994f);
}

// ---- gains, sample by sample ----------------------------------------------------
//
// One sample on cleared memory, with an impulse in or a word placed where the
// step reads it, and the words it writes compared with the products of the
// coefficients along the path, in double. Every coefficient of the three
// programs lies on one of these paths.

namespace
{
constexpr double kTau = 6.283185307179586;

double onePole(double hz) { return 1.0 - std::exp(-kTau * hz / 48000.0); }

float relErr(float got, double want) { return static_cast<float>(std::fabs((got - want) / want)); }

// The figure-eight tanks at the end of SHIMUP2 and SHIMDOWN.
struct TankShim
{
    int index;
    double direct;    // share of the scaled input that enters the diffusers directly
    double loopScale; // last factor of the tank gain
    float outGain;
};
constexpr TankShim kTankShims[] = { { kShim2, 0.6, 1.173, 2.5f }, { kShimdown, 0.2, 1.1686, 3.3000002f } };

template <class A>
void tankShimFirstSample(const TankShim& c)
{
    for (float dk : { 0.0f, 1.0f })
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index << ", decay " << dk);
        AlgoRig<A> r(c.index, 48000.0f, dk);
        const auto a = r.in();
        const double kin = dk * -0.92 + 1.0;
        const double kd = (0.6375 * dk + 0.3625) * c.loopScale;
        r.step(1.0f, -0.5f);

        // Fed back into the transposer: a quarter of the input through x + lowpass1860(x).
        const double fed = 0.25 * kin * (1.0 + onePole(1860.0));
        EXPECT_LT(relErr(r.word(Lane::L, a.pitchBuf.start), fed), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, a.pitchBuf.start), -0.5 * fed), 1e-6f);

        // Through the four diffusers (gain 0.6, the signs alternating) into the tank.
        const double direct = kin * c.direct;
        EXPECT_LT(relErr(r.word(Lane::L, a.inAp1.start), direct), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::L, a.inAp4.start), direct * -0.6 * -0.6 * -0.6), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, a.inAp4.start), -0.5 * direct * -0.6 * -0.6 * -0.6), 1e-6f);
        const double diffused = direct * 0.6 * 0.6 * 0.6 * 0.6;
        EXPECT_LT(relErr(r.word(Lane::L, a.halfAAp.start), diffused), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::L, a.halfADel.start), diffused * 0.6 * kd), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::L, a.halfBDel.start), -diffused * 0.6 * kd), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, a.halfBDel.start), 0.5 * diffused * 0.6 * kd), 1e-6f);
        // The two halves' direct paths cancel in the output.
        EXPECT_EQ(r.s().outL, 0.0f);
        EXPECT_EQ(r.s().outR, 0.0f);
    }
}

// A word at the end of one tank delay enters the other half through its
// all-pass (+0.6 into half A, -0.6 into half B) with the cross gain 0.85 and
// the tank gain at full decay; the output is outGain times both halves.
template <class A>
void tankShimCrossReads(const TankShim& c)
{
    for (bool fromB : { true, false })
    {
        SCOPED_TRACE(testing::Message() << "index " << c.index << (fromB ? ", B into A" : ", A into B"));
        AlgoRig<A> r(c.index, 48000.0f, 1.0f);
        const auto a = r.in();
        const AlgoMem& from = fromB ? a.halfBDel : a.halfADel;
        const AlgoMem& to = fromB ? a.halfADel : a.halfBDel;
        r.place(from.end, 1.0f, -2.0f);
        r.step(0.0f, 0.0f);
        const double want = (fromB ? 1.0 : -1.0) * 0.85 * 0.6 * c.loopScale;
        EXPECT_LT(relErr(r.word(Lane::L, to.start), want), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, to.start), -2.0 * want), 1e-6f);
        EXPECT_EQ(r.word(Lane::L, from.start), 0.0f);
        EXPECT_EQ(r.s().outL, r.word(Lane::L, to.start) * c.outGain);
        EXPECT_EQ(r.s().outR, r.word(Lane::R, to.start) * c.outGain);
    }
}

// The transposer's read (ramp 0 held at 100: the word 356 past the buffer's
// start, whole) is fed back at 0.12 through x + lowpass1860(x) and enters the
// diffusers whole; SHIMDOWN first smooths it by its two 5800 Hz low-passes.
template <class A>
void tankShimTransposerRead(int index, double smoothing)
{
    SCOPED_TRACE(index);
    AlgoRig<A> r(index, 48000.0f, 0.5f);
    const auto a = r.in();
    r.s().ramp[0].out = 100.0f;
    r.place(a.pitchBuf.start + 356u, 1.0f, -0.5f);
    r.step(0.0f, 0.0f);
    const double read = smoothing;
    EXPECT_LT(relErr(r.word(Lane::L, a.pitchBuf.start), 0.12 * read * (1.0 + onePole(1860.0))), 1e-6f);
    EXPECT_LT(relErr(r.word(Lane::R, a.pitchBuf.start), -0.5 * 0.12 * read * (1.0 + onePole(1860.0))), 1e-6f);
    EXPECT_LT(relErr(r.word(Lane::L, a.inAp1.start), read), 1e-6f);
    EXPECT_LT(relErr(r.word(Lane::L, a.halfAAp.start), read * 0.6 * 0.6 * 0.6 * 0.6), 1e-6f);
}
} // namespace

TEST(ShimGains, TankShimmersFirstSampleOfAnImpulse)
{
    tankShimFirstSample<AlgoShim2>(kTankShims[0]);
    tankShimFirstSample<AlgoShimdown>(kTankShims[1]);
}

TEST(ShimGains, TankShimmersCrossReadsAndOutputGain)
{
    tankShimCrossReads<AlgoShim2>(kTankShims[0]);
    tankShimCrossReads<AlgoShimdown>(kTankShims[1]);
}

TEST(ShimGains, TankShimmersFeedTheTransposerReadBackAndOn)
{
    tankShimTransposerRead<AlgoShim2>(kShim2, 1.0);
    tankShimTransposerRead<AlgoShimdown>(kShimdown, onePole(5800.0) * onePole(5800.0));
}

// SHIMUP1, first sample of an impulse: half the input times kin is what the
// first transposer hears; the input's 202 Hz high-pass passes 1 - c of a step
// into the diffusers (gain 0.5), and the diffused input enters section 0's
// delay. Nothing reaches the output taps yet.
TEST(ShimGains, ShimnewFirstSampleOfAnImpulse)
{
    for (float dk : { 0.0f, 1.0f })
    {
        SCOPED_TRACE(dk);
        AlgoRig<AlgoShimnew> r(kShimnew, 48000.0f, dk);
        const auto a = r.in();
        r.step(1.0f, -0.5f);
        const double scaled = 0.5 * (dk * -0.7 + 1.0);
        EXPECT_LT(relErr(r.word(Lane::L, a.pitchBufA.start), scaled), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, a.pitchBufA.start), -0.5 * scaled), 1e-6f);
        const double passed = scaled * (1.0 - onePole(202.0));
        EXPECT_LT(relErr(r.word(Lane::L, a.inAp1.start), passed), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::L, a.inAp4.start), passed * 0.125), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::L, a.ring01.start), passed * 0.0625), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, a.ring01.start), -0.5 * passed * 0.0625), 1e-6f);
        EXPECT_EQ(r.s().outL, 0.0f);
    }
}

// SHIMUP1's two transposers: the first one's read (ramp 0 at 100) goes on
// into the second buffer and into the shimmer at 0.7, the second one's
// (ramp 1 at 200) at 0.8; their sum enters the diffusers at a quarter.
TEST(ShimGains, ShimnewTransposersMixIntoTheDiffusers)
{
    for (bool second : { false, true })
    {
        SCOPED_TRACE(second ? "second transposer" : "first transposer");
        AlgoRig<AlgoShimnew> r(kShimnew, 48000.0f, 0.5f);
        const auto a = r.in();
        r.s().ramp[0].out = 100.0f;
        r.s().ramp[1].out = 200.0f;
        r.place(second ? a.pitchBufB.start + 456u : a.pitchBufA.start + 356u, 1.0f, -0.5f);
        r.step(0.0f, 0.0f);
        EXPECT_EQ(r.word(Lane::L, a.pitchBufB.start), second ? 0.0f : 1.0f);
        const double shimmer = 0.25 * (second ? 0.8 : 0.7);
        EXPECT_LT(relErr(r.word(Lane::L, a.inAp1.start), shimmer), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, a.inAp1.start), -0.5 * shimmer), 1e-6f);
    }
}

// SHIMUP1's ring: section k reads the delay into it with the ring gain,
// writes that into its swept all-pass and 0.5 of it into the delay to the next
// section; section 0 alone adds the diffused input.
TEST(ShimGains, ShimnewRingRunsSectionToSection)
{
    for (float dk : { 0.0f, 1.0f })
        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(testing::Message() << "decay " << dk << ", section " << k);
            AlgoRig<AlgoShimnew> r(kShimnew, 48000.0f, dk);
            const auto a = r.in();
            // into[k] is the delay into section k, head[k] its swept all-pass.
            const AlgoMem* into[4] = { &a.ring30, &a.ring01, &a.ring12, &a.ring23 };
            const AlgoMem* head[4] = { &a.sec0Head, &a.sec1Head, &a.sec2Head, &a.sec3Head };
            const AlgoMem& to = *into[(k + 1) % 4];
            r.place(into[k]->end, 1.0f, 2.0f);
            r.step(0.0f, 0.0f);
            const double kfb = (0.11 * dk + 0.89) * 0.99999994;
            EXPECT_LT(relErr(r.word(Lane::L, head[k]->start), kfb), 1e-6f);
            EXPECT_LT(relErr(r.word(Lane::L, to.start), kfb * 0.5), 1e-6f);
            EXPECT_LT(relErr(r.word(Lane::R, to.start), 2.0 * kfb * 0.5), 1e-6f);
        }
}

// SHIMUP1's all-passes feed their end back at -0.5 and pass it on at
// 1 - 0.5 * 0.5: an input all-pass on through the rest (0.5 each) into
// section 0's delay, a section's swept all-pass into the delay to the next.
TEST(ShimGains, ShimnewAllPassesFeedTheirEndBack)
{
    for (int j = 0; j < 8; ++j)
    {
        SCOPED_TRACE(testing::Message() << (j < 4 ? "input all-pass " : "section ") << (j < 4 ? j + 1 : j - 4));
        AlgoRig<AlgoShimnew> r(kShimnew, 48000.0f, 0.5f);
        const auto a = r.in();
        const AlgoMem* inAp[4] = { &a.inAp1, &a.inAp2, &a.inAp3, &a.inAp4 };
        const AlgoConst* shorter[4] = { &a.rightAp1, &a.rightAp2, &a.rightAp3, &a.rightAp4 };
        const AlgoMem* tail[4] = { &a.sec0Tail, &a.sec1Tail, &a.sec2Tail, &a.sec3Tail };
        const AlgoMem* head[4] = { &a.sec0Head, &a.sec1Head, &a.sec2Head, &a.sec3Head };
        const AlgoMem* next[4] = { &a.ring01, &a.ring12, &a.ring23, &a.ring30 };
        const bool input = j < 4;
        const AlgoMem& read = input ? *inAp[j] : *tail[j - 4];
        const AlgoMem& written = input ? *inAp[j] : *head[j - 4];
        const AlgoMem& probe = input ? a.ring01 : *next[j - 4];
        r.place(Lane::L, read.end, 1.0f);
        r.place(Lane::R, read.end - (input ? shorter[j]->scaled : 0u), -2.0f);
        r.step(0.0f, 0.0f);
        EXPECT_EQ(r.word(Lane::L, written.start), -0.5f);
        EXPECT_EQ(r.word(Lane::R, written.start), 1.0f);
        const double want = 0.75 * (input ? std::pow(0.5, 3 - j) : 1.0);
        EXPECT_LT(relErr(r.word(Lane::L, probe.start), want), 1e-6f);
        EXPECT_LT(relErr(r.word(Lane::R, probe.start), -2.0 * want), 1e-6f);
    }
}

// SHIMUP1's output: each of the four ring taps at 0.45, through the 9241 Hz
// low-pass from rest, times 1.4 and 2.
TEST(ShimGains, ShimnewOutputTaps)
{
    const struct { int ring; uint32_t tap; } cases[] = { { 0, 1807u }, { 1, 1946u }, { 2, 1498u }, { 3, 2784u } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tap);
        AlgoRig<AlgoShimnew> r(kShimnew, 48000.0f, 0.5f);
        const auto a = r.in();
        const AlgoMem* ring[4] = { &a.ring01, &a.ring12, &a.ring23, &a.ring30 };
        r.place(ring[c.ring]->start + c.tap, 1.0f, -0.5f);
        r.step(0.0f, 0.0f);
        const double want = 0.45 * onePole(9241.0) * 1.4 * 2.0;
        EXPECT_LT(relErr(r.s().outL, want), 1e-6f);
        EXPECT_LT(relErr(r.s().outR, -0.5 * want), 1e-6f);
    }
}

// ---- sound --------------------------------------------------------------------

// A 1 kHz tone comes out of the transposers an octave up (SHIMUP2, and the
// first stage of SHIMUP1) or an octave down (SHIMDOWN). The fed-back octave
// (4 kHz up, 250 Hz down) is there too, but well below the first.
TEST(ShimSound, TransposersShiftByAnOctave)
{
    struct Case { int index; double wanted; double others[2]; };
    const Case cases[] = {
        { kShim2, 2000.0, { 1000.0, 4000.0 } },
        { kShimnew, 2000.0, { 1000.0, 4000.0 } },
        { kShimdown, 500.0, { 1000.0, 250.0 } },
    };
    for (float rate : { 44100.0f, 48000.0f })
    {
        for (const Case& c : cases)
        {
            Rig r(c.index, rate, 0.5f);
            std::vector<float> heard;
            for (int n = 0; n < 40000; ++n)
            {
                const float x = 0.25f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * n / rate));
                r.algo.doAlgo(x, x);
                if (n < 8000)
                    continue;
                if (c.index == kShimnew)
                    heard.push_back(inside(static_cast<AlgoShimnew&>(r.algo)).shimmerA[0]);
                else if (c.index == kShim2)
                    heard.push_back(inside(static_cast<AlgoShim2&>(r.algo)).pitchOut[0]);
                else
                    heard.push_back(inside(static_cast<AlgoShimdown&>(r.algo)).pitchOut[0]);
            }
            const double wanted = powerAt(heard, c.wanted, rate);
            for (double other : c.others)
                EXPECT_GT(wanted, 10.0 * powerAt(heard, other, rate)) << c.index << " at " << rate << " vs " << other;
        }
    }
}

// Input on one lane never reaches the other.
TEST(ShimSound, LanesStaySeparate)
{
    for (int index : kShimIndices)
    {
        for (float rate : { 44100.0f, 48000.0f })
        {
            for (int lane = 0; lane < 2; ++lane)
            {
                Rig r(index, rate, 0.7f);
                Noise noise { 0x12345678u, 0.5f };
                float heard = 0.0f, leaked = 0.0f;
                for (int n = 0; n < 20000; ++n)
                {
                    const float x = n < 10000 ? noise.next() : 0.0f;
                    r.algo.doAlgo(lane == 0 ? x : 0.0f, lane == 1 ? x : 0.0f);
                    heard = std::max(heard, std::fabs(lane == 0 ? r.s().outL : r.s().outR));
                    leaked = std::max(leaked, std::fabs(lane == 0 ? r.s().outR : r.s().outL));
                }
                EXPECT_GT(heard, 0.0f) << index << " " << rate << " lane " << lane;
                EXPECT_EQ(leaked, 0.0f) << index << " " << rate << " lane " << lane;
            }
        }
    }
}

// Noise followed by silence: the output stays finite and bounded at every
// decay setting, and settles once the input stops.
TEST(ShimSound, NoiseThenSilenceStaysFiniteAndBounded)
{
    for (int index : kShimIndices)
    {
        for (float rate : { 44100.0f, 48000.0f })
        {
            for (float dk : { 0.0f, 0.5f, 0.9f })
            {
                Rig r(index, rate, dk);
                Noise noise { 0x12345678u, 0.5f };
                const int noiseLength = static_cast<int>(rate);
                const int total = static_cast<int>(rate * 6.0f);
                float peak = 0.0f, lastSecondPeak = 0.0f;
                bool finite = true;
                for (int n = 0; n < total; ++n)
                {
                    const float l = n < noiseLength ? noise.next() : 0.0f;
                    const float rr = n < noiseLength ? noise.next() : 0.0f;
                    r.algo.doAlgo(l, rr);
                    const float out = std::max(std::fabs(r.s().outL), std::fabs(r.s().outR));
                    finite = finite && std::isfinite(r.s().outL) && std::isfinite(r.s().outR);
                    peak = std::max(peak, out);
                    if (n >= total - static_cast<int>(rate))
                        lastSecondPeak = std::max(lastSecondPeak, out);
                }
                const auto where = ::testing::Message() << index << " at " << rate << " dk " << dk;
                EXPECT_TRUE(finite) << where;
                EXPECT_GT(peak, 0.01f) << where;
                EXPECT_LT(peak, 4.0f) << where;
                EXPECT_LT(lastSecondPeak, peak * 0.5f) << where;
            }
        }
    }
}

// At full decay SHIMUP1's ring keeps nearly all of its level: long after the
// input stops the tail is still there at a good fraction of its start.
TEST(ShimSound, ShimnewRingsOnAtFullDecay)
{
    Rig r(kShimnew, 48000.0f, 1.0f);
    Noise noise { 0x12345678u, 0.5f };
    auto rms = [&](int frames, bool withInput) {
        double sum = 0.0;
        for (int n = 0; n < frames; ++n)
        {
            const float x = withInput ? noise.next() : 0.0f;
            r.algo.doAlgo(x, x);
            sum += static_cast<double>(r.s().outL) * r.s().outL;
        }
        return std::sqrt(sum / frames);
    };
    rms(24000, true);
    rms(4800, false);
    const double early = rms(9600, false);
    rms(48000, false);
    const double late = rms(9600, false);
    EXPECT_GT(early, 0.0);
    EXPECT_GT(late, 0.5 * early);
}

// After a non-finite recovery the engine clears the memory and calls
// clearRegisters(): nothing the algorithm keeps may then sound on.
TEST(ShimSound, ClearedRegistersAndMemoryGiveSilence)
{
    for (int index : kShimIndices)
    {
        for (bool clear : { false, true })
        {
            Rig r(index, 48000.0f, 0.5f);
            Noise noise { 0x12345678u, 0.5f };
            for (int n = 0; n < 6000; ++n)
                r.algo.doAlgo(noise.next(), noise.next());
            if (clear)
                r.algo.clearRegisters();
            r.clearMemory();
            float loudest = 0.0f;
            for (int n = 0; n < 20000; ++n)
            {
                r.algo.doAlgo(0.0f, 0.0f);
                loudest = std::max({ loudest, std::fabs(r.s().outL), std::fabs(r.s().outR) });
            }
            if (clear)
                EXPECT_EQ(loudest, 0.0f) << index;
            else
                EXPECT_GT(loudest, 0.0f) << index << ": registers alone should carry sound";
        }
    }
}

// ---- in the engine ------------------------------------------------------------

// Each algorithm runs in each corner, with silence in the other three, and
// makes itself heard through the engine's output. The figure-eight tanks stay
// silent until their shortest all-pass (6039 samples) returns, so the run
// lasts well beyond that.
TEST(ShimEngine, RunsInEveryCorner)
{
    for (int index : kShimIndices)
    {
        for (int corner = 0; corner < 4; ++corner)
        {
            int choice[4] = { kSilence, kSilence, kSilence, kSilence };
            choice[corner] = index;
            TestEngine e(48000.0f, choice[0], choice[1], choice[2], choice[3]);
            e.setTargets(0.5f, 1.0f, 1.0f, 1.0f);
            // Warp at its maximum from the first frame: every frame steps the corners.
            e.settleWarp(1.0f);
            Noise noise { 0x12345678u, 0.5f };
            float loudest = 0.0f, cornerLoudest = 0.0f;
            bool finite = true;
            for (int n = 0; n < 12000; ++n)
            {
                const float x = noise.next();
                e.m->doAlgo(x, -x);
                finite = finite && std::isfinite(e.m->outL) && std::isfinite(e.m->outR);
                loudest = std::max(loudest, std::fabs(e.m->outL));
                cornerLoudest = std::max(cornerLoudest, std::fabs(e.m->fv1[ManagerCore::slotOfCorner(corner)].outL));
            }
            EXPECT_EQ(e.m->currentAlgo[corner].load(), index);
            EXPECT_TRUE(finite) << index << " corner " << corner;
            EXPECT_GT(cornerLoudest, 0.01f) << index << " corner " << corner;
            EXPECT_GT(loudest, 0.001f) << index << " corner " << corner;
        }
    }
}
