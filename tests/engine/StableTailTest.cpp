// Tails that rise above the level the input drove the output to and then die
// away: a short sound has ended before the reverb answers (the pre-delay), a
// sustained one leaves its echoes in phase when it stops. They pass full
// scale, where the output ceiling looks at them, yet the ceiling leaves them
// alone: every output bit is as the engine gives it with its ceilings off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TailRig.h"

namespace
{
constexpr float kRate = 48000.0f;
constexpr double kPi = 3.14159265358979323846;

enum class Sound
{
    SquareBursts, // 50 ms of a 110 Hz square every 0.5 s, four of them
    NoiseBursts,  // 50 ms of noise every 0.5 s, four of them
    Chord,        // A2 E3 A3 C#4 for 3 s
    Plucks,       // a tone every 0.3 s for 3 s, rising by whole tones, dying away
    SquareBurst,  // 100 ms of a 110 Hz square, once
};

// The sound at kRate, scaled to peak amp.
std::vector<StereoPair> make(Sound sound, float amp)
{
    const auto frames = [](double seconds) { return static_cast<long>(std::lround(seconds * kRate)); };
    const auto square = [](long i) { return (i * 220L / static_cast<long>(kRate)) % 2 == 0 ? 1.0f : -1.0f; };
    Noise noiseL { 0x2468aceu }, noiseR { 0x13579bdu };
    std::vector<StereoPair> x;
    const bool bursts = sound == Sound::SquareBursts || sound == Sound::NoiseBursts;
    const long length = bursts ? frames(1.55) : sound == Sound::SquareBurst ? frames(0.1) : frames(3.0);
    for (long i = 0; i < length; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const long inBurst = i % frames(0.5);
        double v = 0.0;
        switch (sound)
        {
            case Sound::SquareBursts:
                v = inBurst < frames(0.05) ? square(inBurst) : 0.0;
                break;
            case Sound::NoiseBursts:
                if (inBurst < frames(0.05))
                {
                    x.push_back({ noiseL.next(), noiseR.next() });
                    continue;
                }
                break;
            case Sound::Chord:
                for (double f : { 110.0, 164.81, 220.0, 277.18 })
                    v += std::sin(2.0 * kPi * f * t);
                break;
            case Sound::Plucks:
            {
                const int n = static_cast<int>(t / 0.3);
                const double since = t - 0.3 * n;
                const double f = 196.0 * std::pow(2.0, (2 * n % 12) / 12.0);
                v = std::exp(-since / 0.4)
                    * (std::sin(2.0 * kPi * f * since) + 0.5 * std::sin(4.0 * kPi * f * since)
                       + 0.25 * std::sin(6.0 * kPi * f * since));
                break;
            }
            case Sound::SquareBurst:
                v = square(i);
                break;
        }
        x.push_back({ static_cast<float>(v), static_cast<float>(v) });
    }
    float peak = 0.0f;
    for (const StereoPair& p : x)
        peak = std::max({ peak, std::fabs(p.l), std::fabs(p.r) });
    for (StereoPair& p : x)
        p = { p.l / peak * amp, p.r / peak * amp };
    return x;
}

TailOutcome render(int algo, float dk, const std::vector<StereoPair>& x, bool ceilings)
{
    TailRig rig(kRate);
    inside(rig.m).ceilingsOn = ceilings;
    rig.start(algo, dk);
    const auto input = [&x](long i) { return static_cast<size_t>(i) < x.size() ? x[static_cast<size_t>(i)] : StereoPair {}; };
    return rig.play(input, static_cast<float>(x.size()) / kRate, 1.5f);
}
} // namespace

TEST(StableTails, PassFullScaleYetStayAsTheEngineWithoutCeilingsGivesThem)
{
    const struct
    {
        const char* name;
        int algo;
        float dk;
        Sound sound;
        float amp;
    } cases[] = {
        { "CAN, DECAY 50, square bursts", 2, 0.5f, Sound::SquareBursts, 1.0f },
        { "MOLVANEX, DECAY 90, a chord", 3, 0.9f, Sound::Chord, 0.75f },
        { "SHIMUP1, DECAY 90, plucked tones", 6, 0.9f, Sound::Plucks, 0.7f },
        { "SHIMUP2, DECAY 30, noise bursts", 7, 0.3f, Sound::NoiseBursts, 1.0f },
        // The pre-delay outlasts the burst: the output is silent while it plays.
        { "SKYNET1, DECAY 50, one square burst", 4, 0.5f, Sound::SquareBurst, 1.0f },
        // The taps answer the burst in phase, 3.5 times full scale.
        { "MOLVANEX, DECAY 15, one square burst", 3, 0.15f, Sound::SquareBurst, 1.0f },
    };
    for (const auto& c : cases)
    {
        const std::vector<StereoPair> x = make(c.sound, c.amp);
        const TailOutcome plain = render(c.algo, c.dk, x, false);
        const TailOutcome held = render(c.algo, c.dk, x, true);
        ASSERT_TRUE(plain.finite && held.finite) << c.name;
        ASSERT_GT(plain.peakAfter, 1.0f) << c.name << ": the tail passes full scale, " << plain.describe();
        EXPECT_EQ(held.bits.h, plain.bits.h) << c.name << ": with the ceilings, " << held.describe()
                                             << "; without, " << plain.describe();
    }
}
