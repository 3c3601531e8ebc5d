#pragma once
// The interface of the twelve algorithms and their delay-region records.

#include <cstdint>

#include "Fv1.h"

class ManagerCore;
class AbstractAlgo;

// One delay region; registers itself with its owner at construction.
struct AlgoMem
{
    AlgoMem(AbstractAlgo& owner, float lengthAt48k);
    AlgoMem(const AlgoMem&) = delete;
    AlgoMem& operator=(const AlgoMem&) = delete;

    float length;              // samples at 48 kHz
    uint32_t start = 0;        // word written into
    uint32_t end = 0;          // start + scaledLength: reads the full delay
    uint32_t scaledLength = 0;
};

// One length constant (a right-lane offset or a tap position).
struct AlgoConst
{
    AlgoConst(AbstractAlgo& owner, float valueAt48k);
    AlgoConst(const AlgoConst&) = delete;
    AlgoConst& operator=(const AlgoConst&) = delete;

    float value;               // samples at 48 kHz
    uint32_t scaled = 0;
};

class AbstractAlgo
{
public:
    AbstractAlgo() = default;
    AbstractAlgo(const AbstractAlgo&) = delete;
    AbstractAlgo& operator=(const AbstractAlgo&) = delete;
    virtual ~AbstractAlgo() = default;

    virtual void init(ManagerCore* owner, Fv1* fv1Array, int slotIndex) = 0;
    virtual void deInit() {}
    virtual void doAlgo(float inL, float inR) = 0;
    // Zeroes the algorithm's own registers. The engine calls it only to recover
    // from a non-finite output, never on finite data.
    virtual void clearRegisters() {}

    ManagerCore* manager = nullptr;
    Fv1* fv1 = nullptr;
    int32_t slot = 0;
    float ratio = 1.0f;
    uint32_t memWords = 0;
    AlgoMem* mems[100] = {};
    uint32_t numMems = 0;
    AlgoConst* consts[100] = {};
    uint32_t numConsts = 0;

protected:
    // Common first step of init: binds the instance to state slotIndex at the owner's ratio.
    void bind(ManagerCore* owner, Fv1* fv1Array, int slotIndex);
    // Common layout: regions back to back in registration order, lengths rounded up.
    void layout();
    Fv1& state() { return fv1[slot]; }
    // The engine's smoothed decay (normalised 0 ... 1), read once per call.
    float decay() const;
    float sampleRate() const;
};
