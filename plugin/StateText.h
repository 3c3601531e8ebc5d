#pragma once
// Preparing a parsed state or preset text before it replaces the parameter
// store's tree.

#include <juce_audio_processors/juce_audio_processors.h>

// A PARAM value that holds no finite number ("nan", "inf", "1e999", empty)
// is dropped, so the parameter takes its default as for a missing value. A
// parameter the text does not name gets a PARAM child carrying its current
// value, appended at the end, so it keeps that value.
void prepareStateXml(juce::XmlElement& root, juce::AudioProcessorValueTreeState& store);
