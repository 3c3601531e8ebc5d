#pragma once
// Connects parameter changes to the preset bookkeeping and to the engine.

#include <juce_audio_processors/juce_audio_processors.h>

class KivProcessor;
class Manager;

class Controls : public juce::AudioProcessorValueTreeState::Listener
{
public:
    // Marks the preset changed; an algorithm choice also goes to the engine's
    // pending slot of its corner and requests a switch.
    void parameterChanged(const juce::String& parameterID, float newValue) override;

    KivProcessor* processor = nullptr;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    Manager* manager = nullptr;
};
