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

// One preset folder of the preset menu.
struct DirToSubMenuStruct
{
    int itemIdBase = 0;
    juce::String dirName;
    juce::StringArray presets;
    juce::PopupMenu subMenu;
};
