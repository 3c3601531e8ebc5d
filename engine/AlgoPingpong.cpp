// MOLVANEX: input (turned down as DECAY grows) -> four all-passes -> long
// delay line -> 51 taps summed -> 1440 Hz one-pole low-pass -> output; the
// low-passed sum feeds back into the delay line through an input-held gate.
#include "AlgoPingpong.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace fv1;

const float pingpong_taps[51] = {
    1.0f, 444.0f, 833.0f, 1334.0f, 1840.0f, 2165.0f, 2663.0f, 3060.0f, 3454.0f, 3970.0f,
    4421.0f, 4900.0f, 5225.0f, 5745.0f, 6104.0f, 6624.0f, 6964.0f, 7553.0f, 7825.0f, 8287.0f,
    8801.0f, 9204.0f, 9702.0f, 10027.0f, 10575.0f, 10967.0f, 11473.0f, 11814.0f, 12311.0f, 12763.0f,
    13135.0f, 13633.0f, 14027.0f, 14537.0f, 15085.0f, 15495.0f, 15872.0f, 16417.0f, 16879.0f, 17234.0f,
    17744.0f, 18053.0f, 18655.0f, 19047.0f, 19434.0f, 19937.0f, 20427.0f, 20698.0f, 21313.0f, 21680.0f,
    23438.0f,
};

const float pingpong_gains[51] = {
    0.05f, -0.05f, -0.06f, 0.06f, 0.008f, -0.008f, -0.01f, 0.01f, 0.012f, -0.012f,
    -0.012f, 0.012f, 0.015f, -0.015f, -0.02f, 0.02f, 0.04f, -0.04f, -0.04f, 0.04f,
    0.035f, -0.035f, -0.05f, 0.05f, 0.06f, -0.06f, -0.065f, 0.065f, 0.07f, -0.07f,
    -0.08f, 0.08f, 0.1f, -0.1f, -0.11f, 0.11f, 0.12f, -0.12f, -0.16f, 0.16f,
    0.15f, -0.15f, -0.19f, 0.19f, 0.14f, -0.14f, -0.2f, 0.2f, 0.25f, -0.25f,
    1.0f,
};

AlgoPingpong::AlgoPingpong()
{
    std::memcpy(taps, pingpong_taps, sizeof taps);
    std::memcpy(gains, pingpong_gains, sizeof gains);
}

void AlgoPingpong::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    lpCoef = 1.0f - std::exp(-9047.787f / (48000.0f * ratio));
    lpStateL = 0.0f;
    lpStateR = 0.0f;
    layout();
    // The follower, gate, tap smoother and feedback pair run on across
    // switches: a returning MOLVANEX picks up where it left off.
}

void AlgoPingpong::clearRegisters()
{
    dkSmoothed = 0.0f;
    feedbackL = feedbackR = 0.0f;
    lpStateL = lpStateR = 0.0f;
    inputPeak = 0.0f;
    gate = 0.0f;
    std::fill(std::begin(scaledTaps), std::end(scaledTaps), 0.0f);
}

void AlgoPingpong::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const float dk = decay();

    clock(s);

    // Feedback gate: held open while input is present, then closing over minutes.
    const float m = (inL + inR) * 0.5f;
    inputPeak = std::max(std::fabs(m), inputPeak * 0.9999f);
    gate = inputPeak > 1.52587890625e-05f ? 1.0f : gate * 0.9999999f;

    // Taps glide after DECAY, spanning up to two seconds at full decay.
    dkSmoothed = dkSmoothed + (dk - dkSmoothed) * (8.2e-5f * 4.0f);
    const float scale = 2.0f * dkSmoothed * 48000.0f / 23438.0f * ratio;
    for (int i = 0; i < 51; ++i)
        scaledTaps[i] = taps[i] * scale;

    // Input, turned down as the decay grows, diffused by four all-passes.
    ldax(s, inL, inR, 1.0f - 0.6f * dk);
    rda(s, ap1.end, ap1.end - rightAp1.scaled, 0.6f);
    wrap(s, ap1.start, -0.6f);
    rda(s, ap2.end, ap2.end - rightAp2.scaled, 0.6f);
    wrap(s, ap2.start, -0.6f);
    rda(s, ap3.end, ap3.end - rightAp3.scaled, 0.6f);
    wrap(s, ap3.start, -0.6f);
    rda(s, ap4.end, ap4.end - rightAp4.scaled, 0.6f);
    wrap(s, ap4.start, -0.6f);

    // Into the delay line together with the gated, low-passed echoes.
    rdax(s, feedbackL * gate, feedbackR * gate, 0.456f * dk);
    wraSat(s, tapLine.start, 1.0f);
    clr(s);

    // The echoes: 51 taps, both lanes at the same places.
    for (int i = 0; i < 51; ++i)
        rda(s, tapLine.start + static_cast<uint32_t>(static_cast<int32_t>(scaledTaps[i])), gains[i]);

    // Darkened at 1440 Hz; this is both the output and the next feedback.
    rdfx(s, Lane::L, lpStateL, lpCoef);
    rdfx(s, Lane::R, lpStateR, lpCoef);
    wrax(s, Lane::L, lpStateL, 1.0f);
    wrax(s, Lane::R, lpStateR, 1.0f);
    feedbackL = s.lane[0].acc;
    feedbackR = s.lane[1].acc;
    s.outL = s.lane[0].acc * 1.25f;
    s.outR = s.lane[1].acc * 1.25f;
}
