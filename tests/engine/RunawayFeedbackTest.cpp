// Loops whose gain passes 1 (DECAY near 100, the multi-tap's feedback, the
// transposing tanks at high rates) and loud tails after loud input: once the
// input has stopped, the output stays finite, never passes +18 dBFS and never
// climbs past six times the larger of full scale and the peak it reached
// while the input played (stable tails stay under that; see StableTailTest).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TailRig.h"

namespace
{
enum class Input { Noise, Square, Spike }; // a spike: one sample of the amplitude, then nothing

// Input of amplitude amp: noise (its own on each lane), a 110 Hz square or a spike.
auto signal(Input input, float amp, float rate)
{
    const long halfPeriod = std::max(1L, std::lround(rate / 220.0f));
    return [input, amp, halfPeriod, noiseL = Noise { 0x2468aceu }, noiseR = Noise { 0x13579bdu }](long i) mutable {
        if (input == Input::Noise)
            return StereoPair { amp * noiseL.next(), amp * noiseR.next() };
        const float x = input == Input::Square ? ((i / halfPeriod) % 2 == 0 ? amp : -amp) : (i == 0 ? amp : 0.0f);
        return StereoPair { x, x };
    };
}

struct Rig : TailRig
{
    using TailRig::TailRig;

    TailOutcome playThenStop(int algo, float dk, Input input, float amp, float inSeconds, float silenceSeconds)
    {
        start(algo, dk);
        return play(input, amp, inSeconds, silenceSeconds);
    }

    // Input of amplitude amp for inSeconds, then silence for silenceSeconds.
    TailOutcome play(Input input, float amp, float inSeconds, float silenceSeconds)
    {
        return TailRig::play(signal(input, amp, m.sampleRate), inSeconds, silenceSeconds);
    }
};

void expectBounded(const TailOutcome& o, const std::string& what)
{
    ASSERT_TRUE(o.finite) << what;
    EXPECT_LE(o.peakAfter, 8.0f) << what << ": " << o.describe();
    EXPECT_LE(o.peakAfter, 6.0f * std::max(1.0f, o.peakPlaying)) << what << ": " << o.describe();
}
} // namespace

// Every algorithm at every corner of DECAY, at three rates, after a short
// burst of full-scale noise or a full-scale square: the tails after the burst
// (loud ones, and ones still building up) stay under both limits.
TEST(RunawayFeedback, TailsAfterLoudInputStayUnderBothLimits)
{
    for (float rate : { 8000.0f, 48000.0f, 192000.0f })
    {
        Rig rig(rate);
        for (int algo = 0; algo < kNumAlgos; ++algo)
            for (float dk : { 0.0f, 0.5f, 0.9f, 1.0f })
                for (Input input : { Input::Noise, Input::Square })
                {
                    const TailOutcome o = rig.playThenStop(algo, dk, input, 1.0f, 0.2f, 0.5f);
                    expectBounded(o, std::string(kAlgoNames[algo]) + " DECAY " + std::to_string(dk) + " at "
                                         + std::to_string(static_cast<int>(rate))
                                         + (input == Input::Noise ? " Hz, noise" : " Hz, square"));
                }
    }
}

// Loops that grow after the input has stopped, loud or quiet input: they may
// sustain, but never climb past either limit.
TEST(RunawayFeedback, GrowingLoopsNeverClimbPastEitherLimit)
{
    const struct
    {
        int algo;
        float dk, rate;
        Input input;
        float amp, inSeconds, silenceSeconds;
    } cases[] = {
        { 3, 1.0f, 8000.0f, Input::Noise, 1.0f, 20.0f, 20.0f },    // MOLVANEX
        { 3, 1.0f, 8000.0f, Input::Noise, 0.05f, 20.0f, 30.0f },   // quiet input, grown past full scale
        { 3, 0.9f, 8000.0f, Input::Noise, 1.0f, 20.0f, 30.0f },
        { 3, 1.0f, 48000.0f, Input::Noise, 1.0f, 30.0f, 5.0f },
        { 8, 1.0f, 192000.0f, Input::Square, 1.0f, 20.0f, 2.0f },  // SHIMDOWN
    };
    for (const auto& c : cases)
    {
        Rig rig(c.rate);
        const TailOutcome o = rig.playThenStop(c.algo, c.dk, c.input, c.amp, c.inSeconds, c.silenceSeconds);
        expectBounded(o, std::string(kAlgoNames[c.algo]) + " DECAY " + std::to_string(c.dk) + " at "
                             + std::to_string(static_cast<int>(c.rate)) + " Hz, amplitude " + std::to_string(c.amp));
    }
}

// The loop that closes each feedback path saturates: a loop that grows for
// minutes sustains at a steady level instead of growing until it is no
// number (a tail of 1e9 and more after four minutes, before the engine's
// recovery for non-finite values would act).
TEST(RunawayFeedback, GrowingLoopSustainsInsteadOfExploding)
{
    Rig rig(8000.0f);
    const TailOutcome o = rig.playThenStop(3, 1.0f, Input::Noise, 1.0f, 60.0f, 250.0f); // MOLVANEX
    expectBounded(o, "MOLVANEX DECAY 1 at 8000 Hz, four minutes on");
    const Fv1& s = rig.m.fv1[0];
    float largest = 0.0f;
    for (uint32_t i = 0; i < s.memSize; ++i)
        largest = std::max(largest, std::fabs(s.mem[i]));
    EXPECT_LE(largest, fv1::kMemoryLimit);
    EXPECT_EQ(rig.m.reinitFlag.load(), 0) << "no recovery was needed";
}

// A loop that ran away after quiet input is held at its ceiling (six times
// full scale); when input comes back its corner stays held there, rather
// than jumping to the level the loop has inside (tens of times full scale).
TEST(RunawayFeedback, HeldLoopStaysHeldWhenInputReturns)
{
    Rig rig(8000.0f);
    const TailOutcome ranAway = rig.playThenStop(3, 1.0f, Input::Noise, 0.05f, 20.0f, 60.0f); // MOLVANEX
    expectBounded(ranAway, "MOLVANEX DECAY 1 at 8000 Hz after quiet input");
    ASSERT_GT(ranAway.peakAfter, 0.99f * 6.0f) << "the loop grew to its ceiling: " << ranAway.describe();
    const TailOutcome back = rig.play(Input::Noise, 0.05f, 2.0f, 0.0f);
    EXPECT_LE(back.cornerPlaying, 6.0f);
    EXPECT_LE(back.peakPlaying, 8.0f) << back.describe(); // +18 dBFS, whatever the output filters add
}

// One input sample of 1e38, finite but far beyond any signal, in every
// algorithm: what follows it stays finite and under both limits (it left
// tails above 1e19 for seconds).
TEST(RunawayFeedback, HugeSampleLeavesABoundedTail)
{
    Rig rig(48000.0f);
    for (int algo = 0; algo < kNumAlgos; ++algo)
        for (float dk : { 0.5f, 1.0f })
        {
            const TailOutcome o = rig.playThenStop(algo, dk, Input::Spike, 1e38f, 1.0f / 48000.0f, 1.5f);
            expectBounded(o, std::string(kAlgoNames[algo]) + " DECAY " + std::to_string(dk));
        }
}
