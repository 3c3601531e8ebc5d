#pragma once
// The fourteen host parameters, in host order, and their text conversions.

#include <atomic>
#include <cmath>
#include <type_traits>

#include <juce_audio_processors/juce_audio_processors.h>

// Marks a parameter as a meta parameter for the host; otherwise exactly T.
template <typename T>
class MetaParameter : public T
{
public:
    using T::T;
    bool isMetaParameter() const override { return true; }
};

// A parameter that never takes a non-finite value, whoever hands it one. A
// NaN, normalised or in the parameter's units (a host's setValue, a knob or
// the parameter store told of such a call), stands for the value the
// parameter has, so it stays where it is: a NaN knob would keep the message
// thread busy for good. Every other value converts exactly as through T's own
// range.
template <typename T>
class FiniteParameter : public T
{
public:
    using T::T;

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return guardedRange; }

private:
    float current() const
    {
        if constexpr (std::is_same_v<T, juce::AudioParameterChoice>)
            return static_cast<float>(this->getIndex());
        else
            return static_cast<float>(this->get());
    }

    juce::NormalisableRange<float> guard(const juce::NormalisableRange<float>& plain) const
    {
        const auto orCurrent = [this](float v) { return std::isnan(v) ? current() : v; };
        juce::NormalisableRange<float> guarded(
            plain.start, plain.end,
            [this, plain](float, float, float proportion) {
                return std::isnan(proportion) ? current() : plain.convertFrom0to1(proportion);
            },
            [plain, orCurrent](float, float, float value) { return plain.convertTo0to1(orCurrent(value)); },
            [plain, orCurrent](float, float, float value) { return plain.snapToLegalValue(orCurrent(value)); });
        // Readers of the fields (a knob copies them) see the plain range.
        guarded.interval = plain.interval;
        guarded.skew = plain.skew;
        guarded.symmetricSkew = plain.symmetricSkew;
        return guarded;
    }

    const juce::NormalisableRange<float> guardedRange = guard(T::getNormalisableRange());
};

// A switch stores a normalised value as given, without its range: a
// non-finite one is put back at once to the last finite value, and the
// listeners are told of that.
class FiniteSwitch : public FiniteParameter<juce::AudioParameterBool>
{
public:
    using FiniteParameter<juce::AudioParameterBool>::FiniteParameter;

protected:
    void valueChanged(bool) override;

private:
    std::atomic<float> lastFinite { static_cast<const juce::AudioProcessorParameter&>(*this).getDefaultValue() };
};

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

juce::String gainToText(float value, int maximumLength);
float textToGain(const juce::String& text);
juce::String frequencyToText(float value, int maximumLength);
float textToFrequency(const juce::String& text);
