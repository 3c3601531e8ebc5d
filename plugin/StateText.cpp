#include "StateText.h"

#include <cmath>
#include <cstring>
#include <string_view>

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

bool isWellFormedUtf8(const char* text, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t i = 0;
    while (i < numBytes && bytes[i] != 0)
    {
        const uint8_t lead = bytes[i];
        size_t extra = 0;
        if (lead < 0x80)
            extra = 0;
        else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
            extra = 1;
        else if ((lead & 0xF0) == 0xE0)
            extra = 2;
        else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
            extra = 3;
        else
            return false;
        if (extra > numBytes - i - 1)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

bool isParsableText(const char* text, size_t numBytes)
{
    if (!isWellFormedUtf8(text, numBytes))
        return false;
    const std::string_view view(text, strnlen(text, numBytes));
    size_t from = 0;
    if (const auto declaration = view.find_first_not_of(" \t\r\n"); declaration != std::string_view::npos
        && view.compare(declaration, 5, "<?xml") == 0)
    {
        const auto end = view.find("?>", declaration);
        if (end == std::string_view::npos)
            return false;
        from = end + 2;
    }
    return view.find("<?", from) == std::string_view::npos;
}

std::unique_ptr<juce::XmlElement> readStateBlock(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    const int length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length > 0)
    {
        const auto textBytes = static_cast<size_t>(juce::jmin(sizeInBytes - 8, length));
        if (!isParsableText(bytes + 8, textBytes))
            return {};
    }
    return juce::AudioProcessor::getXmlFromBinary(data, sizeInBytes);
}
