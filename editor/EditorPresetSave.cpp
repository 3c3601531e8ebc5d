// Saving the current settings as a preset file.
#include "Editor.h"

#include "Params.h"
#include "PresetFile.h"
#include "WarningBox.h"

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
    // The dialog's window is gone by now, and so must be its picture.
    repaintAfterDialog();
    presetsSaveToChosenFile(chooser.getResult(), combo);
}

void GenericEditor::presetsSaveToChosenFile(const juce::File& chosen, juce::ComboBox& combo)
{
    if (chosen.getFullPathName().isEmpty())
    {
        presetSelectByNameAndSubDir(combo);
        return;
    }

    // The whole name the user typed is the preset's name, dots included; only
    // the preset extension, in any letter case, is taken off it.
    const juce::String name = chosen.hasFileExtension(PRESET_EXT) ? chosen.getFileNameWithoutExtension()
                                                                  : chosen.getFileName();
    const auto folder = chosen.getParentDirectory();
    if (const auto refusal = presetNameRefusal(name, folder); refusal.isNotEmpty())
    {
        showMessage("Preset not saved", refusal);
        presetSelectByNameAndSubDir(combo);
        return;
    }
    // Joined by hand: the framework's child-file lookup reads a name starting
    // with "~" as a home folder and one of dots as a step up.
    const auto file = juce::File::createFileWithoutCheckingPath(
        juce::File::addTrailingSeparator(folder.getFullPathName()) + name + PRESET_EXT);

    // A copy through the store carries the latest values: the store writes
    // them into its tree only on a timer, so a change made just before saving
    // would otherwise be missing from the file.
    const auto text = presetTextFor(valueTreeState.copyState());
    juce::String whyNot = "there were no settings to write";
    if (text.empty() || !writeFileReplacing(file, text, &whyNot))
    {
        // Nothing was saved: the current preset stays the one it was.
        showMessage("Preset not saved", "The preset could not be saved as \"" + file.getFullPathName() + "\": "
                                            + whyNot + ".");
        presetSelectByNameAndSubDir(combo);
        return;
    }

    // The names as the menu will show them after the refill.
    processorRef.presetSaved(displayNameOfFileName(name.toRawUTF8()),
                             displayNameOfFileName(folder.getFileName().toRawUTF8()));
    presetComboFill(combo);
    presetSelectByNameAndSubDir(combo);
}

// Under X11 the framework handles events only when its connection to the
// server has more to read. Destroying a dialog's window waits for the server,
// and that wait reads the exposure of the window below into the connection's
// queue, where it stays unhandled until some later event (the mouse moving)
// arrives: till then the dialog's picture stays on the screen. So the window
// is drawn again after a dialog, all of it with the standalone's bar, as a
// dialog may cover any part.
void GenericEditor::repaintAfterDialog()
{
    if (auto* window = getTopLevelComponent())
        window->repaint();
}

void GenericEditor::showMessageBox(const juce::String& title, const juce::String& message)
{
    showWarningBox(*this, title, message);
}
