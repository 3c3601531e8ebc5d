// Saving the current settings as a preset file.
#include "Editor.h"

#include "Params.h"
#include "PresetFile.h"

// Opens the save dialog on the user folder; the file is written when it closes.
void GenericEditor::presetsSaveAs(juce::ComboBox& combo)
{
    auto& disk = processorRef.manager.disk;
    disk.initDiskAndDirs();

    fileChooser = std::make_unique<juce::FileChooser>("Enter file name to save",
                                                      presetSaveStartFile(disk.userDir, processorRef.presetName),
                                                      "*" + PRESET_EXT, true, false, nullptr);
    fileChooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                             [this, &combo](const juce::FileChooser& chooser) { presetsSaveToFile(chooser, combo); });
}

void GenericEditor::presetsSaveToFile(const juce::FileChooser& chooser, juce::ComboBox& combo)
{
    presetsSaveToChosenFile(chooser.getResult(), combo);
}

void GenericEditor::presetsSaveToChosenFile(const juce::File& chosen, juce::ComboBox& combo)
{
    // The whole name the user typed is the preset's name, dots included; only
    // the preset extension, in any letter case, is taken off it.
    const juce::String name = chosen.hasFileExtension(PRESET_EXT) ? chosen.getFileNameWithoutExtension()
                                                                  : chosen.getFileName();
    if (chosen.getFullPathName().isEmpty() || name.isEmpty() || !isSafePresetName(name))
    {
        presetSelectByNameAndSubDir(combo);
        return;
    }
    const auto file = chosen.getSiblingFile(name + PRESET_EXT);

    // A copy through the store carries the latest values: the store writes
    // them into its tree only on a timer, so a change made just before saving
    // would otherwise be missing from the file.
    const auto text = presetTextFor(valueTreeState.copyState());
    const bool written = !text.empty() && writeFileReplacing(file, text);

    processorRef.presetName = name;
    processorRef.presetSubDir = file.getParentDirectory().getFileName();
    // A failed write leaves the settings unsaved, whatever file of that name is there.
    processorRef.presetChanged = written ? 0 : 1;
    presetComboFill(combo);
    presetSelectByNameAndSubDir(combo);
}
