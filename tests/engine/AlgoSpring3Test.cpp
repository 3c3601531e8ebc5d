#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TestSupport.h"

using namespace fv1;

namespace
{
constexpr int kSpring = 2; // selector index of CAN

using SpringRig = AlgoRig<AlgoSpring3>;

constexpr uint32_t kSineLow = 0xC0000000u;  // lookup 0: the sweep reads right at the delay's start
constexpr uint32_t kSineMid = 0x00000000u;  // lookup 32768: half the depth
constexpr uint32_t kSineHigh = 0x40000000u; // lookup 65535: the full depth

uint32_t length(const AlgoSpring3::Region& r) { return r.end - r.start; }

// Input gain and tank gain for a decay, in double.
double inputGain(double dk) { return dk * -0.92 + 1.0; }
double tankGain(double dk) { return (0.6375 * dk + 0.3625) * 1.157; }

// Gain from the diffused signal to the output along either half's delay, as
// long as nothing has come back from the tank all-passes: half A writes +0.6 kd
// of it into its delay, half B -0.6 kd; the word returns into the other half
// with the cross gain 0.85, passes that half's all-pass (-0.6 into half B,
// +0.6 into half A) and kd, and the output gain 1.75.
double firstReturnGain(double dk)
{
    const double kd = tankGain(dk);
    return 1.75 * (-0.6 * 0.85) * (0.6 * kd) * kd;
}

// The dispersion chain and the diffusers for a unit impulse on one lane, in
// double, on a memory model where word a at sample t is tape cell t - a: the
// signal that enters the tank, sample by sample.
std::vector<double> diffusedImpulse(const AlgoSpring3TestAccess& a, bool rightLane, double g, int n)
{
    static const int64_t rightShorter[4] = { 25, 21, 8, 4 };
    const int64_t words = a.memWords;
    std::vector<double> tape(static_cast<size_t>(n + words + 64), 0.0);
    std::vector<double> out(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t)
    {
        auto cell = [&](int64_t addr) -> double& { return tape[static_cast<size_t>(t - addr + words + 32)]; };
        auto allpass = [&](double x, int64_t readAddr, int64_t writeAddr, double k) {
            const double delayed = cell(readAddr);
            const double w = x + k * delayed;
            cell(writeAddr) = w;
            return delayed - k * w;
        };
        const double x = t == 0 ? 1.0 : 0.0;
        double acc = g * x;
        for (int r = 8; r < AlgoSpring3TestAccess::kNumRegions; ++r)
            acc = allpass(acc, a.regions[r].end, a.regions[r].start, 0.85);
        acc -= 0.25 * g * x;
        for (int r = 0; r < 4; ++r)
            acc = allpass(acc, a.regions[r].end - (rightLane ? rightShorter[r] : 0), a.regions[r].start, 0.6);
        out[static_cast<size_t>(t)] = acc;
    }
    return out;
}

// The whole spring for a unit impulse on one lane, as classic delay lines in
// double, with the sweeps held at posA and posB: the diffused input feeds two
// halves, each the other half's swept delay times 0.85 plus the diffused
// input, through an all-pass (half A's with the signs reversed) and the tank
// gain into its own delay; the output is 1.75 times both halves.
std::vector<double> springImpulse(const AlgoSpring3TestAccess& a, bool rightLane, double dk, float posA, float posB, int n)
{
    const double kd = tankGain(dk);
    const std::vector<double> d = diffusedImpulse(a, rightLane, inputGain(dk), n);
    const int writeBack = static_cast<int>(138.0f * a.algo.ratio);
    const int delayA = static_cast<int>(length(a.regions[5])) - writeBack;
    const int delayB = static_cast<int>(length(a.regions[7])) - writeBack;
    const int apA = static_cast<int>(length(a.regions[4]));
    const int apB = static_cast<int>(length(a.regions[6]));
    std::vector<double> halfA(static_cast<size_t>(n)), halfB(halfA), wA(halfA), wB(halfA), out(halfA);
    auto past = [](const std::vector<double>& v, int t) { return t >= 0 ? v[static_cast<size_t>(t)] : 0.0; };
    // A delay line read pos samples behind its write-back point, interpolated.
    auto swept = [&](const std::vector<double>& v, int t, float pos) {
        const int i = static_cast<int>(pos);
        const double f = pos - static_cast<float>(i);
        return past(v, t - i) * (1.0 - f) + past(v, t - i - 1) * f;
    };
    for (int t = 0; t < n; ++t)
    {
        const size_t u = static_cast<size_t>(t);
        const double fromB = swept(halfB, t - delayB, posB);
        const double fromA = swept(halfA, t - delayA, posA);

        const double rA = past(wA, t - apA);
        wA[u] = d[u] + 0.85 * fromB - 0.6 * rA;
        halfA[u] = kd * (0.6 * wA[u] + rA);

        const double rB = past(wB, t - apB);
        wB[u] = d[u] + 0.85 * fromA + 0.6 * rB;
        halfB[u] = kd * (rB - 0.6 * wB[u]);

        out[u] = 1.75 * (halfA[u] + halfB[u]);
    }
    return out;
}
} // namespace

TEST(AlgoSpring3, LayoutTruncatesLengthsAtEachRate)
{
    const struct
    {
        float rate;
        uint32_t memWords;
        uint32_t len0, len5, len7, len46, len47;
    } cases[] = {
        { 48000.0f, 13088, 80, 1584, 1968, 1, 1 },
        { 44100.0f, 12004, 73, 1455, 1808, 0, 0 }, // rounding up would give 74 for region 0
        { 96000.0f, 26128, 160, 3168, 3936, 2, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        SpringRig rig(kSpring, c.rate, 0.5f);
        const auto a = rig.in();
        EXPECT_EQ(a.memWords, c.memWords);
        EXPECT_EQ(a.numMems, 0u);
        EXPECT_EQ(a.numConsts, 0u);
        EXPECT_EQ(length(a.regions[0]), c.len0);
        EXPECT_EQ(length(a.regions[5]), c.len5);
        EXPECT_EQ(length(a.regions[7]), c.len7);
        EXPECT_EQ(length(a.regions[46]), c.len46);
        EXPECT_EQ(length(a.regions[47]), c.len47);
        EXPECT_EQ(a.regions[0].start, 0u);
        for (int n = 1; n < AlgoSpring3TestAccess::kNumRegions; ++n)
            EXPECT_EQ(a.regions[n].start, a.regions[n - 1].end + 1) << "region " << n;
        EXPECT_EQ(a.regions[47].end + 1, a.memWords);
    }

    SpringRig rig(kSpring, 48000.0f, 0.5f);
    const auto a = rig.in();
    EXPECT_EQ(a.regions[0].end, 80u);
    EXPECT_EQ(a.regions[8].start, 12264u);
    EXPECT_EQ(a.regions[8].end, 12315u);
    EXPECT_EQ(a.regions[47].start, 13086u);
    EXPECT_EQ(a.regions[47].end, 13087u);
}

TEST(AlgoSpring3, OscillatorSetUpAtEachRateKeepsPhasesAndOutputs)
{
    const struct
    {
        float rate;
        uint32_t inc0, inc1;
    } cases[] = {
        { 48000.0f, 113279, 153008 },
        { 44100.0f, 123297, 166539 },
        { 96000.0f, 56639, 76504 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        SpringRig rig(kSpring, c.rate, 0.5f);
        Fv1& s = rig.s();
        for (int b = 0; b < 4; ++b)
        {
            s.sine[b].phase = 0x12345678u * static_cast<uint32_t>(b + 1);
            s.sine[b].out = 3.0f + static_cast<float>(b);
        }
        rig.algo.init(rig.m.get(), rig.m->fv1, rig.slot);

        const float ratio = c.rate / 48000.0f;
        const uint32_t inc[4] = { c.inc0, c.inc1, c.inc0, c.inc1 };
        const uint32_t offset[4] = { 0u, 0u, 0x2AAAAAAAu, 0x55555580u };
        const float depth[4] = { 47.0f, 43.0f, 47.0f, 43.0f };
        for (int b = 0; b < 4; ++b)
        {
            SCOPED_TRACE(b);
            EXPECT_EQ(s.sine[b].inc, inc[b]);
            EXPECT_EQ(s.sine[b].offset, offset[b]);
            EXPECT_EQ(s.sine[b].scale, (depth[b] * ratio) * (1.0f / 65536.0f));
            EXPECT_EQ(s.sine[b].phase, 0x12345678u * static_cast<uint32_t>(b + 1));
            EXPECT_EQ(s.sine[b].out, 3.0f + static_cast<float>(b));
        }
    }
}

// An impulse on one lane first comes out when the word it wrote into half A's
// delay returns: scaled length - write-back offset + sweep position. The other
// lane stays exactly 0 throughout, the tail included.
TEST(AlgoSpring3, ImpulseReturnsAfterTheSweptDelayOnItsOwnLaneOnly)
{
    const struct
    {
        float rate;
        bool held;         // sines held at half depth, else running from rest
        int firstNonZero;
    } cases[] = {
        { 48000.0f, false, 1446 }, // 1584 - 138, sweep at 0 on the first sample
        { 48000.0f, true, 1469 },  // + 23.5
        { 44100.0f, false, 1329 }, // 1455 - 126
        { 44100.0f, true, 1348 },  // + 19.84
        { 96000.0f, false, 2892 }, // 3168 - 276
        { 96000.0f, true, 2986 },  // + 94: the sweep depth grows with the square of the rate
    };
    for (const auto& c : cases)
        for (bool right : { false, true })
        {
            SCOPED_TRACE(testing::Message() << c.rate << (c.held ? " held" : " running") << (right ? " R" : " L"));
            SpringRig rig(kSpring, c.rate, 0.5f);
            if (c.held)
                rig.holdSines(kSineMid, kSineMid);
            Fv1& s = rig.s();
            const int frames = c.held ? c.firstNonZero + 1 : static_cast<int>(c.rate) * 2;
            int first = -1;
            bool otherLaneSilent = true;
            for (int t = 0; t < frames; ++t)
            {
                const float x = t == 0 ? 1.0f : 0.0f;
                rig.algo.doAlgo(right ? 0.0f : x, right ? x : 0.0f);
                const float fed = right ? s.outR : s.outL;
                const float other = right ? s.outL : s.outR;
                if (first < 0 && fed != 0.0f)
                    first = t;
                otherLaneSilent = otherLaneSilent && other == 0.0f;
            }
            EXPECT_EQ(first, c.firstNonZero);
            EXPECT_TRUE(otherLaneSilent);
        }
}

// The level of that first returning sample pins the input gain, the quarter of
// dry input taken back out, the diffusers' direct paths, the tank gain, the
// cross gain and the output gain, and the sweep's interpolation weight.
TEST(AlgoSpring3, FirstReturnLevelFollowsDecay)
{
    const struct
    {
        float dk;
        uint32_t sine;
        int index;
        double weight; // interpolation weight of the returning word
    } cases[] = {
        { 0.0f, kSineLow, 1446, 1.0 }, { 0.5f, kSineLow, 1446, 1.0 }, { 1.0f, kSineLow, 1446, 1.0 },
        { 0.5f, kSineMid, 1469, 0.5 }, { 1.0f, kSineMid, 1469, 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dk " << c.dk << " index " << c.index);
        SpringRig rig(kSpring, 48000.0f, c.dk);
        rig.holdSines(c.sine, c.sine);
        const float inL = 1.0f, inR = -0.5f;
        for (int t = 0; t <= c.index; ++t)
            rig.algo.doAlgo(t == 0 ? inL : 0.0f, t == 0 ? inR : 0.0f);

        // Straight through at the first sample: the chain passes (-0.85)^40 of its
        // input, a quarter of it is taken out, each diffuser passes -0.6.
        const double g = inputGain(c.dk);
        const double diffused = g * (std::pow(0.85, 40) - 0.25) * std::pow(0.6, 4);
        const double expected = firstReturnGain(c.dk) * diffused * c.weight;
        EXPECT_NEAR(rig.s().outL, expected * inL, std::fabs(expected) * 1e-5);
        EXPECT_NEAR(rig.s().outR, expected * inR, std::fabs(expected) * 1e-5);
    }
}

// Half a second of impulse response on each lane against the delay-line
// model: the chain's and diffusers' lengths and signs, the right lane's fixed
// offsets, both halves' all-passes, gains and swept delays all show in it.
TEST(AlgoSpring3, ImpulseResponseMatchesDelayLineModel)
{
    // Different sweep positions per lane and per oscillator, so a read from the
    // wrong block or at the wrong place shows.
    const struct
    {
        uint32_t left, right;
    } holds[] = { { kSineLow, kSineLow }, { kSineMid, kSineHigh }, { kSineHigh, kSineMid } };
    for (float rate : { 48000.0f, 44100.0f, 96000.0f })
        for (const auto& hold : holds)
            for (bool right : { false, true })
            {
                SCOPED_TRACE(testing::Message() << rate << " sines " << std::hex << hold.left << " " << hold.right
                                                << (right ? " R" : " L"));
                const float dk = 0.7f;
                SpringRig rig(kSpring, rate, dk);
                rig.holdSines(hold.left, hold.right);
                Fv1& s = rig.s();
                const float posA = s.sine[right ? 2 : 0].out * s.ratio;
                const float posB = s.sine[right ? 3 : 1].out * s.ratio;
                const int frames = static_cast<int>(rate / 2);
                const std::vector<double> model = springImpulse(rig.in(), right, dk, posA, posB, frames);
                double peak = 0.0;
                for (double v : model)
                    peak = std::max(peak, std::fabs(v));

                int mismatches = 0;
                for (int t = 0; t < frames; ++t)
                {
                    const float x = t == 0 ? 1.0f : 0.0f;
                    rig.algo.doAlgo(right ? 0.0f : x, right ? x : 0.0f);
                    const float y = right ? s.outR : s.outL;
                    const double expected = model[static_cast<size_t>(t)];
                    if (std::fabs(y - expected) > peak * 1e-5 && mismatches++ < 5)
                        ADD_FAILURE() << "sample " << t << ": " << y << " expected " << expected;
                }
                EXPECT_EQ(mismatches, 0);
            }
}

TEST(AlgoSpring3, SilenceInGivesExactZerosOut)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (float dk : { 0.0f, 1.0f })
        {
            SCOPED_TRACE(testing::Message() << rate << " dk " << dk);
            SpringRig rig(kSpring, rate, dk);
            bool silent = true;
            for (int t = 0; t < static_cast<int>(rate); ++t)
            {
                rig.algo.doAlgo(0.0f, 0.0f);
                silent = silent && rig.s().outL == 0.0f && rig.s().outR == 0.0f;
            }
            EXPECT_TRUE(silent);
        }
}

// Through the engine, in all four corners at once, stepped on every sample:
// noise, then silence. The output stays finite and bounded, and the tail dies
// away, at the longest decay too.
TEST(AlgoSpring3, NoiseThenSilenceStaysBoundedInEveryCorner)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
        for (float dk : { 0.0f, 0.5f, 0.9f, 1.0f })
        {
            SCOPED_TRACE(testing::Message() << rate << " dk " << dk);
            TestEngine e(rate, kSpring, kSpring, kSpring, kSpring);
            e.setTargets(dk, 1.0f, 1.0f, 1.0f);
            ManagerCore& m = *e.m;
            e.settleWarp(1.0f);
            e.run(2048); // the switch onto the algorithms fades in

            const int noise = static_cast<int>(rate / 2);
            const int silence = static_cast<int>(rate * 3);
            const int measure = static_cast<int>(rate / 4);
            const int earlyTail = noise + static_cast<int>(rate / 2);
            uint32_t seed = 12345u;
            auto next = [&seed] {
                seed = seed * 1664525u + 1013904223u;
                return static_cast<float>(seed >> 8) * (1.0f / 16777216.0f) - 0.5f;
            };
            bool finite = true;
            float peak = 0.0f;
            double earlyEnergy = 0.0, lateEnergy = 0.0;
            float cornerPeak[4] = {};
            for (int t = 0; t < noise + silence; ++t)
            {
                const bool in = t < noise;
                const float l = in ? next() : 0.0f;
                const float r = in ? next() : 0.0f;
                m.doAlgo(l, r);
                finite = finite && std::isfinite(m.outL) && std::isfinite(m.outR);
                peak = std::max({ peak, std::fabs(m.outL), std::fabs(m.outR) });
                for (int k = 0; k < 4; ++k)
                    cornerPeak[k] = std::max({ cornerPeak[k], std::fabs(m.fv1[k].outL), std::fabs(m.fv1[k].outR) });
                const double energy = double(m.outL) * m.outL + double(m.outR) * m.outR;
                if (t >= earlyTail && t < earlyTail + measure)
                    earlyEnergy += energy;
                if (t >= noise + silence - measure)
                    lateEnergy += energy;
            }
            EXPECT_TRUE(finite);
            EXPECT_LT(peak, 4.0f);
            for (int k = 0; k < 4; ++k)
                EXPECT_GT(cornerPeak[k], 0.0f) << "slot " << k;
            // 2.5 s later the tail is down by more than 3 dB (about 5 dB at the
            // longest decay, far more at shorter ones).
            EXPECT_GT(earlyEnergy, 0.0);
            EXPECT_LT(lateEnergy, earlyEnergy * 0.5);
        }
}

// Below about 26.4 kHz a diffuser can be shorter than the right lane's fixed
// offset: the right lane then delays by one word (none where the diffuser has
// no words) instead of reading another delay's words or, before word 0, words
// written a whole memory ago. Where the offset fits it reads as ever.
TEST(AlgoSpring3, RightLaneDiffusersStayInsideTheirOwnWords)
{
    const struct
    {
        float rate;
        uint32_t len[4];   // the four diffusers' scaled lengths
        uint32_t delay[4]; // the right lane's delays
    } cases[] = {
        { 8000.0f, { 13, 6, 3, 1 }, { 1, 1, 1, 1 } },
        { 11025.0f, { 18, 9, 4, 2 }, { 1, 1, 1, 1 } },
        { 22050.0f, { 36, 18, 9, 4 }, { 11, 1, 1, 1 } },
        { 24000.0f, { 40, 20, 10, 5 }, { 15, 1, 2, 1 } },
        { 27000.0f, { 45, 22, 11, 5 }, { 20, 1, 3, 1 } },
        { 44100.0f, { 73, 36, 18, 9 }, { 48, 15, 10, 5 } },
        { 48000.0f, { 80, 40, 20, 10 }, { 55, 19, 12, 6 } },
        { 96000.0f, { 160, 80, 40, 20 }, { 135, 59, 32, 16 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        SpringRig rig(kSpring, c.rate, 0.5f);
        const auto a = rig.in();
        for (int n = 0; n < 4; ++n)
        {
            EXPECT_EQ(length(a.regions[n]), c.len[n]) << "diffuser " << n;
            EXPECT_EQ(a.rightEnd[n] - a.regions[n].start, c.delay[n]) << "diffuser " << n;
        }
    }
}

// A short sound at 8 and 11.025 kHz, then silence, all four corners on CAN:
// once the tail has fallen below 1 % of its peak it never rises by 20 dB
// again. Before the right lane's reads were kept inside their diffusers, a
// tail that had died away came back a memory's length later, as loud as
// before.
TEST(AlgoSpring3, ATailThatHasDiedAwayNeverComesBack)
{
    const struct
    {
        float rate;
        float dk;
        bool noise; // half-scale noise, else a full-scale 110 Hz square
    } cases[] = {
        { 8000.0f, 0.0f, false },
        { 8000.0f, 0.5f, true },
        { 11025.0f, 0.0f, false },
        { 11025.0f, 0.5f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " dk " << c.dk << (c.noise ? " noise" : " square"));
        TestEngine e(c.rate, kSpring, kSpring, kSpring, kSpring);
        e.setTargets(c.dk, 1.0f, 1.0f, 1.0f);
        ManagerCore& m = *e.m;
        e.settleWarp(1.0f);
        e.run(4096); // the switch onto the algorithms fades in

        const long sound = std::lround(0.1f * c.rate);
        const long total = sound + std::lround(8.0f * c.rate); // past two trips round the memory
        const long block = std::lround(0.05f * c.rate);
        const long halfPeriod = std::lround(c.rate / 220.0f);
        Noise noise;
        noise.amp = 0.5f;
        std::vector<float> blockPeaks;
        float blockPeak = 0.0f;
        for (long i = 0; i < total; ++i)
        {
            float x = 0.0f, y = 0.0f;
            if (i < sound && c.noise)
            {
                x = noise.next();
                y = noise.next();
            }
            else if (i < sound)
                x = y = (i / halfPeriod) % 2 == 0 ? 1.0f : -1.0f;
            m.doAlgo(x, y);
            blockPeak = std::max({ blockPeak, std::fabs(m.outL), std::fabs(m.outR) });
            if ((i + 1) % block == 0)
            {
                blockPeaks.push_back(blockPeak);
                blockPeak = 0.0f;
            }
        }

        const float peak = *std::max_element(blockPeaks.begin(), blockPeaks.end());
        const auto fallen = std::find_if(blockPeaks.begin(), blockPeaks.end(), [&](float p) { return p < 0.01f * peak; });
        ASSERT_NE(fallen, blockPeaks.end()) << "the tail never fell below 1 % of its peak " << peak;
        const auto back = std::find_if(fallen, blockPeaks.end(), [&](float p) { return p > 0.1f * peak; });
        EXPECT_TRUE(back == blockPeaks.end()) << "peak " << peak << ", fell below 1 % at "
                                          << (fallen - blockPeaks.begin()) * 0.05 << " s, back to "
                                          << (back == blockPeaks.end() ? 0.0f : *back) << " at "
                                          << (back - blockPeaks.begin()) * 0.05 << " s";
    }
}
