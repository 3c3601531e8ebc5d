#pragma once
#include "AbstractAlgo.h"

class AlgoNoise : public AbstractAlgo
{
public:
    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;
    void clearRegisters() override { inputPeak = gate = 0.0f; }

private:
    friend struct AlgoNoiseTestAccess; // the tests' way in: tests/engine/TestSupport.h

    float inputPeak = 0.0f; // peak follower of the input
    float gate = 0.0f;      // noise gain 0 ... 1
};
