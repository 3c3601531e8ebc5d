/*
 * Builds each algorithm's delay memory map: AlgoMem and AlgoConst constructors append themselves
 * to the owner's arrays in member order, bind copies the owner's ratio, then layout scales every
 * length by it, rounding up.
 */
#include "AbstractAlgo.h"

#include <cmath>

#include "ManagerCore.h"

AlgoMem::AlgoMem(AbstractAlgo& owner, float lengthAt48k) : length(lengthAt48k)
{
    owner.mems[owner.numMems++] = this;
}

AlgoConst::AlgoConst(AbstractAlgo& owner, float valueAt48k) : value(valueAt48k)
{
    owner.consts[owner.numConsts++] = this;
}

void AbstractAlgo::bind(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    manager = owner;
    fv1 = fv1Array;
    slot = slotIndex;
    ratio = owner->ratio;
}

void AbstractAlgo::layout()
{
    uint32_t cursor = 0;
    for (uint32_t i = 0; i < numMems; ++i)
    {
        AlgoMem& m = *mems[i];
        m.start = cursor;
        m.scaledLength = static_cast<uint32_t>(std::ceil(m.length * ratio));
        m.end = m.start + m.scaledLength;
        // One spare word follows each end; lengths 180 then 328 at ratio 1 give 0..180 and
        // 181..509, memWords 510.
        cursor = m.end + 1;
    }
    memWords = cursor;
    for (uint32_t i = 0; i < numConsts; ++i)
        consts[i]->scaled = static_cast<uint32_t>(std::ceil(consts[i]->value * ratio));
}

float AbstractAlgo::decay() const { return manager->smoothers[ManagerCore::kDk].current; }
float AbstractAlgo::sampleRate() const { return manager->sampleRate; }
