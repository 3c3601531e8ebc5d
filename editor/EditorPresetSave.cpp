// Saving the current settings as a preset file.
#include "Editor.h"

#include "Params.h"

// Opens the save dialog; the file is written when it closes.
void GenericEditor::presetsSaveAs(juce::ComboBox&)
{
}

void GenericEditor::presetsSaveToFile(const juce::FileChooser&, juce::ComboBox&)
{
}
