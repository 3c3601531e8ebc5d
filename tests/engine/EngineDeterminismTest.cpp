// Pins the engine's exact output: a hash of every output float's bits over a
// few seconds of seeded noise with parameter moves, an algorithm switch and a
// bypass cycle, for several corner sets at every common rate, and over a run
// of switches back to back. The values were recorded from the engine as first
// written, before it was made faster; the session values again when the two
// frames whose input is not finite (at 0.9 s and 1.3 s) became finite, every
// other frame bit for bit as before. Any change that moves a single bit of
// the output (an optimisation that reorders float arithmetic, a filter
// coefficient cached one frame too long) fails here.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "TestSupport.h"

namespace
{
constexpr int kBlock = 64; // targets are written once per block, as the processor does

struct Case
{
    const char* name;
    float rate;
    int corners[4];    // algorithm index of corners A, B, C, D
    int switchTo[4];   // choices requested in the middle of the run
    uint64_t expected;
};

// Runs 3 s of the scripted session and hashes the output.
uint64_t run(const Case& c)
{
    TestEngine e(c.rate, c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
    ManagerCore& m = *e.m;
    const float weights[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    for (int j = 0; j < 4; ++j)
        m.weightTargets[j] = weights[j];

    const int total = static_cast<int>(3.0f * c.rate);
    const auto at = [&](float seconds) { return static_cast<int>(seconds * c.rate); };
    Noise noiseL { 0x1234567u, 0.1f };
    Noise noiseR { 0x89abcdefu, 0.1f };
    Fnv hash;
    bool switched = false;

    for (int block = 0; block < total; block += kBlock)
    {
        const float t = static_cast<float>(block) / c.rate;
        // Decay and level move slowly through the run.
        m.smoothers[ManagerCore::kDk].setTarget(0.3f + 0.2f * t);
        m.smoothers[ManagerCore::kVol].setTarget(t < 1.0f ? 0.9f : 1.2f);
        m.smoothers[ManagerCore::kMix].setTarget(t < 2.0f ? 0.7f : 0.4f);
        // Low-pass sweep 20 kHz -> 300 Hz -> 19.5 kHz between 0.4 s and 1.6 s.
        float lpf = 20000.0f;
        if (t >= 0.4f && t < 1.0f)
            lpf = 20000.0f - 19700.0f * (t - 0.4f) / 0.6f;
        else if (t >= 1.0f && t < 1.6f)
            lpf = 300.0f + 19200.0f * (t - 1.0f) / 0.6f;
        else if (t >= 1.6f && t < 2.5f)
            lpf = 19500.0f;
        m.smoothers[ManagerCore::kLpf].setTarget(lpf);
        // High-pass sweep 20 Hz -> 900 Hz -> 20 Hz between 0.8 s and 2 s.
        float hpf = 20.0f;
        if (t >= 0.8f && t < 1.4f)
            hpf = 20.0f + 880.0f * (t - 0.8f) / 0.6f;
        else if (t >= 1.4f && t < 2.0f)
            hpf = 900.0f - 880.0f * (t - 1.4f) / 0.6f;
        m.smoothers[ManagerCore::kHpf].setTarget(hpf);
        // Warp well below 100 for a second, then back to every sample.
        m.smoothers[ManagerCore::kSrr].setTarget(t >= 1.1f && t < 2.1f ? 0.45f : 1.0f);
        // Bypass on at 2.2 s, off again at 2.5 s.
        m.smoothers[ManagerCore::kBp].setTarget(t >= 2.2f && t < 2.5f ? 1.0f : 0.0f);
        if (!switched && block >= at(1.5f))
        {
            for (int k = 0; k < 4; ++k)
                m.requestAlgo(k, c.switchTo[k]);
            switched = true;
        }

        for (int i = block; i < block + kBlock && i < total; ++i)
        {
            // Noise until 2.7 s, then the tails alone; one non-finite frame
            // each way exercises the input guard.
            float l = noiseL.next();
            float r = noiseR.next();
            if (i >= at(2.7f))
                l = r = 0.0f;
            if (i == at(0.9f))
                l = std::numeric_limits<float>::quiet_NaN();
            if (i == at(1.3f))
                r = std::numeric_limits<float>::infinity();
            m.doAlgo(l, r);
            hash.add(m.outL);
            hash.add(m.outR);
        }
    }
    return hash.h;
}

// Corner sets: the default set; room, plate, multi-tap, shimmer; the other
// shimmers with noise and silence; the spring with its neighbours. Each
// switches to a set that brings in the rest, so every algorithm runs at every
// rate.
const Case kCases[] = {
    { "Default44k", 44100.0f, { 4, 5, 8, 9 }, { 0, 3, 6, 7 }, 0x46eb19eeb3514b35ull },
    { "Default48k", 48000.0f, { 4, 5, 8, 9 }, { 0, 3, 6, 7 }, 0x3642294971e5d650ull },
    { "Default96k", 96000.0f, { 4, 5, 8, 9 }, { 0, 3, 6, 7 }, 0xe0cbcf9be0261324ull },
    { "Default192k", 192000.0f, { 4, 5, 8, 9 }, { 0, 3, 6, 7 }, 0x4d4681637a74bb98ull },
    { "RoomPlate44k", 44100.0f, { 0, 1, 3, 6 }, { 1, 10, 11, 4 }, 0x69734172e61e4757ull },
    { "RoomPlate48k", 48000.0f, { 0, 1, 3, 6 }, { 1, 10, 11, 4 }, 0x9e305217164ac6c7ull },
    { "RoomPlate96k", 96000.0f, { 0, 1, 3, 6 }, { 1, 10, 11, 4 }, 0xfd4aab30ff367ca6ull },
    { "RoomPlate192k", 192000.0f, { 0, 1, 3, 6 }, { 1, 10, 11, 4 }, 0x4a7b6c4b3bef4ab8ull },
    { "Shimmers44k", 44100.0f, { 7, 10, 11, 8 }, { 5, 9, 6, 1 }, 0x9f91537653935578ull },
    { "Shimmers48k", 48000.0f, { 7, 10, 11, 8 }, { 5, 9, 6, 1 }, 0xa31fd22913d8dfb4ull },
    { "Shimmers96k", 96000.0f, { 7, 10, 11, 8 }, { 5, 9, 6, 1 }, 0x60f1b0372d5d8712ull },
    { "Shimmers192k", 192000.0f, { 7, 10, 11, 8 }, { 5, 9, 6, 1 }, 0x63e7bec47572fc97ull },
    { "Springs44k", 44100.0f, { 2, 1, 2, 6 }, { 3, 2, 9, 2 }, 0x2be2832ae4f1f5fdull },
    { "Springs48k", 48000.0f, { 2, 1, 2, 6 }, { 3, 2, 9, 2 }, 0xdc9e0f85fcfb11dfull },
    { "Springs96k", 96000.0f, { 2, 1, 2, 6 }, { 3, 2, 9, 2 }, 0x2e29a3960ae28437ull },
    { "Springs192k", 192000.0f, { 2, 1, 2, 6 }, { 3, 2, 9, 2 }, 0x3949097be8b6efe4ull },
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EngineDeterminism : public ::testing::TestWithParam<Case>
{
};

TEST_P(EngineDeterminism, OutputBitsMatchRecordedChecksum)
{
    const Case& c = GetParam();
    const uint64_t got = run(c);
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, got);
    EXPECT_EQ(got, c.expected) << c.name << " hashed " << text;
}

INSTANTIATE_TEST_SUITE_P(Sessions, EngineDeterminism, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Switches back to back: a new request every 700 frames keeps the switch
// machine going, so each fade-out ends as soon as it can after the last one
// and the delay memories are cleared at their shortest spacing.
TEST(EngineDeterminism, BackToBackSwitchesMatchRecordedChecksums)
{
    const struct
    {
        float rate;
        uint64_t expected;
    } cases[] = {
        { 44100.0f, 0x658349532b460d09ull },
        { 48000.0f, 0xd189b988241d62fbull },
        { 96000.0f, 0x0f8bfc016797f015ull },
        { 192000.0f, 0xd7a8e5501182e9bdull },
    };
    for (const auto& c : cases)
    {
        TestEngine e(c.rate, 4, 5, 8, 9);
        Noise noise { 42u, 0.1f };
        Fnv hash;
        for (int i = 0; i < 40000; ++i)
        {
            if (i % 700 == 0)
                for (int k = 0; k < 4; ++k)
                    e.m->requestAlgo(k, (i / 700 + k * 3) % kNumAlgos);
            const float x = noise.next();
            e.m->doAlgo(x, -x);
            hash.add(e.m->outL);
            hash.add(e.m->outR);
        }
        char text[32];
        std::snprintf(text, sizeof text, "0x%016" PRIx64, hash.h);
        EXPECT_EQ(hash.h, c.expected) << c.rate << " hashed " << text;
    }
}
} // namespace
