#pragma once
#include "AbstractAlgo.h"

// Placeholder until the algorithm is written: silent, no memory.
class AlgoSpring3 : public AbstractAlgo
{
public:
    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;
};
