// Dispersion chain, input diffusers, then a tank of two cross-coupled halves
// whose delays are swept by the sine oscillators; the output is the sum of the
// two halves where they enter their delays.
#include "AlgoSpring3.h"

using namespace fv1;

void AlgoSpring3::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    sineSetup(state(), ratio, 47.0f, 1.266f, 43.0f, 1.71f);
    layoutRegions();
}

void AlgoSpring3::layoutRegions()
{
    uint32_t cursor = 0;
    for (int n = 0; n < kNumRegions; ++n)
    {
        // Truncated, so the shortest chain sections vanish below 48 kHz.
        const uint32_t scaled = static_cast<uint32_t>(kLengths[n] * ratio);
        regions[n].start = cursor;
        regions[n].end = cursor + scaled;
        cursor = regions[n].end + 1;
    }
    memWords = cursor;
}

void AlgoSpring3::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const Region* r = regions;

    const float dk = decay();
    const float g = dk * -0.92f + 1.0f;                       // less input as the decay grows
    const float kd = (0.6375f * dk + 0.3625f) * 1.157f;       // tank gain
    const uint32_t m = static_cast<uint32_t>(138.0f * ratio); // where the swept reads write back

    float apOut[2];
    float halfA[2];

    clock(s);
    ldax(s, inL, inR, g);

    // Dispersion: forty short all-passes, longest first.
    for (int n = 8; n < kNumRegions; ++n)
    {
        rda(s, r[n].end, 0.85f);
        wrap(s, r[n].start, -0.85f);
    }

    // Take a quarter of the dry input back out, then diffuse; the right lane's
    // diffusers are shorter by fixed word counts at every rate.
    rdax(s, inL, inR, -0.25f * g);
    rda(s, r[0].end, r[0].end - 25u, 0.6f);
    wrap(s, r[0].start, -0.6f);
    rda(s, r[1].end, r[1].end - 21u, 0.6f);
    wrap(s, r[1].start, -0.6f);
    rda(s, r[2].end, r[2].end - 8u, 0.6f);
    wrap(s, r[2].start, -0.6f);
    rda(s, r[3].end, r[3].end - 4u, 0.6f);
    wrap(s, r[3].start, -0.6f);
    wrax(s, apOut, 1.0f);

    // Half A: the diffused signal plus half B's delay, an all-pass with its
    // signs reversed, the decay gain, into its delay.
    rda(s, r[7].end, 0.85f);
    rda(s, r[4].end, -0.6f);
    wrap(s, r[4].start, 0.6f);
    sof(s, kd, 0.0f);
    wra(s, r[5].start, 1.0f);
    wrax(s, halfA, 1.0f);

    // Half B: the same diffused signal plus half A's delay. Its all-pass passes
    // -0.6 of the diffused signal where half A's passes +0.6, so the direct
    // paths cancel in the output and only the delays are heard.
    ldax(s, apOut, 1.0f);
    rda(s, r[5].end, 0.85f);
    rda(s, r[6].end, 0.6f);
    wrap(s, r[6].start, -0.6f);
    sof(s, kd, 0.0f);
    wraSat(s, r[7].start, 1.0f);

    // Output: both halves as they enter their delays.
    rdax(s, halfA, 1.0f);
    sof(s, 1.75f, 0.0f);
    output(s);

    // Sweep both delays: the word pos behind each start replaces the word m
    // behind it, with the oscillator outputs of the previous sample.
    choRda(s, r[5].start, r[5].start, s.sine[0].out * s.ratio, s.sine[2].out * s.ratio);
    wra(s, r[5].start + m, 1.0f);
    choRda(s, r[7].start, r[7].start, s.sine[1].out * s.ratio, s.sine[3].out * s.ratio);
    wra(s, r[7].start + m, 1.0f);
    sinTick(s);
}
