#pragma once
// Software model of one FV-1 processor state and the operations in which the
// algorithms write their per-sample programs. 32-bit float throughout; only
// the words that close feedback loops saturate (wraSat), far above any level a
// sound program reaches. Each operation acts on one lane (Lane::L or Lane::R);
// the two-lane forms run the left lane, then the right lane.

#include <cmath>
#include <cstdint>

#include "Tables.h"

struct SineLfo
{
    uint32_t offset = 0; // phase offset added before the lookup
    float out = 0.0f;    // output in samples, 0 ... 65535 * scale
    uint32_t phase = 0;  // one cycle = 2^32
    uint32_t inc = 0;
    float scale = 0.0f;  // depth * ratio / 65536
};

struct RampLfo
{
    uint32_t offset = 0;
    float out = 0.0f;    // 0 ... 4096
    uint32_t phase = 0;  // one cycle = 2^32
    uint32_t inc = 0;    // decrement per sample
};

struct Fv1Lane
{
    float acc = 0.0f;
    float lr = 0.0f;   // last word read by rda
    float pacc = 0.0f; // accumulator kept by rdfx
};

enum class Lane : int { L = 0, R = 1 };

struct Fv1
{
    float* mem = nullptr;
    uint32_t memSize = 0; // floats, a power of two
    float ratio = 0.0f;
    Fv1Lane lane[2];
    float outL = 0.0f, outR = 0.0f;
    uint32_t ptr = 0;
    SineLfo sine[4];      // 0, 1: left SIN0, SIN1; 2, 3: right copies
    RampLfo ramp[2];
    uint32_t lfsr = 0x20021967u;

    Fv1() = default;
    Fv1(const Fv1&) = delete;
    Fv1& operator=(const Fv1&) = delete;
    ~Fv1() { delete[] mem; }

    // Replaces the memory with a zeroed array of size floats (size a power of two).
    void allocate(uint32_t size)
    {
        delete[] mem;
        mem = new float[size]();
        memSize = size;
    }

    Fv1Lane& regs(Lane l) { return lane[static_cast<int>(l)]; }

    // Float index of word a on a lane: the right lane is the float after the left one.
    // ptr is even, so (ptr + 2a) mod memSize is even and masking with memSize - 2
    // gives the same index; the right lane's index + 1 then needs no second wrap
    // (and stays inside mem whatever ptr holds).
    uint32_t index(Lane l, uint32_t a) const
    {
#ifdef QUILLMERE_MEMORY_PROBE
        noteWord(a);
#endif
        const uint32_t left = (ptr + 2u * a) & (memSize - 2u);
        return left + static_cast<uint32_t>(l);
    }

    float& word(Lane l, uint32_t a) { return mem[index(l, a)]; }

#ifdef QUILLMERE_MEMORY_PROBE
    // Test builds only: the lowest and highest word addresses the programs
    // have asked for since the last reset, as signed numbers, so that an
    // address computed before word 0 shows as negative instead of wrapping.
    mutable int32_t lowestWord = INT32_MAX;
    mutable int32_t highestWord = INT32_MIN;
    void noteWord(uint32_t a) const
    {
        const auto signedWord = static_cast<int32_t>(a);
        lowestWord = signedWord < lowestWord ? signedWord : lowestWord;
        highestWord = signedWord > highestWord ? signedWord : highestWord;
    }
    void resetProbe() const
    {
        lowestWord = INT32_MAX;
        highestWord = INT32_MIN;
    }
#endif
};

namespace fv1
{
// The chip's memory words saturate; a float model's do not, so a loop whose
// gain passes 1 would grow without end. Each program stores the word that
// closes a feedback loop with wraSat, which saturates it here: such a loop
// then sustains at a steady level, and every other word stays bounded, since
// the loops left (all-passes, swept copies) do not amplify. The limit lies
// far above any word a sound program stores (full-scale input: about 17 at
// most), so their results do not change. A NaN passes unchanged, for the
// engine's recovery to see.
constexpr float kMemoryLimit = 64.0f;

inline float saturate(float x)
{
    if (__builtin_expect(std::fabs(x) > kMemoryLimit, 0))
        return std::copysign(kMemoryLimit, x);
    return x;
}

// ---- per-state steps -------------------------------------------------------

// Moves the base pointer back one word; address a then reads what address 0 got a clocks ago.
inline void clock(Fv1& s)
{
    s.ptr -= 2u;
    if (s.ptr > s.memSize)
        s.ptr = s.memSize - 2u;
}

// The quarter table folded into a whole cycle without branches: quadrants 1
// and 3 read it backwards (0x7FFF - idx and 0xFFFF - idx are the low 14 bits
// of idx inverted), quadrants 2 and 3 turn it upside down (0xFFFF - v).
inline uint32_t sineLookup(uint32_t p)
{
    const uint32_t idx = p >> 16;
    const uint32_t quadrant = p >> 30;
    const uint32_t backwards = 0u - (quadrant & 1u);
    const uint32_t upsideDown = 0xFFFFu & (0u - (quadrant >> 1));
    return sin_table[(idx ^ backwards) & 0x3FFFu] ^ upsideDown;
}

inline void sinTick(Fv1& s)
{
    for (auto& o : s.sine)
    {
        o.phase += o.inc;
        o.out = static_cast<float>(sineLookup(o.phase + o.offset)) * o.scale;
    }
}

// Advances ramp r (0 or 1).
inline void rampTick(Fv1& s, int r)
{
    RampLfo& o = s.ramp[r];
    o.phase -= o.inc;
    o.out = static_cast<float>(o.phase + o.offset) * (1.0f / 1048576.0f);
}

// One step of the 24-bit noise register.
inline uint32_t noiseStep(uint32_t lfsr)
{
    uint32_t n = (lfsr >> 1) & 0x7FFFFFu;
    if (lfsr & 1u)
        n ^= 0xD80000u;
    return n;
}

// Sine set-up for SIN0 (depth d0 samples at f0 Hz) and SIN1 (d1 at f1); the
// increment follows the state's ratio, the depth the algorithm's ratio.
// Phases and outputs run on untouched.
inline uint32_t sineIncrement(float hz, float stateRatio)
{
    const float k = (hz * 4294967296.0f) / 48000.0f;
    if (stateRatio == 0.0f)
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(k / stateRatio));
}

inline void sineSetup(Fv1& s, float algoRatio, float d0, float f0, float d1, float f1)
{
    const uint32_t inc0 = sineIncrement(f0, s.ratio);
    const uint32_t inc1 = sineIncrement(f1, s.ratio);
    const float scale0 = (d0 * algoRatio) * (1.0f / 65536.0f);
    const float scale1 = (d1 * algoRatio) * (1.0f / 65536.0f);
    const struct { int block; uint32_t offset, inc; float scale; } blocks[] = {
        { 0, 0u, inc0, scale0 },
        { 2, 0x2AAAAAAAu, inc0, scale0 }, // a sixth of a cycle ahead
        { 1, 0u, inc1, scale1 },
        { 3, 0x55555580u, inc1, scale1 }, // a third of a cycle ahead, as a float rounds it
    };
    for (const auto& b : blocks)
    {
        s.sine[b.block].offset = b.offset;
        s.sine[b.block].inc = b.inc;
        s.sine[b.block].scale = b.scale;
    }
}

// Ramp increment for a rate v in hertz (sign included), truncated toward zero.
inline uint32_t rampIncrement(float v, float stateRatio)
{
    if (stateRatio == 0.0f)
        return 0;
    const float x = (v * 89478.484375f) / stateRatio;
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int64_t>(x)));
}

// ---- one-lane operations ---------------------------------------------------
// Each operation reads the lane's registers before it stores anything and
// writes them back last. A store into mem could, as far as the compiler
// knows, land on a register, so reading after it would reload the register
// through memory on every step; the memory and the registers never overlap,
// so the order of the stores does not change any value.

inline void ldax(Fv1& s, Lane l, float x, float k = 1.0f) { s.regs(l).acc = x * k; }
inline void rdax(Fv1& s, Lane l, float x, float k) { auto& r = s.regs(l); r.acc = r.acc + x * k; }

inline void rda(Fv1& s, Lane l, uint32_t a, float k)
{
    auto& r = s.regs(l);
    const float w = s.word(l, a);
    r.lr = w;
    r.acc = r.acc + w * k;
}

inline void wra(Fv1& s, Lane l, uint32_t a, float k)
{
    auto& r = s.regs(l);
    const float acc = r.acc;
    s.word(l, a) = acc;
    r.acc = acc * k;
}

// wra for the word that closes a feedback loop: stored saturated.
inline void wraSat(Fv1& s, Lane l, uint32_t a, float k)
{
    auto& r = s.regs(l);
    const float acc = r.acc;
    s.word(l, a) = saturate(acc);
    r.acc = acc * k;
}

inline void wrap(Fv1& s, Lane l, uint32_t a, float k)
{
    auto& r = s.regs(l);
    const float acc = r.acc;
    const float lr = r.lr;
    s.word(l, a) = acc;
    r.acc = acc * k + lr;
}

inline void clr(Fv1& s, Lane l) { s.regs(l).acc = 0.0f; }

inline void rdfx(Fv1& s, Lane l, float reg, float k)
{
    auto& r = s.regs(l);
    const float acc = r.acc;
    r.pacc = acc;
    r.acc = (acc - reg) * k + reg;
}

inline void wrax(Fv1& s, Lane l, float& reg, float k)
{
    auto& r = s.regs(l);
    const float acc = r.acc;
    reg = acc;
    r.acc = acc * k;
}

inline void wrhx(Fv1& s, Lane l, float& reg, float k)
{
    auto& r = s.regs(l);
    const float acc = r.acc;
    const float pacc = r.pacc;
    reg = acc;
    r.acc = acc * k + pacc;
}

inline void wrlx(Fv1& s, Lane l, float& reg, float k)
{
    auto& r = s.regs(l);
    const float acc = r.acc;
    const float pacc = r.pacc;
    reg = acc;
    r.acc = (pacc - acc) * k + pacc;
}

inline void sof(Fv1& s, Lane l, float k, float d) { auto& r = s.regs(l); r.acc = r.acc * k + d; }

// Interpolated read at a + pos (pos >= 0); drops the accumulator, leaves lr.
inline void choRda(Fv1& s, Lane l, uint32_t a, float pos)
{
    const uint32_t i = static_cast<uint32_t>(pos);
    const float f = pos - static_cast<float>(i);
    const uint32_t first = s.index(l, a + i);
    const uint32_t second = (first + 2u) & (s.memSize - 1u);
#ifdef QUILLMERE_MEMORY_PROBE
    s.noteWord(a + i + 1u);
#endif
    s.regs(l).acc = s.mem[first] * (1.0f - f) + s.mem[second] * f;
}

// The two forms of the sine-swept read: the read position is the
// oscillator's excursion, or the excursion plus one word, times the state's
// ratio.
enum class Sweep
{
    Out,       // pos = out x ratio
    OutPlusOne // pos = (out + 1) x ratio
};

// Sine-swept read of the words from a on: choRda at the position that SIN0
// (sin 0) or SIN1 (sin 1) gives, the left lane with its block, the right lane
// with the right-lane copy (block sin + 2). Uses the outputs of the last sinTick.
inline void choRdaSin(Fv1& s, uint32_t a, int sin, Sweep form)
{
    // No "+ 0" for Sweep::Out: it costs an add and turns -0 into +0.
    const auto pos = [&](int block) {
        const float out = s.sine[block].out;
        return form == Sweep::OutPlusOne ? (out + 1.0f) * s.ratio : out * s.ratio;
    };
    choRda(s, Lane::L, a, pos(sin));
    choRda(s, Lane::R, a, pos(sin + 2));
}

// ---- two-lane forms: left lane, then right lane ------------------------------
// Registers are per-lane pairs: reg[0] left, reg[1] right. The forms that
// store do both lanes' stores before either lane's registers are written
// back, for the reason given above; each lane still computes exactly what
// its one-lane operation computes.

inline void ldax(Fv1& s, float xL, float xR, float k = 1.0f) { ldax(s, Lane::L, xL, k); ldax(s, Lane::R, xR, k); }
inline void ldax(Fv1& s, const float (&reg)[2], float k = 1.0f) { ldax(s, Lane::L, reg[0], k); ldax(s, Lane::R, reg[1], k); }
inline void rdax(Fv1& s, float xL, float xR, float k) { rdax(s, Lane::L, xL, k); rdax(s, Lane::R, xR, k); }
inline void rdax(Fv1& s, const float (&reg)[2], float k) { rdax(s, Lane::L, reg[0], k); rdax(s, Lane::R, reg[1], k); }
inline void rda(Fv1& s, uint32_t aL, uint32_t aR, float k) { rda(s, Lane::L, aL, k); rda(s, Lane::R, aR, k); }
inline void rda(Fv1& s, uint32_t a, float k) { rda(s, a, a, k); }

inline void wra(Fv1& s, uint32_t aL, uint32_t aR, float k)
{
    Fv1Lane& left = s.lane[0];
    Fv1Lane& right = s.lane[1];
    const float accL = left.acc;
    const float accR = right.acc;
    s.word(Lane::L, aL) = accL;
    s.word(Lane::R, aR) = accR;
    left.acc = accL * k;
    right.acc = accR * k;
}
inline void wra(Fv1& s, uint32_t a, float k) { wra(s, a, a, k); }

// wra for the word that closes a feedback loop: stored saturated.
inline void wraSat(Fv1& s, uint32_t aL, uint32_t aR, float k)
{
    Fv1Lane& left = s.lane[0];
    Fv1Lane& right = s.lane[1];
    const float accL = left.acc;
    const float accR = right.acc;
    s.word(Lane::L, aL) = saturate(accL);
    s.word(Lane::R, aR) = saturate(accR);
    left.acc = accL * k;
    right.acc = accR * k;
}
inline void wraSat(Fv1& s, uint32_t a, float k) { wraSat(s, a, a, k); }

inline void wrap(Fv1& s, uint32_t aL, uint32_t aR, float k)
{
    Fv1Lane& left = s.lane[0];
    Fv1Lane& right = s.lane[1];
    const float accL = left.acc, lrL = left.lr;
    const float accR = right.acc, lrR = right.lr;
    s.word(Lane::L, aL) = accL;
    s.word(Lane::R, aR) = accR;
    left.acc = accL * k + lrL;
    right.acc = accR * k + lrR;
}
inline void wrap(Fv1& s, uint32_t a, float k) { wrap(s, a, a, k); }

inline void clr(Fv1& s) { clr(s, Lane::L); clr(s, Lane::R); }
inline void rdfx(Fv1& s, const float (&reg)[2], float k) { rdfx(s, Lane::L, reg[0], k); rdfx(s, Lane::R, reg[1], k); }

inline void wrax(Fv1& s, float (&reg)[2], float k)
{
    Fv1Lane& left = s.lane[0];
    Fv1Lane& right = s.lane[1];
    const float accL = left.acc;
    const float accR = right.acc;
    reg[0] = accL;
    reg[1] = accR;
    left.acc = accL * k;
    right.acc = accR * k;
}

inline void wrhx(Fv1& s, float (&reg)[2], float k)
{
    Fv1Lane& left = s.lane[0];
    Fv1Lane& right = s.lane[1];
    const float accL = left.acc, paccL = left.pacc;
    const float accR = right.acc, paccR = right.pacc;
    reg[0] = accL;
    reg[1] = accR;
    left.acc = accL * k + paccL;
    right.acc = accR * k + paccR;
}

inline void wrlx(Fv1& s, float (&reg)[2], float k)
{
    Fv1Lane& left = s.lane[0];
    Fv1Lane& right = s.lane[1];
    const float accL = left.acc, paccL = left.pacc;
    const float accR = right.acc, paccR = right.pacc;
    reg[0] = accL;
    reg[1] = accR;
    left.acc = (paccL - accL) * k + paccL;
    right.acc = (paccR - accR) * k + paccR;
}

inline void sof(Fv1& s, float k, float d) { sof(s, Lane::L, k, d); sof(s, Lane::R, k, d); }
inline void choRda(Fv1& s, uint32_t aL, uint32_t aR, float posL, float posR) { choRda(s, Lane::L, aL, posL); choRda(s, Lane::R, aR, posR); }

// Output pair: outL = left acc, outR = right acc.
inline void output(Fv1& s) { s.outL = s.lane[0].acc; s.outR = s.lane[1].acc; }
} // namespace fv1
