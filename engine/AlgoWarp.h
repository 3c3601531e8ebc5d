/*
 * Warp algorithm: init reserves two memory words; doAlgo outputs the input one clock late.
 */
#pragma once
#include "AbstractAlgo.h"

class AlgoWarp : public AbstractAlgo
{
public:
    void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) override;
    void doAlgo(float inL, float inR) override;
};
