#pragma once
// Helpers shared by the plug-in tests.

#include <memory>
#include <string>

#include <juce_audio_processors/juce_audio_processors.h>

#include "Params.h"
#include "Processor.h"

// Sets a parameter from its value in its own units, notifying listeners.
inline void setParam(KivProcessor& p, const juce::String& id, float value)
{
    auto* param = p.valueTreeState.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(value));
}

// The attributes a0='' a1='' ... of an element, n of them, each after a space.
inline std::string emptyAttributes(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += " a" + std::to_string(i) + "=''";
    return text;
}

inline std::unique_ptr<KivProcessor> preparedProcessor(double rate = 48000.0, int block = 64)
{
    auto p = std::make_unique<KivProcessor>();
    p->setRateAndBufferSizeDetails(rate, block);
    p->prepareToPlay(rate, block);
    return p;
}

// Makes the framework's standalone test true for the scope (the test
// program has no application object of its own).
struct ScopedStandalone
{
    juce::JUCEApplicationBase::CreateInstanceFunction old = juce::JUCEApplicationBase::createInstance;
    ScopedStandalone()
    {
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    }
    ~ScopedStandalone() { juce::JUCEApplicationBase::createInstance = old; }
};
