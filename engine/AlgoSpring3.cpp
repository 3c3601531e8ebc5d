// Dispersion chain, input diffusers, then a tank of two cross-coupled halves
// whose delays are swept by the sine oscillators; the output is the sum of the
// two halves where they enter their delays.
#include "AlgoSpring3.h"

#include <algorithm>

#include "FigureEightTank.h"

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

    // The diffusers shrink with the rate but the right lane's offsets do not:
    // below about 26.4 kHz an offset outgrows its diffuser, and the read would
    // land in the diffuser before it or, before word 0, wrap round the whole
    // memory and bring back a tail written seconds ago. The right lane's
    // delay is therefore never less than one word (none where the diffuser
    // has no words); where the offset fits, nothing changes.
    for (int n = 0; n < 4; ++n)
    {
        const uint32_t length = regions[n].end - regions[n].start;
        const uint32_t delay = length > kRightShorter[n] ? length - kRightShorter[n] : std::min(length, 1u);
        rightEnd[n] = regions[n].start + delay;
    }
}

void AlgoSpring3::doAlgo(float inL, float inR)
{
    Fv1& s = state();

    const float dk = decay();
    const float g = dk * -0.92f + 1.0f;                               // less input as the decay grows
    const float kd = (0.6375f * dk + 0.3625f) * 1.157f;               // tank gain
    const uint32_t sweepBack = static_cast<uint32_t>(138.0f * ratio); // where the swept reads write back

    float apOut[2];

    clock(s);
    ldax(s, inL, inR, g);

    // Dispersion: forty short all-passes, longest first.
    for (int n = kFirstChainRegion; n < kNumRegions; ++n)
    {
        rda(s, regions[n].end, 0.85f);
        wrap(s, regions[n].start, -0.85f);
    }

    // Take a quarter of the dry input back out, then diffuse; the right lane's
    // diffusers are shorter.
    rdax(s, inL, inR, -0.25f * g);
    rda(s, inAp1.end, rightEnd[0], 0.6f);
    wrap(s, inAp1.start, -0.6f);
    rda(s, inAp2.end, rightEnd[1], 0.6f);
    wrap(s, inAp2.start, -0.6f);
    rda(s, inAp3.end, rightEnd[2], 0.6f);
    wrap(s, inAp3.start, -0.6f);
    rda(s, inAp4.end, rightEnd[3], 0.6f);
    wrap(s, inAp4.start, -0.6f);
    wrax(s, apOut, 1.0f);

    // Tank: both halves, the output (both halves as they enter their
    // delays), then the sweep of both delays with the oscillator outputs of
    // the previous sample.
    const auto tank = FigureEightTank::on(halfAAp, halfADel, halfBAp, halfBDel);
    tank.run(s, apOut, 0.85f, 0.6f, kd, 1.75f);
    tank.sweep(s, sweepBack);
    sinTick(s);
}
