// Loops whose gain passes 1 (DECAY near 100, the multi-tap's feedback, the
// transposing tanks at high rates) and loud tails after loud input: once the
// input has stopped, the output stays finite, never passes +12 dBFS and never
// climbs past the larger of full scale and the peak it reached while the
// input played. Mix 1, level 1, filters open, warp 100, as a listener who
// turns everything up would have it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TestSupport.h"

namespace
{
constexpr int kSilence = 11;
const char* const kNames[kNumAlgos] = { "CELL",    "ROD",     "CAN",     "MOLVANEX", "SKYNET1",     "SKYNET2",
                                        "SHIMUP1", "SHIMUP2", "SHIMDOWN", "CLEAN",   "WHITE NOISE", "SILENCE" };

enum class Input { Noise, Square, Spike }; // a spike: one sample of the amplitude, then nothing

struct Outcome
{
    float peakPlaying = 0.0f; // while the input played
    float peakAfter = 0.0f;   // once it had stopped
    float cornerPlaying = 0.0f; // corner A's own output while the input played
    bool finite = true;
    std::string describe() const
    {
        return "peak while playing " + std::to_string(peakPlaying) + ", after " + std::to_string(peakAfter);
    }
};

// An engine at one rate whose corner A carries all the weight, the others
// silent; mix 1, level 1, filters open, warp 100. Each run starts afresh
// without a new engine (whose memories take long to map): an algorithm
// switch clears the memories on silence, and the algorithms' own registers
// are cleared at its bottom, so no run hears the one before.
struct Rig
{
    TestEngine e;
    ManagerCore& m;

    explicit Rig(float rate) : e(rate, kSilence, kSilence, kSilence, kSilence), m(*e.m)
    {
        e.setTargets(0.5f, 1.0f, 1.0f, 1.0f);
        for (int j = 0; j < 4; ++j)
            m.weightTargets[j] = m.weights[j] = j == 0 ? 1.0f : 0.0f;
        m.smoothers[ManagerCore::kSrr].current = 1.0f;
        for (float& s : m.srrStages)
            s = 1.0f;
    }

    // Corner A on algo at decay dk, started afresh.
    void start(int algo, float dk)
    {
        m.smoothers[ManagerCore::kDk].setTarget(dk);
        m.requestAlgo(0, algo);
        while (m.reinitFlag.load() != 0 || m.switchState.load() != kSteady)
        {
            const bool fadingOut = m.switchState.load() != kFadingIn;
            m.doAlgo(0.0f, 0.0f);
            if (fadingOut && m.switchState.load() == kFadingIn)
                for (auto& row : m.algos)
                    for (AbstractAlgo* a : row)
                        a->clearRegisters();
        }
    }

    Outcome playThenStop(int algo, float dk, Input input, float amp, float inSeconds, float silenceSeconds)
    {
        start(algo, dk);
        return play(input, amp, inSeconds, silenceSeconds);
    }

    // Input of amplitude amp for inSeconds, then silence for silenceSeconds.
    Outcome play(Input input, float amp, float inSeconds, float silenceSeconds)
    {
        const float rate = m.sampleRate;
        Noise noiseL { 0x2468aceu }, noiseR { 0x13579bdu };
        const long playing = std::lround(inSeconds * rate);
        const long total = playing + std::lround(silenceSeconds * rate);
        const long halfPeriod = std::max(1L, std::lround(rate / 220.0f)); // 110 Hz
        Outcome o;
        for (long i = 0; i < total; ++i)
        {
            float l = 0.0f, r = 0.0f;
            if (i < playing)
            {
                if (input == Input::Noise)
                {
                    l = amp * noiseL.next();
                    r = amp * noiseR.next();
                }
                else if (input == Input::Square)
                    l = r = (i / halfPeriod) % 2 == 0 ? amp : -amp;
                else
                    l = r = i == 0 ? amp : 0.0f;
            }
            m.doAlgo(l, r);
            if (!std::isfinite(m.outL) || !std::isfinite(m.outR))
            {
                o.finite = false;
                return o;
            }
            const float level = std::max(std::fabs(m.outL), std::fabs(m.outR));
            float& peak = i < playing ? o.peakPlaying : o.peakAfter;
            peak = std::max(peak, level);
            if (i < playing)
                o.cornerPlaying = std::max({ o.cornerPlaying, std::fabs(m.fv1[0].outL), std::fabs(m.fv1[0].outR) });
        }
        return o;
    }
};

void expectBounded(const Outcome& o, const std::string& what)
{
    ASSERT_TRUE(o.finite) << what;
    EXPECT_LE(o.peakAfter, 4.0f) << what << ": " << o.describe();
    EXPECT_LE(o.peakAfter, std::max(1.0f, o.peakPlaying)) << what << ": " << o.describe();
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
                    const Outcome o = rig.playThenStop(algo, dk, input, 1.0f, 0.2f, 0.5f);
                    expectBounded(o, std::string(kNames[algo]) + " DECAY " + std::to_string(dk) + " at "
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
        const Outcome o = rig.playThenStop(c.algo, c.dk, c.input, c.amp, c.inSeconds, c.silenceSeconds);
        expectBounded(o, std::string(kNames[c.algo]) + " DECAY " + std::to_string(c.dk) + " at "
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
    const Outcome o = rig.playThenStop(3, 1.0f, Input::Noise, 1.0f, 60.0f, 250.0f); // MOLVANEX
    expectBounded(o, "MOLVANEX DECAY 1 at 8000 Hz, four minutes on");
    const Fv1& s = rig.m.fv1[0];
    float largest = 0.0f;
    for (uint32_t i = 0; i < s.memSize; ++i)
        largest = std::max(largest, std::fabs(s.mem[i]));
    EXPECT_LE(largest, fv1::kMemoryLimit);
    EXPECT_EQ(rig.m.reinitFlag.load(), 0) << "no recovery was needed";
}

// A loop that ran away after quiet input is held at full scale; when input
// comes back its corner stays held there, rather than jumping to the level
// the loop has inside (tens of times full scale).
TEST(RunawayFeedback, HeldLoopStaysHeldWhenInputReturns)
{
    Rig rig(8000.0f);
    const Outcome ranAway = rig.playThenStop(3, 1.0f, Input::Noise, 0.05f, 20.0f, 30.0f); // MOLVANEX
    expectBounded(ranAway, "MOLVANEX DECAY 1 at 8000 Hz after quiet input");
    ASSERT_GT(ranAway.peakAfter, 2.0f * ranAway.peakPlaying) << "the loop grew: " << ranAway.describe();
    const Outcome back = rig.play(Input::Noise, 0.05f, 2.0f, 0.0f);
    EXPECT_LE(back.cornerPlaying, 1.0f);
    EXPECT_LE(back.peakPlaying, 2.0f) << back.describe(); // the output filters' overshoot at most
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
            const Outcome o = rig.playThenStop(algo, dk, Input::Spike, 1e38f, 1.0f / 48000.0f, 1.5f);
            expectBounded(o, std::string(kNames[algo]) + " DECAY " + std::to_string(dk));
        }
}
