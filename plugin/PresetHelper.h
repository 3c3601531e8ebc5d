#pragma once
// What the editor's preset handling reaches through the engine: the store,
// the processor and the engine's folder members; and one folder of the menu.

#include <juce_audio_processors/juce_audio_processors.h>

class KivProcessor;
class Manager;

struct PresetHelper
{
    KivProcessor* processor = nullptr;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    Manager* manager = nullptr;
};

// One preset folder of the preset menu. Its presets carry the item ids
// idBase, idBase + 1, ... in the order of presetNames.
struct DirToSubMenuStruct
{
    int idBase = 0; // 100 for the user folder, k * 1000000 for the k-th other one
    juce::String dirName;
    juce::StringArray presetNames; // file names without extension, sorted ignoring case
    juce::PopupMenu subMenu;       // empty for the user folder, whose presets stand at the top level
};
