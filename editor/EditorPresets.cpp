// The preset row: the selector's menu of preset folders, selecting the current
// preset, loading a chosen one and stepping through them.
#include "Editor.h"

#include "Params.h"

// Rebuilds the menu and the folder table from the preset folders on disk.
void GenericEditor::presetComboFill(juce::ComboBox&)
{
}

// Shows the current preset in the selector without loading it.
void GenericEditor::presetSelectByNameAndSubDir(juce::ComboBox&)
{
}

// Loads the chosen preset, or runs one of the two menu actions.
void GenericEditor::presetComboChanged()
{
}

void GenericEditor::presetPrevClicked()
{
}

void GenericEditor::presetNextClicked()
{
}
