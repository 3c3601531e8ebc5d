#pragma once
// The fourteen host parameters, in host order, and their text conversions.

#include <juce_audio_processors/juce_audio_processors.h>

// Marks a parameter as a meta parameter for the host; otherwise exactly T.
template <typename T>
class MetaParameter : public T
{
public:
    using T::T;
    bool isMetaParameter() const override { return true; }
};

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

juce::String gainToText(float value, int maximumLength);
float textToGain(const juce::String& text);
juce::String frequencyToText(float value, int maximumLength);
float textToFrequency(const juce::String& text);
