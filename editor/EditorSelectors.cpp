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

// Steps a corner to the previous algorithm, wrapping from the first to the
// last. The selection changes at once and is announced on the next turn of the
// message loop, so quick clicks each step from the one before.
void GenericEditor::algoPrevClicked(int corner)
{
    auto& combo = algoCombos[static_cast<size_t>(corner)];
    int i = combo.getSelectedItemIndex();
    if (i <= 0)
        i = combo.getNumItems();
    i = i - 1;
    combo.setSelectedId(combo.getItemId(i), juce::sendNotificationAsync);
}

// Steps a corner to the next algorithm, wrapping from the last to the first.
void GenericEditor::algoNextClicked(int corner)
{
    auto& combo = algoCombos[static_cast<size_t>(corner)];
    int i = combo.getSelectedItemIndex() + 1;
    if (i >= combo.getNumItems())
        i = 0;
    combo.setSelectedId(combo.getItemId(i), juce::sendNotificationAsync);
}

// Sets most sound parameters to random values, the mix only while unlocked.
// The low-pass stays in the upper half of its travel and the high-pass in the
// lower half, so the high-pass cut-off never lies above the low-pass one.
// Bypass, level and the lock itself are left alone.
void GenericEditor::randomizeClicked()
{
    auto& random = juce::Random::getSystemRandom();
    const auto set = [this](const juce::String& id, float normalised) {
        auto* param = valueTreeState.getParameter(id);
        param->beginChangeGesture();
        param->setValueNotifyingHost(normalised);
        param->endChangeGesture();
    };

    set(params::potDkTreeName, random.nextFloat());
    const bool mixLocked = valueTreeState.getRawParameterValue(params::boolMixLockTreeName)->load() > 0.5f;
    if (!mixLocked)
        set(params::potMixTreeName, random.nextFloat());
    set(params::potLpfTreeName, 1.0f - 0.5f * random.nextFloat());
    set(params::potHpfTreeName, 0.5f * random.nextFloat());
    set(params::potSrrTreeName, random.nextFloat());
    set(params::potBlendXTreeName, random.nextFloat());
    set(params::potBlendYTreeName, random.nextFloat());
    for (const auto& id : params::algoTreeNames)
        set(id, random.nextFloat());

    processorRef.updateHostDisplay();
}
