// Saving and restoring everything the host keeps: the parameters, the preset
// bookkeeping, the editor size and the mono-input switch.
#include "Editor.h"
#include "NumberText.h"
#include "Params.h"
#include "Processor.h"
#include "StateText.h"

void KivProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    auto& tree = valueTreeState.state;
    auto preset = tree.getOrCreateChildWithName(params::childNamePreset, nullptr);
    preset.setProperty(params::childPropertyName, presetName, nullptr);
    preset.setProperty(params::childPropertySubDir, presetSubDir, nullptr);
    preset.setProperty(params::childPropertyChanged, presetChanged, nullptr);

    auto editor = tree.getOrCreateChildWithName(params::childNameEditor, nullptr);
    editor.setProperty(params::childPropertySizeX, editorWidth, nullptr);
    editor.setProperty(params::childPropertySizeY, editorHeight, nullptr);

    auto mono = tree.getOrCreateChildWithName(params::childNameMonoIn, nullptr);
    mono.setProperty(params::childPropertyMonoInState, monoInput.load(), nullptr);

    if (auto xml = valueTreeState.copyState().createXml())
        copyXmlToBinary(*xml, destData);
    else
        destData.reset();
}

void KivProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    auto xml = readStateBlock(data, sizeInBytes);
    if (xml == nullptr)
        return;

    if (xml->hasTagName(valueTreeState.state.getType().toString()))
    {
        prepareStateXml(*xml, valueTreeState);
        valueTreeState.replaceState(juce::ValueTree::fromXml(*xml));
        // The audio thread copies the targets once per block; until it runs, the
        // preset loader's locked mix would be the one from before the restore.
        manager.readTargets();
    }

    const auto& tree = valueTreeState.state;
    const auto editor = tree.getChildWithName(params::childNameEditor);
    if (editor.isValid())
    {
        editorWidth = intOfStateValue(editor.getProperty(params::childPropertySizeX, 600));
        editorHeight = intOfStateValue(editor.getProperty(params::childPropertySizeY, 775));
        // A stored size is only a wish: the window takes it as it takes a drag
        // (a window opened later does so too).
        if (auto* ed = dynamic_cast<GenericEditor*>(getActiveEditor()))
            ed->setSizeAsDragged(editorWidth, editorHeight);
    }

    const auto preset = tree.getChildWithName(params::childNamePreset);
    if (preset.isValid())
    {
        presetName = preset.getProperty(params::childPropertyName, PRESET_DEFAULT_NAME).toString();
        presetSubDir = preset.getProperty(params::childPropertySubDir, PRESET_DIR_FACTORY).toString();
        presetChanged = intOfStateValue(
            preset.getProperty(params::childPropertyChanged, PresetFlag::restoredWithoutFlag));
    }

    const auto mono = tree.getChildWithName(params::childNameMonoIn);
    if (mono.isValid())
        monoInput = boolOfStateValue(mono.getProperty(params::childPropertyMonoInState, false));
}
