// ROD: four input all-passes, then a ring of four loops (swept all-pass, delay,
// high-pass, low-pass, decay gain) closed through a one-sample feedback pair,
// read by one tap per loop delay.
#include "AlgoPlate.h"

#include <cmath>

using namespace fv1;

void AlgoPlate::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    for (int j = 0; j < 4; ++j)
        lpState[j][0] = lpState[j][1] = hpState[j][0] = hpState[j][1] = 0.0f;
    // Very slow sweeps of the loop all-passes: 53 and 47 samples deep.
    sineSetup(state(), ratio, 53.0f, 0.0233f, 47.0f, 0.0293f);
    layout();
    // 2 pi times 12295.2 Hz and 155 Hz: the cut-offs stay put at every rate.
    lpCoef = 1.0f - std::exp(-77253.0234375f / (48000.0f * ratio));
    hpCoef = 1.0f - std::exp(-973.8937377929688f / (48000.0f * ratio));
}

void AlgoPlate::clearRegisters()
{
    for (int j = 0; j < 4; ++j)
        lpState[j][0] = lpState[j][1] = hpState[j][0] = hpState[j][1] = 0.0f;
    feedbackL = feedbackR = 0.0f;
}

void AlgoPlate::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const float dk = decay();
    // Longer decays take the input down and the loop gain up.
    const float g = dk * -0.7f + 1.0f;
    const float kd = (0.85f * dk + 0.15f) * 1.02537f;
    float apOut[2]; // the diffused input, held for the rest of the sample

    clock(s);

    // Input diffusion: four all-passes smear the input; the right lane's are a
    // little shorter, so the two lanes decorrelate from the first echo on.
    ldax(s, inL, inR, g);
    rda(s, inAp1.end, inAp1.end - rightAp1.scaled, 0.65f);
    wrap(s, inAp1.start, -0.65f);
    rda(s, inAp2.end, inAp2.end - rightAp2.scaled, 0.65f);
    wrap(s, inAp2.start, -0.65f);
    rda(s, inAp3.end, inAp3.end - rightAp3.scaled, 0.65f);
    wrap(s, inAp3.start, -0.65f);
    rda(s, inAp4.end, inAp4.end - rightAp4.scaled, 0.65f);
    wrap(s, inAp4.start, -0.65f);
    wrax(s, apOut, 1.0f);

    // Loop 1: the diffused input plus loop 4's last sample, smeared, delayed,
    // damped at both ends of the spectrum and scaled by the decay gain.
    rdax(s, feedbackL, feedbackR, 1.0f);
    rda(s, loop1Ap.end, 0.65f);
    wrap(s, loop1Ap.start, -0.65f);
    wra(s, loop1Del.start, 1.0f);
    clr(s);
    rda(s, loop1Del.end, 1.0f);
    rdfx(s, hpState[0], hpCoef);
    wrhx(s, hpState[0], -1.0f);
    rdfx(s, lpState[0], lpCoef);
    wrlx(s, lpState[0], -1.0f);
    sof(s, kd, 0.0f);

    // Loop 2: only the right lane takes the diffused input here.
    rdax(s, Lane::R, apOut[1], 1.0f);
    rda(s, loop2Ap.end, 0.65f);
    wrap(s, loop2Ap.start, -0.65f);
    wra(s, loop2Del.start, 1.0f);
    clr(s);
    rda(s, loop2Del.end, 1.0f);
    rdfx(s, hpState[1], hpCoef);
    wrhx(s, hpState[1], -1.0f);
    rdfx(s, lpState[1], lpCoef);
    wrlx(s, lpState[1], -1.0f);
    sof(s, kd, 0.0f);

    // Loop 3: both lanes take the diffused input.
    rdax(s, apOut, 1.0f);
    rda(s, loop3Ap.end, 0.65f);
    wrap(s, loop3Ap.start, -0.65f);
    wra(s, loop3Del.start, 1.0f);
    clr(s);
    rda(s, loop3Del.end, 1.0f);
    rdfx(s, hpState[2], hpCoef);
    wrhx(s, hpState[2], -1.0f);
    rdfx(s, lpState[2], lpCoef);
    wrlx(s, lpState[2], -1.0f);
    sof(s, kd, 0.0f);

    // Loop 4: only the left lane takes the diffused input; its output closes
    // the ring one sample late.
    rdax(s, Lane::L, apOut[0], 1.0f);
    rda(s, loop4Ap.end, 0.65f);
    wrap(s, loop4Ap.start, -0.65f);
    wraSat(s, loop4Del.start, 1.0f);
    clr(s);
    rda(s, loop4Del.end, 1.0f);
    rdfx(s, hpState[3], hpCoef);
    wrhx(s, hpState[3], -1.0f);
    rdfx(s, lpState[3], lpCoef);
    wrlx(s, lpState[3], -1.0f);
    sof(s, kd, 0.0f);
    wrax(s, Lane::L, feedbackL, 1.0f);
    wrax(s, Lane::R, feedbackR, 1.0f);

    // Output: one tap into each loop delay, the last one quieter.
    clr(s);
    rda(s, loop1Del.start + tap1.scaled, 0.45f);
    rda(s, loop2Del.start + tap2.scaled, 0.45f);
    rda(s, loop3Del.start + tap3.scaled, 0.45f);
    rda(s, loop4Del.start + tap4.scaled, 0.35f);
    sof(s, 1.4f, 0.0f);
    output(s);

    // Slow chorus of the tank: each loop all-pass re-reads itself at a swept
    // position and writes that back a little way in, stretching its delay.
    choRdaSin(s, loop1Ap.start, 0, Sweep::OutPlusOne);
    wra(s, loop1Ap.start + sweepBack.scaled, 1.0f);
    choRdaSin(s, loop2Ap.start, 0, Sweep::OutPlusOne);
    wra(s, loop2Ap.start + sweepBack.scaled, 1.0f);
    choRdaSin(s, loop3Ap.start, 1, Sweep::OutPlusOne);
    wra(s, loop3Ap.start + sweepBack.scaled, 1.0f);
    choRdaSin(s, loop4Ap.start, 1, Sweep::OutPlusOne);
    wra(s, loop4Ap.start + sweepBack.scaled, 1.0f);
    sinTick(s);
}
