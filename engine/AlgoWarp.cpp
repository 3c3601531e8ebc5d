// The input delayed by one step through memory words 0 and 1: a clean path
// that the warp stepping turns into a sample-rate-reduced copy.
#include "AlgoWarp.h"

#include <initializer_list>

using namespace fv1;

void AlgoWarp::init(ManagerCore* owner, Fv1* fv1Array, int slotIndex)
{
    bind(owner, fv1Array, slotIndex);
    memWords = 2;
}

void AlgoWarp::doAlgo(float inL, float inR)
{
    Fv1& s = state();
    clock(s);
    ldax(s, inL, inR);
    wra(s, 0, 1.0f);
    for (Lane l : { Lane::L, Lane::R })
    {
        Fv1Lane& r = s.regs(l);
        r.lr = s.word(l, 1);
        r.acc = r.lr;
    }
    output(s);
}
