/*
 * Exercises the one-pole and resonant filters at their edge settings, then three simple algorithms
 * one sample at a time through small rigs. The filter checks set coefficients and state by hand
 * and compare outputs exactly or against closed forms. The algorithm checks drive doAlgo or step
 * and read the output lanes, the noise algorithm's follower and gate, and the shared LFSR. The
 * resonant filter's array form and two-float form must agree bit for bit.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "TestSupport.h"

TEST(Filters, OnePoleExtremes)
{
    Lpf1 lp(1000.0f);
    Hpf1 hp(1000.0f);
    // With coef 1 the low-pass state jumps straight to the input, 0.7, and the high-pass output on
    // that lane is 0.
    lp.coef = hp.coef = 1.0f;
    EXPECT_EQ(lp.exe(0.7f, -0.3f).l, 0.7f);
    EXPECT_EQ(hp.exe(0.7f, -0.3f).l, 0.0f);
    // With coef 0 nothing moves: the low-pass still holds 0.7, and the high-pass, with its state
    // cleared, passes its input unchanged.
    lp.coef = hp.coef = 0.0f;
    hp.stateL = hp.stateR = 0.0f;
    EXPECT_EQ(lp.exe(0.1f, 0.1f).l, 0.7f); // the state holds
    EXPECT_EQ(hp.exe(0.4f, -0.2f).r, -0.2f);

    hp.init(48000.0f);
    // coef is 1 - exp(-2πf/fs). At 20 Hz and 48 kHz, 2π·20/48000 ≈ 0.00262, so coef ≈ 0.0026.
    EXPECT_FLOAT_EQ(hp.coef, 1.0f - std::exp(-6.2831855f * 1000.0f / 48000.0f));
    Hpf1 twenty(20.0f);
    twenty.init(48000.0f);
    EXPECT_NEAR(twenty.coef, 0.0026f, 0.0001f);
}

TEST(Filters, ResonantLowpassUnityAtDcAndPairForms)
{
    for (float q : { 0.707f, 1.41f, 4.0f })
    {
        ResoLpf2v2 f(1000.0f, q);
        f.init(48000.0f, q);
        f.setCutoff(1000.0f, 48000.0f);
        StereoPair out {};
        // 20000 samples of a constant let the filter settle to its DC gain, which is 1 for every
        // q.
        for (int i = 0; i < 20000; ++i)
            out = f.exe(1.0f, 1.0f);
        EXPECT_NEAR(out.l, 1.0f, 1e-5f) << q;

        // At the cut-off the gain is q: the half in alpha = sin(w) / (2 q) sets the peak.
        double sum = 0.0;
        for (int i = 0; i < 20000; ++i)
        {
            const float x = static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
            const float y = f.exe(x, x).l;
            // At 48 kHz, 480 samples are ten whole 1 kHz cycles. The amplitude is then sqrt(2·mean
            // square).
            if (i >= 20000 - 480) // ten whole cycles
                sum += static_cast<double>(y) * y;
        }
        EXPECT_NEAR(std::sqrt(2.0 * sum / 480.0), q, 0.002 * q) << q;
    }
    // The two filters start from the same state, so any difference comes only from the call form.
    ResoLpf2v2 a(1000.0f, 1.41f), b(1000.0f, 1.41f);
    a.setCutoff(3000.0f, 48000.0f);
    b.setCutoff(3000.0f, 48000.0f);
    for (int i = 0; i < 100; ++i)
    {
        const float pair[2] = { std::sin(i * 0.3f), std::cos(i * 0.7f) };
        const StereoPair x = a.exe(pair);
        const StereoPair y = b.exe(pair[0], pair[1]);
        ASSERT_EQ(floatBits(x.l), floatBits(y.l));
        ASSERT_EQ(floatBits(x.r), floatBits(y.r));
    }
}

TEST(SimpleAlgos, CleanDelaysByOneStep)
{
    AlgoRig<> d(9, 48000.0f);
    EXPECT_EQ(d.algo.memWords, 2u);
    for (int i = 1; i <= 5; ++i)
    {
        // Each output is the previous step's input, so the first output is 0.
        d.algo.doAlgo(static_cast<float>(i), static_cast<float>(-i));
        EXPECT_EQ(d.s().outL, static_cast<float>(i - 1));
        EXPECT_EQ(d.s().outR, static_cast<float>(1 - i));
    }
    TestEngine fast(96000.0f, 9, 9, 9, 9);
    EXPECT_EQ(fast.m->algos[9][1]->memWords, 2u);
}

TEST(SimpleAlgos, NoiseGateAndSequence)
{
    AlgoRig<> d(10, 48000.0f);
    Fv1& s = d.s();
    s.lfsr = 0x20021967u;
    d.algo.doAlgo(0.0f, 0.0f);
    EXPECT_EQ(s.outL, 0.0f); // gate starts closed
    EXPECT_EQ(s.outR, 0.0f);
    EXPECT_EQ(s.lfsr, 0xB48659u);

    const auto noise = inside(static_cast<AlgoNoise&>(d.algo));
    noise.inputPeak = 0.0f;
    // The gate opens only when the follower is strictly above 2^-16, so exactly 2^-16 leaves it
    // shut.
    d.algo.doAlgo(1.52587890625e-05f, 1.52587890625e-05f); // exactly 2^-16: not above
    EXPECT_EQ(noise.gate, 0.0f);
    d.algo.doAlgo(0.5f, 0.5f);
    EXPECT_EQ(noise.gate, 1.0f);
    const uint32_t r2 = s.lfsr;
    EXPECT_EQ(s.outR, (static_cast<float>(r2) * (1.0f / 8388608.0f)) * 0.015625f - 0.0078125f);
    EXPECT_GE(s.outL, -0.0078125f);
    EXPECT_LT(s.outL, 0.0234375f);
}

// The noise gate, one sample at a time: the follower tracks the mean of the two
// lanes and falls by 0.9999 per sample, the gate opens strictly above 2^-16 and
// otherwise fades by 0.99999; each lane's noise word, spread over
// [-1/128, 1/128) from its own LFSR step, is scaled by the gate.
TEST(SimpleAlgos, NoiseGateFollowerAndLevelPerSample)
{
    const float threshold = 1.52587890625e-05f; // 2^-16
    const float above = std::nextafter(threshold, 1.0f);
    // Row one: the mean of 2·threshold and 0 is exactly threshold, not above it, so the gate fades
    // to 0.5·0.99999. Row three: negative input counts by magnitude. Row four: a follower of 1
    // falls only to 0.9999, so the gate opens.
    const struct { float peak, gate, inL, inR, wantPeak, wantGate; } cases[] = {
        { 0.0f, 0.5f, 2.0f * threshold, 0.0f, threshold, 0.5f * 0.99999f },
        { 0.0f, 0.5f, above, above, above, 1.0f },
        { 0.0f, 0.5f, -above, -above, above, 1.0f },
        { 1.0f, 0.5f, 0.0f, 0.0f, 0.9999f, 1.0f },
        { threshold, 0.75f, 0.0f, 0.0f, threshold * 0.9999f, 0.75f * 0.99999f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "peak " << c.peak << " gate " << c.gate << " in " << c.inL << " " << c.inR);
        AlgoRig<AlgoNoise> d(10, 48000.0f);
        const auto noise = d.in();
        noise.inputPeak = c.peak;
        noise.gate = c.gate;
        Fv1& s = d.s();
        s.lfsr = 0x20021967u;
        // The left lane takes the first LFSR step and the right lane the second, which leaves lfsr
        // at r2.
        const uint32_t r1 = fv1::noiseStep(0x20021967u);
        const uint32_t r2 = fv1::noiseStep(r1);
        d.step(c.inL, c.inR);
        EXPECT_EQ(noise.inputPeak, c.wantPeak);
        EXPECT_EQ(noise.gate, c.wantGate);
        EXPECT_EQ(s.lfsr, r2);
        const float wordL = (static_cast<float>(r1) * (1.0f / 8388608.0f)) * 0.015625f - 0.0078125f;
        const float wordR = (static_cast<float>(r2) * (1.0f / 8388608.0f)) * 0.015625f - 0.0078125f;
        EXPECT_EQ(s.outL, wordL * c.wantGate);
        EXPECT_EQ(s.outR, wordR * c.wantGate);
    }
}

TEST(SimpleAlgos, SilenceOutputsSignedZero)
{
    // Algorithm 11 outputs a zero carrying each input's sign and uses no delay words.
    AlgoRig<> d(11, 48000.0f);
    d.algo.doAlgo(0.5f, -0.5f);
    EXPECT_EQ(floatBits(d.s().outL), floatBits(0.0f));
    EXPECT_EQ(floatBits(d.s().outR), floatBits(-0.0f));
    EXPECT_EQ(d.algo.memWords, 0u);
}
