#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport.h"

using namespace fv1;

namespace
{
constexpr int kRoom = 0;

// The room runs on slot 2, so that an instance reading the wrong state fails.
constexpr int kSlot = 2;
using RoomRig = AlgoRig<AlgoRoom>;

// The FV-1 all-pass written as a plain delay line: x - k * (the sum written
// L samples ago) is written, and k times that plus the old sum comes out.
struct RefAllpass
{
    uint32_t length;
    float k;
    std::vector<float> written;

    float step(float x)
    {
        const size_t t = written.size();
        const float d = t >= length ? written[t - length] : 0.0f;
        const float a = x + d * -k;
        written.push_back(a);
        return a * k + d;
    }
};

float at(const std::vector<float>& v, int n) { return n >= 0 ? v[static_cast<size_t>(n)] : 0.0f; }

float kdOf(float dk) { return ((dk * dk) * 0.999f + 0.001f) * 0.9999777f; }

enum class Path { Ring, FirstAp, SecondAp };
} // namespace

// Region layout, constants, memory need and oscillators at the three usual rates.
TEST(AlgoRoom, LayoutConstantsAndOscillatorsPerRate)
{
    const struct
    {
        float rate;
        uint32_t memWords;
        uint32_t region0End, region16Start, region16End;
        uint32_t consts[12];
        uint32_t inc0, inc1;
    } cases[] = {
        { 48000.0f, 38383, 228, 33882, 38382,
          { 35, 41, 48, 64, 3750, 2899, 1875, 2999, 194, 927, 1659, 501 }, 38475, 124375 },
        { 44100.0f, 35275, 210, 0, 0,
          { 33, 38, 45, 59, 3446, 2664, 1723, 2756, 179, 852, 1525, 461 }, 41878, 135374 },
        { 96000.0f, 76749, 456, 0, 0,
          { 70, 82, 96, 128, 7500, 5798, 3750, 5998, 388, 1853, 3318, 1002 }, 19237, 62187 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        RoomRig r(kRoom, c.rate, 0.5f, kSlot);
        const auto a = r.in();
        ASSERT_EQ(a.numMems, 17u);
        ASSERT_EQ(a.numConsts, 12u);
        EXPECT_EQ(a.memWords, c.memWords);
        EXPECT_EQ(a.mems[0]->start, 0u);
        EXPECT_EQ(a.mems[0]->end, c.region0End);
        if (c.region16End != 0)
        {
            EXPECT_EQ(a.mems[16]->start, c.region16Start);
            EXPECT_EQ(a.mems[16]->end, c.region16End);
        }
        for (uint32_t i = 1; i < a.numMems; ++i)
            EXPECT_EQ(a.mems[i]->start, a.mems[i - 1]->end + 1) << "region " << i;
        for (uint32_t i = 0; i < 12; ++i)
            EXPECT_EQ(a.consts[i]->scaled, c.consts[i]) << "const " << i;

        const Fv1& s = r.s();
        const float ratio = c.rate / 48000.0f;
        EXPECT_EQ(s.sine[0].inc, c.inc0);
        EXPECT_EQ(s.sine[2].inc, c.inc0);
        EXPECT_EQ(s.sine[1].inc, c.inc1);
        EXPECT_EQ(s.sine[3].inc, c.inc1);
        EXPECT_FLOAT_EQ(s.sine[0].scale * 65536.0f, 59.0f * ratio);
        EXPECT_FLOAT_EQ(s.sine[1].scale * 65536.0f, 31.0f * ratio);
        EXPECT_EQ(s.sine[2].scale, s.sine[0].scale);
        EXPECT_EQ(s.sine[3].scale, s.sine[1].scale);
        EXPECT_EQ(s.sine[2].offset, 0x2AAAAAAAu);
        EXPECT_EQ(s.sine[3].offset, 0x55555580u);
    }
}

// The oscillators advance once per sample, and a re-initialisation (algorithm
// switch, rate change) leaves the running state alone: the oscillators keep
// their phase and the memory its contents.
TEST(AlgoRoom, OscillatorsRunOnAndInitLeavesStateAlone)
{
    RoomRig r(kRoom, 48000.0f, 0.5f, kSlot);
    for (int i = 0; i < 500; ++i)
        r.step(i == 0 ? 1.0f : 0.0f, 0.0f);
    Fv1& s = r.s();
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ(s.sine[b].phase, 500u * s.sine[b].inc) << "block " << b;
        EXPECT_EQ(s.sine[b].out, static_cast<float>(sineLookup(s.sine[b].phase + s.sine[b].offset)) * s.sine[b].scale);
    }
    const uint32_t ptr = s.ptr;
    const std::vector<float> mem(s.mem, s.mem + s.memSize);
    uint32_t phases[4];
    float outs[4];
    for (int b = 0; b < 4; ++b)
    {
        phases[b] = s.sine[b].phase;
        outs[b] = s.sine[b].out;
    }
    const float acc = s.lane[0].acc, lr = s.lane[0].lr, outL = s.outL;

    r.algo.init(r.m.get(), r.m->fv1, kSlot);

    EXPECT_EQ(s.ptr, ptr);
    EXPECT_TRUE(std::equal(mem.begin(), mem.end(), s.mem));
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ(s.sine[b].phase, phases[b]);
        EXPECT_EQ(s.sine[b].out, outs[b]);
    }
    EXPECT_EQ(s.lane[0].acc, acc);
    EXPECT_EQ(s.lane[0].lr, lr);
    EXPECT_EQ(s.outL, outL);
}

// An impulse on one lane, from empty memory: until the diffused input comes
// back round through a swept all-pass, the output is exactly the input through
// that lane's diffusers, read at the three early taps and at the loop-3 tap.
// The other lane stays exactly 0.
TEST(AlgoRoom, ImpulseMatchesDiffuserModelAndStaysOnItsLane)
{
    const struct
    {
        float rate;
        uint32_t apLeft[4], apRight[4];
        int early[3];
        int loop3Tap;
        int firstNonZero;
        int checked; // samples before the swept all-pass of loop 3 can answer
    } cases[] = {
        { 48000.0f, { 228, 326, 487, 802 }, { 193, 285, 439, 738 }, { 194, 927, 1659 }, 1875, 194, 3200 },
        { 44100.0f, { 210, 300, 448, 737 }, { 177, 262, 403, 678 }, { 179, 852, 1525 }, 1723, 179, 2900 },
        { 96000.0f, { 456, 652, 974, 1604 }, { 386, 570, 878, 1476 }, { 388, 1853, 3318 }, 3750, 388, 6400 },
    };
    const float dk = 0.5f;
    const float g = 1.0f - dk * 0.7f;
    for (const auto& c : cases)
    {
        for (Lane lane : { Lane::L, Lane::R })
        {
            SCOPED_TRACE(testing::Message() << c.rate << (lane == Lane::L ? " left" : " right"));
            const uint32_t* lengths = lane == Lane::L ? c.apLeft : c.apRight;
            RefAllpass ap[4] = { { lengths[0], 0.1625f, {} }, { lengths[1], 0.1625f, {} },
                                 { lengths[2], 0.1625f, {} }, { lengths[3], 0.1625f, {} } };
            std::vector<float> twoAp, fourAp;
            for (int n = 0; n < c.checked; ++n)
            {
                const float x = n == 0 ? g : 0.0f;
                const float y2 = ap[1].step(ap[0].step(x));
                twoAp.push_back(y2);
                fourAp.push_back(ap[3].step(ap[2].step(y2)));
            }

            RoomRig r(kRoom, c.rate, dk, kSlot);
            int firstNonZero = -1, mismatches = 0;
            for (int n = 0; n < c.checked; ++n)
            {
                const float in = n == 0 ? 1.0f : 0.0f;
                r.step(lane == Lane::L ? in : 0.0f, lane == Lane::R ? in : 0.0f);
                const float got = lane == Lane::L ? r.s().outL : r.s().outR;
                const float other = lane == Lane::L ? r.s().outR : r.s().outL;
                const float loop3 = (at(fourAp, n - c.loop3Tap) * 0.1625f) * 0.5f;
                const float want = ((((loop3 * 0.6f) + at(twoAp, n - c.early[0]) * 0.8f)
                                     + at(twoAp, n - c.early[1]) * 0.6f)
                                    + at(twoAp, n - c.early[2]) * 0.5f)
                                   * 0.6f;
                if (got != want && mismatches++ < 5)
                    ADD_FAILURE() << "sample " << n << ": " << got << " want " << want;
                EXPECT_EQ(other, 0.0f) << "sample " << n;
                if (firstNonZero < 0 && got != 0.0f)
                    firstNonZero = n;
            }
            EXPECT_EQ(firstNonZero, c.firstNonZero);
        }
    }
}

// A lane's tail, ring and sweeps included, never leaks into the other lane,
// and with both lanes fed the same the right lane's shorter diffusers and
// offset oscillators make the two outputs differ.
TEST(AlgoRoom, LanesStaySeparateThroughTheTailAndDecorrelate)
{
    for (Lane lane : { Lane::L, Lane::R })
    {
        RoomRig r(kRoom, 48000.0f, 0.9f, kSlot);
        float lateEnergy = 0.0f;
        for (int n = 0; n < 96000; ++n)
        {
            const float in = n < 64 ? 0.5f : 0.0f;
            r.step(lane == Lane::L ? in : 0.0f, lane == Lane::R ? in : 0.0f);
            const float got = lane == Lane::L ? r.s().outL : r.s().outR;
            const float other = lane == Lane::L ? r.s().outR : r.s().outL;
            ASSERT_EQ(other, 0.0f) << "sample " << n;
            if (n >= 48000)
                lateEnergy += got * got;
        }
        EXPECT_GT(lateEnergy, 0.0f); // the ring still sounds a second later
    }

    RoomRig r(kRoom, 48000.0f, 0.5f, kSlot);
    float diff = 0.0f;
    for (int n = 0; n < 20000; ++n)
    {
        r.step(n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f);
        diff += std::fabs(r.s().outL - r.s().outR);
    }
    EXPECT_GT(diff, 0.0f);
}

// Silence in, exact zeros out, also with oscillators that have been running.
TEST(AlgoRoom, SilenceGivesExactZeros)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        RoomRig r(kRoom, rate, 0.9f, kSlot);
        for (Fv1& st : r.m->fv1)
            for (auto& o : st.sine)
                o.phase = 0x12345678u;
        for (int n = 0; n < 20000; ++n)
        {
            r.step(0.0f, 0.0f);
            ASSERT_EQ(r.s().outL, 0.0f) << rate << " sample " << n;
            ASSERT_EQ(r.s().outR, 0.0f) << rate << " sample " << n;
        }
    }
}

// The tank ring, seen one sample at a time: a word at the end of one loop's
// delay reaches the start of the next loop's delay scaled by the decay
// coefficient and by the direct gains of that loop's two all-passes
// (0.1625, 0.5); a word at the end of a loop all-pass comes back through it
// with the sign pattern -k then +k.
TEST(AlgoRoom, TankRingRoutesEachLoopIntoTheNext)
{
    const struct
    {
        int from, to; // region read at its end, region whose start receives
        Path kind;
    } cases[] = {
        { 15, 12, Path::Ring }, { 12, 13, Path::Ring }, { 13, 14, Path::Ring }, { 14, 15, Path::Ring },
        { 4, 12, Path::FirstAp }, { 6, 13, Path::FirstAp }, { 8, 14, Path::FirstAp }, { 10, 15, Path::FirstAp },
        { 5, 12, Path::SecondAp }, { 7, 13, Path::SecondAp }, { 9, 14, Path::SecondAp }, { 11, 15, Path::SecondAp },
    };
    const float v = 0.375f;
    for (float dk : { 0.0f, 0.5f, 1.0f })
    {
        const float kd = kdOf(dk);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "dk " << dk << " from " << c.from << " to " << c.to);
            RoomRig r(kRoom, 48000.0f, dk, kSlot);
            Fv1& s = r.s();
            // The clock at the start of the sample moves every word one address on.
            s.word(Lane::L, r.algo.mems[c.from]->end - 1) = v;
            s.word(Lane::R, r.algo.mems[c.from]->end - 1) = -v;
            r.step(0.0f, 0.0f);

            float want = 0.0f;
            if (c.kind == Path::Ring)
                want = ((v * kd) * 0.1625f) * 0.5f;
            else if (c.kind == Path::FirstAp)
                want = ((v * -0.1625f) * 0.1625f + v) * 0.5f;
            else
                want = (v * -0.5f) * 0.5f + v;
            EXPECT_EQ(s.word(Lane::L, r.algo.mems[c.to]->start), want);
            EXPECT_EQ(s.word(Lane::R, r.algo.mems[c.to]->start), -want);
            // Nothing carries over into the other loops: each starts afresh.
            for (int d = 12; d <= 15; ++d)
                if (d != c.to)
                    EXPECT_EQ(s.word(Lane::L, r.algo.mems[d]->start), 0.0f) << "region " << d;
            EXPECT_EQ(s.outL, 0.0f);
        }
    }
}

// The output taps one at a time: a word where a tap reads comes out scaled by
// that tap's gain and the output gain 0.6.
TEST(AlgoRoom, OutputTapGains)
{
    const struct { int region, constIndex; float gain; } cases[] = {
        { 12, 4, 0.8f }, { 13, 5, 0.7f }, { 14, 6, 0.6f }, { 15, 7, 0.5f }, // loop delays
        { 16, 8, 0.8f }, { 16, 9, 0.6f }, { 16, 10, 0.5f },                 // early reflections
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "region " << c.region << ", const " << c.constIndex);
        RoomRig r(kRoom, 48000.0f, 0.5f, kSlot);
        r.place(r.algo.mems[c.region]->start + r.algo.consts[c.constIndex]->scaled, 1.0f, -0.5f);
        r.step(0.0f, 0.0f);
        EXPECT_EQ(r.s().outL, c.gain * 0.6f);
        EXPECT_EQ(r.s().outR, (-0.5f * c.gain) * 0.6f);
    }
}

// The swept reads: the word (out + 1) * ratio behind the start of regions 4
// and 8, interpolated, is written const 11 behind the start; each lane uses
// its own oscillator block (0/2 for region 4, 1/3 for region 8).
TEST(AlgoRoom, SweptReadsUseOwnOscillatorAndOutPlusOneForm)
{
    const struct
    {
        float rate;
        int region;
        int blockL, blockR;
        float outL, outR;
    } cases[] = {
        { 48000.0f, 4, 0, 2, 10.0f, 20.25f },
        { 48000.0f, 8, 1, 3, 30.5f, 0.0f },
        { 96000.0f, 4, 0, 2, 100.0f, 7.75f },
        { 44100.0f, 8, 1, 3, 0.0f, 12.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " region " << c.region);
        RoomRig r(kRoom, c.rate, 0.5f, kSlot);
        Fv1& s = r.s();
        for (auto& o : s.sine)
            o.out = 0.0f;
        s.sine[c.blockL].out = c.outL;
        s.sine[c.blockR].out = c.outR;
        const uint32_t start = r.algo.mems[c.region]->start;
        const uint32_t back = r.algo.consts[11]->scaled;
        // Distinct words on the first 250 addresses past the start, seen after
        // the clock; the region's own write at its start is 0 here.
        for (uint32_t a = 1; a < 250; ++a)
        {
            s.word(Lane::L, start + a - 1) = static_cast<float>(a);
            s.word(Lane::R, start + a - 1) = -static_cast<float>(a);
        }
        r.step(0.0f, 0.0f);

        const float ratio = c.rate / 48000.0f;
        auto expected = [&](float out, float sign) {
            const float pos = (out + 1.0f) * ratio;
            const float i = std::floor(pos);
            const float f = pos - i;
            const float w0 = i < 1.0f ? 0.0f : sign * i;
            return w0 * (1.0f - f) + (sign * (i + 1.0f)) * f;
        };
        EXPECT_EQ(s.word(Lane::L, start + back), expected(c.outL, 1.0f));
        EXPECT_EQ(s.word(Lane::R, start + back), expected(c.outR, -1.0f));
    }
}

// Through the engine: noise then silence at several decays and rates stays
// finite and bounded in every corner, and (short of full decay) dies away.
TEST(AlgoRoom, NoiseThenSilenceStaysBoundedAndDecays)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        for (float dk : { 0.0f, 0.5f, 0.9f, 1.0f })
        {
            SCOPED_TRACE(testing::Message() << rate << " Hz, decay " << dk);
            TestEngine e(rate, kRoom, kRoom, kRoom, kRoom);
            e.setTargets(dk, 1.0f, 1.0f, 1.0f);
            e.run(3000); // switch in and settle the smoothers
            const int noise = static_cast<int>(rate);
            const int silence = static_cast<int>(rate * 3.0f);
            const int tail = static_cast<int>(rate * 0.1f);
            uint32_t seed = 12345u;
            float peak = 0.0f, noiseEnergy = 0.0f, tailEnergy = 0.0f;
            for (int n = 0; n < noise + silence; ++n)
            {
                float x = 0.0f, y = 0.0f;
                if (n < noise)
                {
                    seed = seed * 1664525u + 1013904223u;
                    x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
                    seed = seed * 1664525u + 1013904223u;
                    y = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
                }
                e.m->doAlgo(x, y);
                for (const Fv1& s : e.m->fv1)
                {
                    ASSERT_TRUE(std::isfinite(s.outL) && std::isfinite(s.outR)) << "sample " << n;
                    peak = std::max({ peak, std::fabs(s.outL), std::fabs(s.outR) });
                }
                const float o = e.m->fv1[0].outL;
                if (n >= noise - tail && n < noise)
                    noiseEnergy += o * o;
                if (n >= noise + silence - tail)
                    tailEnergy += o * o;
            }
            EXPECT_LT(peak, 4.0f);
            EXPECT_GT(noiseEnergy, 0.0f);
            if (dk < 1.0f)
                EXPECT_LT(tailEnergy, noiseEnergy * 0.01f);
        }
    }
}
