#pragma once
// The effect's window: a fixed 600 x 775 skin scaled to the window's width,
// with six film-strip knobs, the bypass, mono-in and mix-lock toggles, the X/Y
// blend pad with its four corner selectors, and the preset row at the bottom.

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "KivLookAndFeel.h"
#include "Processor.h"

// The preset items of the menu, recorded while the menu is filled: looking an
// item up here costs the same for any number of presets, where asking the
// menu walks it (so a search through the menu took the square of its length).
struct PresetMenuIndex
{
    struct Item
    {
        juce::String name; // as the menu shows it
        juce::File file;   // as the folder listing found it; empty for the actions
    };

    void clear();
    // Records the next item in menu order; folderBase is its folder's id base (0 for the actions).
    void add(int id, int folderBase, const juce::String& name, const juce::File& file);
    const Item* find(int id) const;
    // The id of the item named `name` in the folder with id base currentBase,
    // else of the first item of that name in menu order; 0 when none has it.
    int idOf(const juce::String& name, int currentBase) const;

private:
    std::unordered_map<int, Item> items;
    std::unordered_map<juce::String, int> firstIdOfName;
    std::unordered_map<int, std::unordered_map<juce::String, int>> firstIdInFolder;
};

class GenericEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    GenericEditor(KivProcessor&, juce::AudioProcessorValueTreeState&);
    ~GenericEditor() override;

    void mouseDrag(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    // Gives the window the size a drag of its corner towards width x height
    // ends at: inside the resize limits and in the skin's shape, where the side
    // too long for that shape gives way. A size inside the limits and in the
    // shape to within a pixel of height is kept as it is; the top-left corner
    // stays. The processor records the size shown.
    void setSizeAsDragged(int width, int height);

private:
    // The tests' and benchmarks' way in (tests/editor/EditorTestAccess.h).
    friend struct GenericEditorTestAccess;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

    // Shows the preset-changed marker; runs every 40 ms.
    void timerCallback() override;

    // Window and knobs (Editor.cpp).
    void sliderSetup(juce::Slider&, juce::LookAndFeel_V4&, std::unique_ptr<SliderAttachment>&,
                     const juce::String& paramId);
    void bypassClicked();
    void mixLockClicked();
    void monoInClicked();

    // X/Y pad and its read-outs (EditorPad.cpp).
    void sliderXYSetup(juce::Slider&, std::unique_ptr<SliderAttachment>&, const juce::String& paramId);
    void blendReadoutChanged();
    void updatePadGeometry();

    // Algorithm selectors and randomise (EditorSelectors.cpp).
    void algoCombosSetup();
    void algoPrevClicked(int corner);
    void algoNextClicked(int corner);
    void randomizeClicked();

    // Preset browser (EditorPresets.cpp) and saving (EditorPresetSave.cpp).
    void presetComboFill(juce::ComboBox&);
    void presetSelectByNameAndSubDir(juce::ComboBox&);
    void presetComboChanged();
    void presetPrevClicked();
    void presetNextClicked();
    // The item index the arrows step from: the selected item's, or that of a
    // preset that could not be read; -1 for nothing.
    int presetStepOrigin() const;
    void presetsSaveAs(juce::ComboBox&);
    void presetsSaveToFile(const juce::FileChooser&, juce::ComboBox&);
    // Saves into the file a dialog returned; an empty file is a cancelled dialog.
    void presetsSaveToChosenFile(const juce::File&, juce::ComboBox&);
    // Draws the whole window again once a dialog over it has closed (see the definition).
    void repaintAfterDialog();
    // Shows a message box that does not block: what showMessage does unless a test replaced it.
    void showMessageBox(const juce::String& title, const juce::String& message);

    // Members in construction order: look-and-feels before every control that
    // uses them, each attachment after the control it binds.
    KivProcessor& processorRef;
    juce::AudioProcessorValueTreeState& valueTreeState;

    KivLookAndFeel kivLookAndFeel;
    PresetLookAndFeel presetLookAndFeel;
    MonoLookAndFeel monoLookAndFeel;
    SliderLookAndFeelS sliderLookAndFeelS;
    SliderLookAndFeelM sliderLookAndFeelM;
    SliderLookAndFeelL sliderLookAndFeelL;
    InvisibleSliderLookAndFeel invisibleSliderLookAndFeel;

    juce::Image backgroundImage;
    juce::Image backgroundBypassedImage;

    float scale = 1.0f;
    int textBoxWidth = 0;
    int textBoxHeight = 0;

    juce::ToggleButton bypassToggle;
    std::unique_ptr<ButtonAttachment> bypassAttachment;
    juce::ToggleButton mixLockToggle;
    std::unique_ptr<ButtonAttachment> mixLockAttachment;
    juce::ToggleButton monoInToggle;

    juce::ImageButton presetNextButton;
    juce::ImageButton presetPrevButton;
    juce::ImageButton diceButton;
    std::array<juce::ImageButton, 4> algoNextButtons;
    std::array<juce::ImageButton, 4> algoPrevButtons;

    juce::Slider dkSlider;
    std::unique_ptr<SliderAttachment> dkAttachment;
    juce::Slider volSlider;
    std::unique_ptr<SliderAttachment> volAttachment;
    juce::Slider mixSlider;
    std::unique_ptr<SliderAttachment> mixAttachment;
    juce::Slider srrSlider;
    std::unique_ptr<SliderAttachment> srrAttachment;
    juce::Slider lpfSlider;
    std::unique_ptr<SliderAttachment> lpfAttachment;
    juce::Slider hpfSlider;
    std::unique_ptr<SliderAttachment> hpfAttachment;

    juce::Label versionLabel;
    juce::Label changedMarker;

    std::array<juce::ComboBox, 4> algoCombos;
    std::array<std::unique_ptr<ComboBoxAttachment>, 4> algoComboAttachments;
    juce::ComboBox presetCombo;
    juce::ImageButton saveButton;

    float padX = 0.0f;
    float padY = 0.0f;
    float padWidth = 0.0f;
    float padHeight = 0.0f;
    float padMargin = 0.0f;
    juce::Rectangle<int> dragArea;
    float handleX = 0.0f;
    float handleY = 0.0f;
    juce::Line<float> verticalLine;
    juce::Line<float> horizontalLine;

    juce::Slider blendXSlider;
    juce::Slider blendYSlider;
    std::unique_ptr<SliderAttachment> blendXAttachment;
    std::unique_ptr<SliderAttachment> blendYAttachment;

    std::unique_ptr<juce::FileChooser> fileChooser;

    // The preset menu's items, rebuilt with the menu.
    PresetMenuIndex presetIndex;
    // The item of the preset chosen last when it could not be read (0 for
    // none): nothing is selected then, and the arrows step from its place.
    int unloadedPresetId = 0;
    // Tells the user why something was not done; a test puts its own function
    // here to see what was said without a message box on the screen.
    std::function<void(const juce::String& title, const juce::String& message)> showMessage =
        [this](const juce::String& title, const juce::String& message) { showMessageBox(title, message); };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GenericEditor)
};
