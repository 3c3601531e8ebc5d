#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"

using namespace fv1;

TEST(Fv1, ClockWrapsBelowZeroAndDelaysByOneWordPerSample)
{
    TestState t(16);
    t.s.ptr = 0;
    clock(t.s);
    EXPECT_EQ(t.s.ptr, 14u);

    ldax(t.s, 0.5f, -0.25f);
    wra(t.s, 0, 0.0f);
    clock(t.s);
    rda(t.s, 1, 1.0f);
    EXPECT_EQ(t.s.lane[0].acc, 0.5f);
    EXPECT_EQ(t.s.lane[1].acc, -0.25f);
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
            EXPECT_EQ(accL, c.acc * 0.5f) << c.acc;
            EXPECT_EQ(accR, -c.acc * 0.5f) << c.acc;
        }
    }
}

TEST(Fv1, AddressBelowZeroWrapsInsideMemory)
{
    TestState t(64); // 32 words
    const uint32_t minusThree = 0u - 3u;
    EXPECT_EQ(t.s.index(Lane::L, minusThree), t.s.index(Lane::L, 32 - 3));
    EXPECT_EQ(t.s.index(Lane::R, minusThree), t.s.index(Lane::L, 32 - 3) + 1);
}

TEST(Fv1, SineLookupAtQuadrantSeams)
{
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
    EXPECT_EQ(t.s.sine[0].scale, (100.0f * 1.0f) * (1.0f / 65536.0f));
    sinTick(t.s);
    // Block 2 is a sixth of a cycle ahead of block 0.
    EXPECT_EQ(t.s.sine[2].out, static_cast<float>(sineLookup(38475u + 0x2AAAAAAAu)) * t.s.sine[2].scale);

    TestState zero(64, 0.0f);
    sineSetup(zero.s, 1.0f, 1.0f, 0.43f, 1.0f, 0.43f);
    EXPECT_EQ(zero.s.sine[0].inc, 0u); // no division by a ratio still 0
}

TEST(Fv1, RampOutputsAndConversionRounding)
{
    TestState t;
    EXPECT_EQ(t.s.ramp[0].out, 0.0f);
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
    const uint32_t r1 = noiseStep(0x20021967u);
    EXPECT_EQ(r1, 0xD90CB3u);
    EXPECT_EQ(noiseStep(r1), 0xB48659u);
}

TEST(Fv1, FilterIdiomsAndChorusRead)
{
    TestState t(16);
    float reg[2] = { 0.25f, 0.0f };
    ldax(t.s, 1.0f, 1.0f);
    rdfx(t.s, reg, 0.5f);   // low-pass toward the input
    wrhx(t.s, reg, -1.0f);  // high-pass: input minus its low-passed value
    EXPECT_EQ(reg[0], 0.625f);
    EXPECT_EQ(t.s.lane[0].acc, 1.0f - 0.625f);
    EXPECT_EQ(t.s.lane[1].acc, 1.0f - 0.5f);

    ldax(t.s, 2.0f, 2.0f);
    wra(t.s, 3, 0.0f);
    ldax(t.s, 4.0f, 4.0f);
    wra(t.s, 4, 0.0f);
    t.s.lane[0].lr = 7.0f;
    choRda(t.s, Lane::L, 3, 0.25f);
    EXPECT_EQ(t.s.lane[0].acc, 2.0f * 0.75f + 4.0f * 0.25f);
    EXPECT_EQ(t.s.lane[0].lr, 7.0f); // left untouched
}

TEST(Tables, AnchorsAndSums)
{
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
