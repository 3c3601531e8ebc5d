/*
 * Builds the parameter list: a bypass and a mix-lock switch, five 0 to 100 percentages, a level
 * shown in decibels, two cut-offs shown in hertz or kilohertz, and one algorithm choice for each
 * of the four corners. Typed text goes through readers that cut long exponents and read NaN as 0,
 * so a NaN never becomes a value; infinities become the end of the range on their side. The
 * switches restore their last finite value when a non-finite one is set.
 */
#include "ParameterLayout.h"

#include <cmath>

#include "NumberText.h"
#include "Params.h"

namespace
{
// The level runs from 0.25 to 4, about -12.04 dB to +12.04 dB.
const juce::NormalisableRange<float> levelRange { 0.25f, 4.0f, 0.001f, 0.43067655f };
const juce::NormalisableRange<float> frequencyRange { 20.0f, 20000.0f, 0.1f, 0.22990455f };

// The number at the start of a text. A NaN reading ("nan", "-nan") counts as
// no number, 0; infinities stay, for the range to clamp like any big number.
float readNumber(const juce::String& text)
{
    const auto bounded = withBoundedExponents(text);
    auto p = bounded.getCharPointer();
    // readDoubleValue reads the leading number and stops at the first character that cannot
    // continue it.
    const auto d = static_cast<float>(juce::CharacterFunctions::readDoubleValue(p));
    return std::isnan(d) ? 0.0f : d;
}

// An infinite result becomes the range's end on its side, as the range would
// clamp it; finite results are left for the range to limit and snap.
float finiteWithin(const juce::NormalisableRange<float>& range, float value)
{
    // For example, "inf Hz" reads +inf and gives 20000, and "-inf" gives 20.
    return std::isinf(value) ? (value > 0.0f ? range.end : range.start) : value;
}

// The framework's own reading of a 0..100 parameter's text, except that NaN
// counts as no number: it would otherwise become the parameter's value.
float textToPercent(const juce::String& text)
{
    const float value = withBoundedExponents(text).getFloatValue();
    return std::isnan(value) ? 0.0f : value;
}

using MetaFloat = MetaParameter<FiniteParameter<juce::AudioParameterFloat>>;
using MetaChoice = MetaParameter<FiniteParameter<juce::AudioParameterChoice>>;

std::unique_ptr<MetaFloat> percent(const juce::String& id, const juce::String& name, float def)
{
    // The range and text are those of the framework's short constructor.
    return std::make_unique<MetaFloat>(juce::ParameterID { id, 1 }, name,
                                       juce::NormalisableRange<float> { 0.0f, 100.0f, 0.01f }, def,
                                       juce::AudioParameterFloatAttributes().withValueFromStringFunction(textToPercent));
}

std::unique_ptr<MetaFloat> converted(const juce::String& id, const juce::String& name,
                                     juce::NormalisableRange<float> range, float def,
                                     std::function<juce::String(float, int)> toText,
                                     std::function<float(const juce::String&)> fromText)
{
    return std::make_unique<MetaFloat>(juce::ParameterID { id, 1 }, name, range, def,
                                       juce::AudioParameterFloatAttributes()
                                           .withStringFromValueFunction(std::move(toText))
                                           .withValueFromStringFunction(std::move(fromText)));
}

std::unique_ptr<MetaChoice> choice(int corner, const juce::String& name, int def)
{
    return std::make_unique<MetaChoice>(juce::ParameterID { params::algoTreeNames[corner], 1 }, name,
                                        params::algoScreenNames, def);
}
} // namespace

// A finite value is remembered. A non-finite one is replaced by the last finite value, and setting
// that value runs this method again with a finite number. Relaxed ordering suffices because only
// the value itself is exchanged.
void FiniteSwitch::valueChanged(bool)
{
    auto& parameter = static_cast<juce::AudioProcessorParameter&>(*this);
    const float value = parameter.getValue();
    if (std::isfinite(value))
        lastFinite.store(value, std::memory_order_relaxed);
    else
        parameter.setValueNotifyingHost(lastFinite.load(std::memory_order_relaxed));
}

// For example 1.413 gives "3.00 dB". Zero or a negative gain gives "-100.00 dB", and so does any
// gain below 0.00001.
juce::String gainToText(float value, int)
{
    float d = -100.0f;
    if (value > 0.0f)
    {
        d = 20.0f * std::log10(value);
        if (d < -100.0f)
            d = -100.0f;
    }
    return juce::String(d, 2) + " dB";
}

// "6 dB" reads 6 and gives 10^0.3, about 1.995. Text with no number or NaN reads as 0 dB, a gain
// of 1, and -100 or below gives 0.
float textToGain(const juce::String& text)
{
    const float d = readNumber(text);
    if (d > -100.0f)
        return finiteWithin(levelRange, std::pow(10.0f, 0.05f * d));
    return 0.0f;
}

juce::String frequencyToText(float value, int)
{
    // For example 440 gives "440.0 Hz" and 12500 gives "12.50 kHz".
    if (value < 1000.0f)
        return juce::String(value, 1) + " Hz";
    return juce::String(value / 1000.0f, 2) + " kHz";
}

float textToFrequency(const juce::String& text)
{
    // " kHz" is four characters, so "12.50 kHz" reads 12.5 and gives 12500. "1.5kHz" without the
    // space lacks the suffix and reads 1.5.
    if (text.endsWith(" kHz"))
        return finiteWithin(frequencyRange, readNumber(text.dropLastCharacters(4)) * 1000.0f);
    return finiteWithin(frequencyRange, readNumber(text));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    list.push_back(std::make_unique<FiniteSwitch>(
        juce::ParameterID { params::boolBypassTreeName, 1 }, params::boolBypassScreenName, false));
    list.push_back(percent(params::potDkTreeName, params::potDkScreenName, 50.0f));
    // The default 1.4130001 is about +3.00 dB.
    list.push_back(converted(params::potVolTreeName, params::potVolScreenName, levelRange, 1.4130001f,
                             gainToText, textToGain));
    list.push_back(percent(params::potMixTreeName, params::potMixScreenName, 50.0f));
    list.push_back(converted(params::potLpfTreeName, params::potLpfScreenName, frequencyRange, 20000.0f,
                             frequencyToText, textToFrequency));
    list.push_back(converted(params::potHpfTreeName, params::potHpfScreenName, frequencyRange, 20.0f,
                             frequencyToText, textToFrequency));
    list.push_back(percent(params::potSrrTreeName, params::potSrrScreenName, 100.0f));
    list.push_back(percent(params::potBlendXTreeName, params::potBlendXScreenName, 50.0f));
    list.push_back(percent(params::potBlendYTreeName, params::potBlendYScreenName, 50.0f));
    // The defaults are positions in algoScreenNames.
    list.push_back(choice(0, "ALGORITHM A", 4));
    list.push_back(choice(1, "ALGORITHM B", 5));
    list.push_back(choice(2, "ALGORITHM C", 8));
    list.push_back(choice(3, "ALGORITHM D", 9));
    list.push_back(std::make_unique<FiniteSwitch>(
        juce::ParameterID { params::boolMixLockTreeName, 1 }, params::boolMixLockScreenName, false));
    return { list.begin(), list.end() };
}
