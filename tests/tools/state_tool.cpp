// Writes and reads the plug-in state block as the standalone keeps it in its
// settings file (base-64), so end-to-end tests can prepare and inspect starts.
//
//   state_tool encode [id=value ...] [mono=0|1] [size=WxH]   prints base-64
//   state_tool write FILE [id=value ...]                      writes the raw block
//   state_tool decode BASE64                                  prints the XML text
#include <iostream>

#include "Processor.h"

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String mode = argc > 1 ? argv[1] : "";
    if (mode == "decode" && argc > 2)
    {
        juce::MemoryBlock block;
        if (!block.fromBase64Encoding(argv[2]))
            return 1;
        auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
        if (xml == nullptr)
            return 1;
        std::cout << xml->toString(juce::XmlElement::TextFormat().singleLine()) << std::endl;
        return 0;
    }
    const bool write = mode == "write" && argc > 2;
    if (mode != "encode" && !write)
    {
        std::cerr << "usage: state_tool encode [id=value ...] | write FILE [id=value ...] | decode BASE64" << std::endl;
        return 2;
    }
    KivProcessor processor;
    for (int i = write ? 3 : 2; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const auto key = arg.upToFirstOccurrenceOf("=", false, false);
        const auto value = arg.fromFirstOccurrenceOf("=", false, false);
        if (key == "mono")
            processor.monoInput = value.getIntValue() != 0;
        else if (key == "size")
        {
            processor.editorWidth = value.upToFirstOccurrenceOf("x", false, false).getIntValue();
            processor.editorHeight = value.fromFirstOccurrenceOf("x", false, false).getIntValue();
        }
        else if (auto* p = processor.valueTreeState.getParameter(key))
            p->setValueNotifyingHost(p->convertTo0to1(value.getFloatValue()));
        else
            return 2;
    }
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    if (write)
        return juce::File::getCurrentWorkingDirectory().getChildFile(argv[2]).replaceWithData(block.getData(), block.getSize()) ? 0 : 1;
    std::cout << block.toBase64Encoding() << std::endl;
    return 0;
}
