// The four corner selectors of the pad, their arrow buttons and the dice.
#include "Editor.h"

#include "Params.h"

void GenericEditor::algoCombosSetup()
{
    for (size_t k = 0; k < algoCombos.size(); ++k)
    {
        auto& combo = algoCombos[k];
        addAndMakeVisible(combo);
        combo.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff002233));
        combo.setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff00aaff));
        combo.setColour(juce::ComboBox::textColourId, juce::Colour(0xffffffff));
        combo.setJustificationType(juce::Justification::centred);
        combo.addItemList(params::algoScreenNames, 1);
        algoComboAttachments[k] =
            std::make_unique<ComboBoxAttachment>(valueTreeState, params::algoTreeNames[static_cast<int>(k)], combo);
    }
}

// Steps corner `corner` to the previous algorithm, wrapping at the first.
void GenericEditor::algoPrevClicked(int)
{
}

// Steps corner `corner` to the next algorithm, wrapping at the last.
void GenericEditor::algoNextClicked(int)
{
}

// Sets most sound parameters to random values, the mix only while unlocked.
void GenericEditor::randomizeClicked()
{
}
