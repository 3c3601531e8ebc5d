#include "StateText.h"

#include <cmath>

void prepareStateXml(juce::XmlElement& root, juce::AudioProcessorValueTreeState& store)
{
    juce::StringArray named;
    for (auto* child : root.getChildWithTagNameIterator("PARAM"))
    {
        named.add(child->getStringAttribute("id"));
        if (!child->hasAttribute("value"))
            continue;
        const juce::String text = child->getStringAttribute("value");
        if (!text.containsAnyOf("0123456789") || !std::isfinite(text.getDoubleValue()))
            child->removeAttribute("value");
    }
    // The store would otherwise append an empty child for such a parameter and
    // reset it to its default.
    for (auto* p : store.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(p);
        if (ranged == nullptr || named.contains(ranged->paramID))
            continue;
        auto* child = root.createNewChildElement("PARAM");
        child->setAttribute("id", ranged->paramID);
        child->setAttribute("value", static_cast<double>(ranged->convertFrom0to1(ranged->getValue())));
    }
}
