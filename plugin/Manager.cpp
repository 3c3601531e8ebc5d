/*
 * Ties each of the engine's smoothers to the parameter a table names for it, and copies the
 * parameter values into the smoothers' targets. A compile-time check proves the table covers every
 * smoother index exactly once. bindSmoothers has to run once the store exists, before readTargets
 * or prepare dereference the bound parameters. prepare refreshes the targets before ManagerCore's
 * own prepare step runs.
 */
#include "Manager.h"

#include <iterator>

#include "Params.h"

namespace
{
// What a smoother's target holds: the parameter's normalised value (0 to 1),
// or its value in its own units (gain factor, hertz).
enum class TargetUnit
{
    normalised,
    ownUnits,
};

struct SmootherBinding
{
    ManagerCore::SmootherIndex index;
    const juce::String* id;
    TargetUnit unit;
};

// Which parameter each smoother follows and in what unit; binding and reading
// both go by this table.
constexpr SmootherBinding smootherBindings[] = {
    { ManagerCore::kBp, &params::boolBypassTreeName, TargetUnit::normalised },
    { ManagerCore::kDk, &params::potDkTreeName, TargetUnit::normalised },
    { ManagerCore::kVol, &params::potVolTreeName, TargetUnit::ownUnits },
    { ManagerCore::kMix, &params::potMixTreeName, TargetUnit::normalised },
    { ManagerCore::kLpf, &params::potLpfTreeName, TargetUnit::ownUnits },
    { ManagerCore::kHpf, &params::potHpfTreeName, TargetUnit::ownUnits },
    { ManagerCore::kSrr, &params::potSrrTreeName, TargetUnit::normalised },
    { ManagerCore::kBlendx, &params::potBlendXTreeName, TargetUnit::normalised },
    { ManagerCore::kBlendy, &params::potBlendYTreeName, TargetUnit::normalised },
};

// A duplicate or an out-of-range index fails at once. With neither present, a table whose length
// equals kNumSmoothers must hold every index once; for example, nine entries with none repeated
// cover indices 0 to 8.
constexpr bool bindsEverySmootherOnce()
{
    bool seen[ManagerCore::kNumSmoothers] = {};
    for (const auto& binding : smootherBindings)
    {
        if (binding.index < 0 || binding.index >= ManagerCore::kNumSmoothers || seen[binding.index])
            return false;
        seen[binding.index] = true;
    }
    return std::size(smootherBindings) == ManagerCore::kNumSmoothers;
}
static_assert(bindsEverySmootherOnce(), "every smoother needs exactly one binding");
} // namespace

Manager::Manager(KivProcessor* owner, juce::AudioProcessorValueTreeState* store)
    : processor(owner), valueTreeState(store)
{
    controls.processor = owner;
    controls.valueTreeState = store;
    controls.manager = this;
    presetHelper = { owner, store, this };
}

void Manager::bindSmoothers()
{
    for (const auto& binding : smootherBindings)
    {
        auto& smoother = smoothers[binding.index];
        smoother.param = valueTreeState->getParameter(*binding.id);
        // The dynamic_cast gives null if the parameter is not a float parameter; the debug
        // assertion below catches that for an own-unit binding.
        ownUnitParams[binding.index] = binding.unit == TargetUnit::ownUnits
                                           ? dynamic_cast<juce::AudioParameterFloat*>(smoother.param)
                                           : nullptr;
        jassert(smoother.param != nullptr);
        jassert(binding.unit == TargetUnit::normalised || ownUnitParams[binding.index] != nullptr);
    }
}

void Manager::readTargets()
{
    for (int i = 0; i < kNumSmoothers; ++i)
    {
        auto& smoother = smoothers[i];
        const auto* ownUnits = ownUnitParams[i];
        // The own-unit reading gives the value in the parameter's range, for example a gain factor
        // or hertz, while getValue gives its 0 to 1 position.
        smoother.setTarget(ownUnits != nullptr ? ownUnits->get() : smoother.param->getValue());
    }
}

void Manager::prepare()
{
    readTargets();
    ManagerCore::prepare();
}
