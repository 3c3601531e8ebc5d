// SKYNET1: input diffusion, then a figure-eight tank whose two long delays
// have their heads swept by the state's two sine oscillators.
#include "AlgoSkynet1.h"

#include "FigureEightTank.h"

using namespace fv1;

void AlgoSkynet1::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    sineSetup(state(), ratio, 83.0f, 1.99f, 98.0f, 1.59f);
    layout();
}

void AlgoSkynet1::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    const float dk = decay();
    const float kin = dk * -0.92f + 1.0f;
    const float kd = (0.6375f * dk + 0.3625f) * 1.157f;
    float apOut[2];

    clock(s);
    // Input, quieter as the tail grows longer.
    ldax(s, inL, inR, kin);
    // Diffusion: four all-passes, shorter on the right lane.
    rda(s, inAp1.end, inAp1.end - rightAp1.scaled, 0.6f);
    wrap(s, inAp1.start, -0.6f);
    rda(s, inAp2.end, inAp2.end - rightAp2.scaled, 0.6f);
    wrap(s, inAp2.start, -0.6f);
    rda(s, inAp3.end, inAp3.end - rightAp3.scaled, 0.6f);
    wrap(s, inAp3.start, -0.6f);
    rda(s, inAp4.end, inAp4.end - rightAp4.scaled, 0.6f);
    wrap(s, inAp4.start, -0.6f);
    wrax(s, apOut, 1.0f);

    const auto tank = FigureEightTank::on(halfAAp, halfADel, halfBAp, halfBDel);
    tank.run(s, apOut, 0.85f, 0.6f, kd, 2.0f);
    tank.sweep(s, sweepBack.scaled);
    sinTick(s);
}
