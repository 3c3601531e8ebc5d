#pragma once
// The transposer read shared by the pitch-shifting reverbs: a delay read whose
// position follows a ramp oscillator. As the ramp falls (or rises) the read
// head sweeps through the buffer faster (or slower) than it is written, which
// shifts the pitch; when the ramp wraps, the head jumps by 4096 x ratio words,
// and a second head at the far side of the jump is crossfaded in over the top
// 256 x ratio of the ramp's range to hide it.

#include <cstdint>
#include <initializer_list>

#include "Fv1.h"

namespace fv1
{
// Reads the transposer buffer whose first word is start with ramp r; sets acc
// on both lanes and leaves lr alone. Both heads stay within the first
// 4352 x ratio + 1 words of the buffer.
//
// The fading head is interpolated with the main head's fraction: its second
// point is the word after it (b + 1), so both heads glide between words
// rather than one of them stepping in whole words. Where 3840 x ratio is a
// whole number (48 kHz, 96 kHz) that is exactly head B's own position.
inline void pitchRda(Fv1& s, uint32_t start, int r)
{
    const float R = s.ratio;
    const float T = 3840.0f * R;      // start of the fade zone
    const float W = 256.0f * R;       // width of the fade zone
    const float p = R * s.ramp[r].out;
    const uint32_t pWhole = static_cast<uint32_t>(p);
    const float f = p - static_cast<float>(pWhole);
    const uint32_t a = start + static_cast<uint32_t>(W) + pWhole;

    const bool fading = p >= T;
    float g = 0.0f;
    uint32_t b = 0;
    if (fading)
    {
        const float q = p - T;
        g = q / W;
        b = start + static_cast<uint32_t>(q);
    }

    for (Lane l : { Lane::L, Lane::R })
    {
        const float a0 = s.word(l, a);
        const float a1 = s.word(l, a + 1u);
        float x0 = a0;
        float x1 = a1;
        if (fading)
        {
            x0 = a0 * (1.0f - g) + s.word(l, b) * g;
            x1 = a1 * (1.0f - g) + s.word(l, b + 1u) * g;
        }
        s.regs(l).acc = x1 * f + x0 * (1.0f - f);
    }
}
} // namespace fv1
