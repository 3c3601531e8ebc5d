#pragma once
// The engine as the plug-in holds it: the signal path of ManagerCore plus the
// members that tie it to the parameter store, the listener and the presets.

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "Controls.h"
#include "Disk.h"
#include "ManagerCore.h"
#include "PresetHelper.h"

class KivProcessor;

class Manager : public ManagerCore
{
public:
    Manager(KivProcessor* owner, juce::AudioProcessorValueTreeState* store);

    // Binds the nine smoothers to their parameters (after the store exists).
    void bindSmoothers();
    // Smoother targets from the parameters, then the engine's prepare step.
    void prepare();
    // Copies the nine parameter values into the smoother targets.
    void readTargets();

    KivProcessor* processor;
    juce::AudioProcessorValueTreeState* valueTreeState;
    Controls controls;
    PresetHelper presetHelper;
    std::vector<DirToSubMenuStruct> dirToSubMenus;
    Disk disk;

private:
    // Per smoother, the float parameter whose value in its own units is the
    // target (level, cut-offs); null where the target is the normalised value.
    juce::AudioParameterFloat* ownUnitParams[kNumSmoothers] = {};
};
