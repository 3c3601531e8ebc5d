// Every word an algorithm reads or writes lies inside its own layout (words 0
// to memWords - 1) at every rate from 8 to 192 kHz. An address outside it
// still lands in the state's memory, as addresses wrap, but on words the
// algorithm wrote long ago (or never), so a tail that had died away comes back.
// Runs on the probed engine, which notes every word address asked for.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"

#ifndef QUILLMERE_MEMORY_PROBE
#error "needs the probed engine: link quillmere_engine_probed"
#endif

namespace
{
struct Reach
{
    int32_t lowest;
    int32_t highest;
    uint32_t memWords;
};

// The words one algorithm touches at a rate: noise through it with its
// oscillators running, then with every sine and ramp held at each end of its
// travel and at the ramps' crossfade, where the swept and transposing reads
// reach furthest. MOLVANEX's taps, which glide after DECAY over seconds, start
// fully spread.
Reach reach(int algo, float rate)
{
    AlgoRig<AbstractAlgo> rig(algo, rate, 1.0f);
    Fv1& s = rig.s();
    if (auto* multiTap = dynamic_cast<AlgoPingpong*>(&rig.algo))
        inside(*multiTap).dkSmoothed = 1.0f;
    s.resetProbe();
    Noise noise;
    for (int t = 0; t < 2048; ++t)
        rig.step(noise.next(), noise.next());
    for (uint32_t sine : { 0xC0000000u, 0x40000000u }) // the sine's lowest and highest output
        for (uint32_t ramp : { 0x00000000u, 0xF8000000u, 0xFFFFFFFFu })
        {
            for (SineLfo& o : s.sine)
            {
                o.inc = 0;
                o.phase = sine - o.offset;
            }
            for (RampLfo& o : s.ramp)
            {
                o.inc = 0;
                o.phase = ramp - o.offset;
            }
            for (int t = 0; t < 4; ++t) // the reads use the outputs of the sample before
                rig.step(noise.next(), noise.next());
        }
    return { s.lowestWord, s.highestWord, rig.algo.memWords };
}
} // namespace

TEST(MemoryAccess, EveryAlgorithmStaysInsideItsOwnLayoutAtEveryRate)
{
    std::vector<float> rates = { 11025.0f, 22050.0f, 44100.0f, 88200.0f, 176400.0f };
    for (int khz = 8; khz <= 192; ++khz)
        rates.push_back(1000.0f * static_cast<float>(khz));

    int outside = 0;
    for (int algo = 0; algo < kNumAlgos; ++algo)
        for (float rate : rates)
        {
            const Reach r = reach(algo, rate);
            const std::string where = std::string(kAlgoNames[algo]) + " at " + std::to_string(rate) + " Hz";
            if (r.memWords == 0)
            {
                EXPECT_EQ(r.highest, INT32_MIN) << where << " has no words but touched one";
                continue;
            }
            // Every layout starts with a region written at word 0, so the lowest word seen is 0.
            const bool inside = r.lowest == 0 && r.highest < static_cast<int32_t>(r.memWords);
            if (!inside && outside++ < 5)
                ADD_FAILURE() << where << " touched words " << r.lowest << " to " << r.highest << " of a layout of "
                              << r.memWords;
        }
    EXPECT_EQ(outside, 0);
}
