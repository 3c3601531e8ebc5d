/*
 * Checks the engine's single-instruction primitives against hand-worked values: the delay clock
 * and address wrap, the saturating write, the sine and ramp oscillators, the noise register, the
 * filter idioms and the chorus read. Memory holds two floats per word, left then right, so each
 * address touches one float per lane. The largest test runs each two-lane form and its pair of
 * one-lane calls on twin random states and requires bit-identical results everywhere. A last test
 * pins anchor entries and sums of the lookup tables.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"

using namespace fv1;

TEST(Fv1, ClockWrapsBelowZeroAndDelaysByOneWordPerSample)
{
    // Sixteen floats are eight words, so the pointer moves back two floats per clock and wraps
    // from 0 to memSize - 2, which is 14.
    TestState t(16);
    t.s.ptr = 0;
    clock(t.s);
    EXPECT_EQ(t.s.ptr, 14u);

    // The word written at address 0 is read back at address 1 after one clock, so the delay is one
    // word per sample.
    ldax(t.s, 0.5f, -0.25f);
    // A write gain of 0 clears the accumulator, so the read's gain of 1 is the only source of 0.5
    // and -0.25.
    wra(t.s, 0, 0.0f);
    clock(t.s);
    rda(t.s, 1, 1.0f);
    EXPECT_EQ(t.s.lane[0].acc, 0.5f);
    EXPECT_EQ(t.s.lane[1].acc, -0.25f);
    // Besides adding to the accumulator, rda leaves the word it read in lr.
    EXPECT_EQ(t.s.lane[0].lr, 0.5f);
}

// The write that closes a feedback loop stores its word saturated at the
// memory limit, exactly as it came below it; a NaN passes for the engine's
// recovery to see, and the accumulator goes on unsaturated, as after wra.
TEST(Fv1, WraSatSaturatesTheStoredWordOnly)
{
    const float limit = kMemoryLimit;
    const struct { float acc, stored; } cases[] = {
        { 0.5f, 0.5f },           { -3.25f, -3.25f },       { 63.99f, 63.99f },
        { limit, limit },         { -limit, -limit },        { 64.5f, limit },
        { -100.0f, -limit },      { 1e30f, limit },          { INFINITY, limit },
        { -INFINITY, -limit },    { NAN, NAN },
    };
    for (const auto& c : cases)
    {
        TestState t(16);
        // The right lane gets the negated value so that any swap of lanes shows up as a sign
        // error.
        ldax(t.s, c.acc, -c.acc);
        wraSat(t.s, 3, 0.5f);
        const float left = t.s.word(Lane::L, 3), right = t.s.word(Lane::R, 3);
        if (std::isnan(c.stored))
            EXPECT_TRUE(std::isnan(left) && std::isnan(right)) << c.acc;
        else
        {
            EXPECT_EQ(left, c.stored) << c.acc;
            EXPECT_EQ(right, -c.stored) << c.acc;
        }
        const float accL = t.s.lane[0].acc, accR = t.s.lane[1].acc;
        if (std::isnan(c.acc))
            EXPECT_TRUE(std::isnan(accL)) << c.acc;
        else
        {
            // The accumulator is scaled by the write gain without saturation: 1e30 leaves 5e29 in
            // acc, while the stored word is the limit.
            EXPECT_EQ(accL, c.acc * 0.5f) << c.acc;
            EXPECT_EQ(accR, -c.acc * 0.5f) << c.acc;
        }
    }
}

TEST(Fv1, AddressBelowZeroWrapsInsideMemory)
{
    TestState t(64); // 32 words
    // 0u - 3u is 2^32 - 3; index must reduce it into the 32 words exactly as address 29, with the
    // right lane's float just after the left one.
    const uint32_t minusThree = 0u - 3u;
    EXPECT_EQ(t.s.index(Lane::L, minusThree), t.s.index(Lane::L, 32 - 3));
    EXPECT_EQ(t.s.index(Lane::R, minusThree), t.s.index(Lane::L, 32 - 3) + 1);
}

TEST(Fv1, SineLookupAtQuadrantSeams)
{
    // Phases sit on both sides of each quarter-cycle seam: mid-scale at 0, the top just before and
    // after a quarter, mid-scale again around a half (32768, then 32767) and the bottom around
    // three quarters.
    const struct { uint32_t p, v; } cases[] = {
        { 0u, 32768 }, { 0x3FFFFFFFu, 65535 }, { 0x40000000u, 65535 }, { 0x7FFFFFFFu, 32768 },
        { 0x80000000u, 32767 }, { 0xBFFFFFFFu, 0 }, { 0xC0000000u, 0 }, { 0xFFFFFFFFu, 32767 },
    };
    for (auto c : cases)
        EXPECT_EQ(sineLookup(c.p), c.v) << std::hex << c.p;
}

TEST(Fv1, SineSetupRightBlocksLeadAndIncrementsFollowRatio)
{
    TestState t(64, 1.0f);
    sineSetup(t.s, 1.0f, 100.0f, 0.43f, 50.0f, 1.0f);
    EXPECT_EQ(t.s.sine[0].inc, 38475u);
    EXPECT_EQ(t.s.sine[2].inc, 38475u);
    EXPECT_EQ(t.s.sine[0].offset, 0u);
    EXPECT_EQ(t.s.sine[2].offset, 0x2AAAAAAAu);
    EXPECT_EQ(t.s.sine[3].offset, 0x55555580u);
    // scale turns the 16-bit lookup value into output units.
    EXPECT_EQ(t.s.sine[0].scale, (100.0f * 1.0f) * (1.0f / 65536.0f));
    // After one tick each block's phase is its increment plus its offset, which is what the next
    // expectation rebuilds.
    sinTick(t.s);
    // Block 2 is a sixth of a cycle ahead of block 0.
    EXPECT_EQ(t.s.sine[2].out, static_cast<float>(sineLookup(38475u + 0x2AAAAAAAu)) * t.s.sine[2].scale);

    TestState zero(64, 0.0f);
    sineSetup(zero.s, 1.0f, 1.0f, 0.43f, 1.0f, 0.43f);
    // With a ratio of 0 the increment comes out as 0 instead of a division by zero.
    EXPECT_EQ(zero.s.sine[0].inc, 0u); // no division by a ratio still 0
}

TEST(Fv1, RampOutputsAndConversionRounding)
{
    TestState t;
    EXPECT_EQ(t.s.ramp[0].out, 0.0f);
    // The expected outputs pin the conversion's rounding at these two increments after a single
    // tick.
    t.s.ramp[0].inc = 1u << 20;
    rampTick(t.s, 0);
    EXPECT_EQ(t.s.ramp[0].out, 4095.0f);
    t.s.ramp[1].inc = 1;
    rampTick(t.s, 1);
    EXPECT_EQ(t.s.ramp[1].out, 4096.0f);
    // Negative rates truncate toward zero with their sign.
    EXPECT_EQ(static_cast<int32_t>(rampIncrement(-1.5f, 1.0f)), static_cast<int32_t>(-1.5f * 89478.484375f));
}

TEST(Fv1, NoiseRegisterFromSeed)
{
    // Each step's result feeds the next, so the pair checks both one step from the seed and the
    // chaining.
    const uint32_t r1 = noiseStep(0x20021967u);
    EXPECT_EQ(r1, 0xD90CB3u);
    EXPECT_EQ(noiseStep(r1), 0xB48659u);
}

TEST(Fv1, FilterIdiomsAndChorusRead)
{
    TestState t(16);
    float reg[2] = { 0.25f, 0.0f };
    ldax(t.s, 1.0f, 1.0f);
    // Left lane: acc moves from the register's 0.25 halfway toward the input 1, giving 0.625.
    rdfx(t.s, reg, 0.5f);   // low-pass toward the input
    // wrhx stores 0.625 in reg[0] and leaves acc as the input before rdfx minus that stored value;
    // the right lane starts from 0 and ends at 1 - 0.5.
    wrhx(t.s, reg, -1.0f);  // high-pass: input minus its low-passed value
    EXPECT_EQ(reg[0], 0.625f);
    EXPECT_EQ(t.s.lane[0].acc, 1.0f - 0.625f);
    EXPECT_EQ(t.s.lane[1].acc, 1.0f - 0.5f);

    ldax(t.s, 2.0f, 2.0f);
    wra(t.s, 3, 0.0f);
    ldax(t.s, 4.0f, 4.0f);
    wra(t.s, 4, 0.0f);
    // lr is preset to a value no read here could produce, so any write to it by choRda would show.
    t.s.lane[0].lr = 7.0f;
    choRda(t.s, Lane::L, 3, 0.25f);
    // A fraction of 0.25 between words 3 and 4 interpolates linearly: 0.75 of the nearer word plus
    // 0.25 of the next.
    EXPECT_EQ(t.s.lane[0].acc, 2.0f * 0.75f + 4.0f * 0.25f);
    EXPECT_EQ(t.s.lane[0].lr, 7.0f); // left untouched
}

namespace
{
// Two identical states with random memory and lane registers, and a random
// register pair each; a few words and registers lie past the memory limit so
// that the saturating store has something to do.
struct TwinStates
{
    TestState a { 64 }, b { 64 };
    float regA[2], regB[2];

    explicit TwinStates(uint32_t seed)
    {
        // The seed goes through a multiplicative hash first so that neighbouring seeds start the
        // generator far apart.
        uint32_t x = seed * 2654435761u + 1u;
        auto next = [&x] {
            x = x * 1664525u + 1013904223u;
            // The top 24 bits map to [-1, 1); when bits 4 to 6 are all zero, about one value in
            // eight, it is scaled to ±200, past the memory limit, and otherwise to ±3.
            const float v = static_cast<float>(x >> 8) * (2.0f / 16777216.0f) - 1.0f;
            return (x & 0x70u) == 0 ? v * 200.0f : v * 3.0f;
        };
        for (uint32_t i = 0; i < a.s.memSize; ++i)
            a.s.mem[i] = b.s.mem[i] = next();
        // Masking with memSize - 2 keeps the pointer even and inside memory, so it always points
        // at a word's left float; this relies on memSize being a power of two.
        a.s.ptr = b.s.ptr = (x >> 8) & (a.s.memSize - 2u);
        a.s.ratio = b.s.ratio = 1.25f;
        for (int l = 0; l < 2; ++l)
        {
            a.s.lane[l].acc = b.s.lane[l].acc = next();
            a.s.lane[l].lr = b.s.lane[l].lr = next();
            a.s.lane[l].pacc = b.s.lane[l].pacc = next();
            regA[l] = regB[l] = next();
        }
        // Sine outputs are non-negative because choRdaSin uses them as read offsets.
        for (int k = 0; k < 4; ++k)
            a.s.sine[k].out = b.s.sine[k].out = std::fabs(next()) * 4.0f;
    }

    // Every word, lane register and register pair, bit for bit.
    void expectSame(const char* what) const
    {
        // ASSERT stops at the first differing float so one fault does not report every word.
        for (uint32_t i = 0; i < a.s.memSize; ++i)
            ASSERT_EQ(floatBits(a.s.mem[i]), floatBits(b.s.mem[i])) << what << ", float " << i;
        for (int l = 0; l < 2; ++l)
        {
            EXPECT_EQ(floatBits(a.s.lane[l].acc), floatBits(b.s.lane[l].acc)) << what << ", lane " << l;
            EXPECT_EQ(floatBits(a.s.lane[l].lr), floatBits(b.s.lane[l].lr)) << what << ", lane " << l;
            EXPECT_EQ(floatBits(a.s.lane[l].pacc), floatBits(b.s.lane[l].pacc)) << what << ", lane " << l;
            EXPECT_EQ(floatBits(regA[l]), floatBits(regB[l])) << what << ", lane " << l;
        }
    }
};

using Form = void (*)(Fv1&, float (&)[2]);
// Distinct addresses make the two-address forms differ from the one-address ones; the gain is
// negative and exact in binary, so the results depend only on the order of operations.
constexpr uint32_t kLeftAddress = 5, kRightAddress = 17;
constexpr float kGain = -0.6875f;
} // namespace

// Each operation exists twice: on one lane, and on both lanes written out for
// speed. The two-lane form must give what the one-lane form gives on the left
// lane and then on the right, on every word and register.
TEST(Fv1, TwoLaneFormsEqualTheOneLaneFormOnEachLane)
{
    const struct { const char* name; Form both; Form each; } cases[] = {
        { "ldax pair", [](Fv1& s, float (&)[2]) { ldax(s, 0.375f, -1.5f, kGain); },
          [](Fv1& s, float (&)[2]) { ldax(s, Lane::L, 0.375f, kGain); ldax(s, Lane::R, -1.5f, kGain); } },
        { "ldax register", [](Fv1& s, float (&r)[2]) { ldax(s, r, kGain); },
          [](Fv1& s, float (&r)[2]) { ldax(s, Lane::L, r[0], kGain); ldax(s, Lane::R, r[1], kGain); } },
        { "rdax pair", [](Fv1& s, float (&)[2]) { rdax(s, 0.375f, -1.5f, kGain); },
          [](Fv1& s, float (&)[2]) { rdax(s, Lane::L, 0.375f, kGain); rdax(s, Lane::R, -1.5f, kGain); } },
        { "rdax register", [](Fv1& s, float (&r)[2]) { rdax(s, r, kGain); },
          [](Fv1& s, float (&r)[2]) { rdax(s, Lane::L, r[0], kGain); rdax(s, Lane::R, r[1], kGain); } },
        { "rda", [](Fv1& s, float (&)[2]) { rda(s, kLeftAddress, kRightAddress, kGain); },
          [](Fv1& s, float (&)[2]) { rda(s, Lane::L, kLeftAddress, kGain); rda(s, Lane::R, kRightAddress, kGain); } },
        { "rda one address", [](Fv1& s, float (&)[2]) { rda(s, kLeftAddress, kGain); },
          [](Fv1& s, float (&)[2]) { rda(s, Lane::L, kLeftAddress, kGain); rda(s, Lane::R, kLeftAddress, kGain); } },
        { "wra", [](Fv1& s, float (&)[2]) { wra(s, kLeftAddress, kRightAddress, kGain); },
          [](Fv1& s, float (&)[2]) { wra(s, Lane::L, kLeftAddress, kGain); wra(s, Lane::R, kRightAddress, kGain); } },
        { "wra one address", [](Fv1& s, float (&)[2]) { wra(s, kLeftAddress, kGain); },
          [](Fv1& s, float (&)[2]) { wra(s, Lane::L, kLeftAddress, kGain); wra(s, Lane::R, kLeftAddress, kGain); } },
        { "wraSat", [](Fv1& s, float (&)[2]) { wraSat(s, kLeftAddress, kRightAddress, kGain); },
          [](Fv1& s, float (&)[2]) { wraSat(s, Lane::L, kLeftAddress, kGain); wraSat(s, Lane::R, kRightAddress, kGain); } },
        { "wraSat one address", [](Fv1& s, float (&)[2]) { wraSat(s, kLeftAddress, kGain); },
          [](Fv1& s, float (&)[2]) { wraSat(s, Lane::L, kLeftAddress, kGain); wraSat(s, Lane::R, kLeftAddress, kGain); } },
        { "wrap", [](Fv1& s, float (&)[2]) { wrap(s, kLeftAddress, kRightAddress, kGain); },
          [](Fv1& s, float (&)[2]) { wrap(s, Lane::L, kLeftAddress, kGain); wrap(s, Lane::R, kRightAddress, kGain); } },
        { "wrap one address", [](Fv1& s, float (&)[2]) { wrap(s, kLeftAddress, kGain); },
          [](Fv1& s, float (&)[2]) { wrap(s, Lane::L, kLeftAddress, kGain); wrap(s, Lane::R, kLeftAddress, kGain); } },
        { "clr", [](Fv1& s, float (&)[2]) { clr(s); },
          [](Fv1& s, float (&)[2]) { clr(s, Lane::L); clr(s, Lane::R); } },
        { "rdfx", [](Fv1& s, float (&r)[2]) { rdfx(s, r, kGain); },
          [](Fv1& s, float (&r)[2]) { rdfx(s, Lane::L, r[0], kGain); rdfx(s, Lane::R, r[1], kGain); } },
        { "wrax", [](Fv1& s, float (&r)[2]) { wrax(s, r, kGain); },
          [](Fv1& s, float (&r)[2]) { wrax(s, Lane::L, r[0], kGain); wrax(s, Lane::R, r[1], kGain); } },
        { "wrhx", [](Fv1& s, float (&r)[2]) { wrhx(s, r, kGain); },
          [](Fv1& s, float (&r)[2]) { wrhx(s, Lane::L, r[0], kGain); wrhx(s, Lane::R, r[1], kGain); } },
        { "wrlx", [](Fv1& s, float (&r)[2]) { wrlx(s, r, kGain); },
          [](Fv1& s, float (&r)[2]) { wrlx(s, Lane::L, r[0], kGain); wrlx(s, Lane::R, r[1], kGain); } },
        { "sof", [](Fv1& s, float (&)[2]) { sof(s, kGain, 0.125f); },
          [](Fv1& s, float (&)[2]) { sof(s, Lane::L, kGain, 0.125f); sof(s, Lane::R, kGain, 0.125f); } },
        { "choRda", [](Fv1& s, float (&)[2]) { choRda(s, kLeftAddress, kRightAddress, 2.25f, 7.75f); },
          [](Fv1& s, float (&)[2]) { choRda(s, Lane::L, kLeftAddress, 2.25f); choRda(s, Lane::R, kRightAddress, 7.75f); } },
        { "choRdaSin SIN0, out", [](Fv1& s, float (&)[2]) { choRdaSin(s, kLeftAddress, 0, Sweep::Out); },
          [](Fv1& s, float (&)[2]) {
              // On SIN0 the left lane follows sine block 0 and the right lane block 2, each output
              // scaled by the state's ratio before use as the read offset.
              choRda(s, Lane::L, kLeftAddress, s.sine[0].out * s.ratio);
              choRda(s, Lane::R, kLeftAddress, s.sine[2].out * s.ratio);
          } },
        { "choRdaSin SIN1, out + 1", [](Fv1& s, float (&)[2]) { choRdaSin(s, kRightAddress, 1, Sweep::OutPlusOne); },
          [](Fv1& s, float (&)[2]) {
              // Sweep::OutPlusOne adds 1 to the sine output before scaling by the ratio.
              choRda(s, Lane::L, kRightAddress, (s.sine[1].out + 1.0f) * s.ratio);
              choRda(s, Lane::R, kRightAddress, (s.sine[3].out + 1.0f) * s.ratio);
          } },
    };
    for (const auto& c : cases)
        for (uint32_t seed = 1; seed <= 64; ++seed)
        {
            // Each seed builds fresh twins, so every case starts from identical random memory and
            // registers.
            TwinStates t(seed);
            c.both(t.a.s, t.regA);
            c.each(t.b.s, t.regB);
            t.expectSame(c.name);
            // The first failing case and seed ends the test instead of repeating the same fault 64
            // times per case.
            if (::testing::Test::HasFailure())
                return;
        }
}

TEST(Tables, AnchorsAndSums)
{
    // Anchors at single entries catch a shifted or reordered table; the sums catch a change
    // anywhere else.
    EXPECT_EQ(sin_table[0], 32768);
    EXPECT_EQ(sin_table[16383], 65535);
    EXPECT_EQ(srr_table_data[0], 0u);
    EXPECT_EQ(srr_table_data[1], 4279489811u);
    EXPECT_EQ(srr_table_data[192], 2147483648u);
    EXPECT_EQ(srr_table_data[768], 268435456u);
    uint64_t sinSum = 0, srrSum = 0;
    for (uint16_t v : sin_table)
        sinSum += v;
    for (uint32_t v : srr_table_data)
        srrSum += v;
    // Sums of the tables computed in double precision by an independent formula run.
    EXPECT_EQ(sinSum, 878626769u);
    EXPECT_EQ(srrSum, 1113326988811ull);
}
