/*
 * Lets the editor tests reach GenericEditor's private members. Each field is a reference bound at
 * construction to the member of the editor passed in, so reading sees the editor's current value
 * and assigning writes straight into the editor. The forwarding methods call private editor
 * functions so a test can run a timer tick or a preset action without the message loop. inside()
 * builds one for a single expression, and the result must not outlive its editor.
 * LookAndFeelTestAccess does the same for the images a look-and-feel draws from, so tests can swap
 * in patterns whose pixels identify what was drawn.
 */
#pragma once
// The tests' and benchmarks' way into the window and the look-and-feels: the
// members they look at or drive, which the classes keep private. Each class
// befriends its access struct and nothing else.

#include "Editor.h"
#include "KivLookAndFeel.h"

// The window's parts by reference, e.g. inside(*editor).changedMarker.
struct GenericEditorTestAccess
{
    // Binds only editor. Every other field then initialises from it through its default member
    // initialiser.
    explicit GenericEditorTestAccess(GenericEditor& e) : editor(e) {}

    // Declared before every reference field. Members initialise in declaration order, so moving
    // this line below them would make their initialisers read an unbound reference.
    GenericEditor& editor;

    // decltype of the member gives its declared type, and the added & makes the field an alias.
    // Tests assign through it, for example replacing a film strip or setting the marker text.
    decltype(GenericEditor::kivLookAndFeel)& kivLookAndFeel = editor.kivLookAndFeel;
    decltype(GenericEditor::presetLookAndFeel)& presetLookAndFeel = editor.presetLookAndFeel;
    decltype(GenericEditor::monoLookAndFeel)& monoLookAndFeel = editor.monoLookAndFeel;
    decltype(GenericEditor::sliderLookAndFeelS)& sliderLookAndFeelS = editor.sliderLookAndFeelS;
    decltype(GenericEditor::sliderLookAndFeelM)& sliderLookAndFeelM = editor.sliderLookAndFeelM;
    decltype(GenericEditor::sliderLookAndFeelL)& sliderLookAndFeelL = editor.sliderLookAndFeelL;
    decltype(GenericEditor::invisibleSliderLookAndFeel)& invisibleSliderLookAndFeel = editor.invisibleSliderLookAndFeel;

    decltype(GenericEditor::backgroundImage)& backgroundImage = editor.backgroundImage;
    decltype(GenericEditor::backgroundBypassedImage)& backgroundBypassedImage = editor.backgroundBypassedImage;

    // Scale, text box and pad figures are values the editor computes when it lays itself out.
    // Through the alias, a test reads them as they stand after the last resize.
    decltype(GenericEditor::scale)& scale = editor.scale;
    decltype(GenericEditor::textBoxWidth)& textBoxWidth = editor.textBoxWidth;
    decltype(GenericEditor::textBoxHeight)& textBoxHeight = editor.textBoxHeight;

    decltype(GenericEditor::bypassToggle)& bypassToggle = editor.bypassToggle;
    decltype(GenericEditor::mixLockToggle)& mixLockToggle = editor.mixLockToggle;
    decltype(GenericEditor::monoInToggle)& monoInToggle = editor.monoInToggle;

    decltype(GenericEditor::presetNextButton)& presetNextButton = editor.presetNextButton;
    decltype(GenericEditor::presetPrevButton)& presetPrevButton = editor.presetPrevButton;
    decltype(GenericEditor::diceButton)& diceButton = editor.diceButton;
    decltype(GenericEditor::algoNextButtons)& algoNextButtons = editor.algoNextButtons;
    decltype(GenericEditor::algoPrevButtons)& algoPrevButtons = editor.algoPrevButtons;

    decltype(GenericEditor::dkSlider)& dkSlider = editor.dkSlider;
    decltype(GenericEditor::volSlider)& volSlider = editor.volSlider;
    decltype(GenericEditor::mixSlider)& mixSlider = editor.mixSlider;
    decltype(GenericEditor::srrSlider)& srrSlider = editor.srrSlider;
    decltype(GenericEditor::lpfSlider)& lpfSlider = editor.lpfSlider;
    decltype(GenericEditor::hpfSlider)& hpfSlider = editor.hpfSlider;

    decltype(GenericEditor::versionLabel)& versionLabel = editor.versionLabel;
    decltype(GenericEditor::changedMarker)& changedMarker = editor.changedMarker;

    decltype(GenericEditor::algoCombos)& algoCombos = editor.algoCombos;
    decltype(GenericEditor::presetCombo)& presetCombo = editor.presetCombo;
    decltype(GenericEditor::saveButton)& saveButton = editor.saveButton;

    decltype(GenericEditor::padX)& padX = editor.padX;
    decltype(GenericEditor::padY)& padY = editor.padY;
    decltype(GenericEditor::padWidth)& padWidth = editor.padWidth;
    decltype(GenericEditor::padHeight)& padHeight = editor.padHeight;
    decltype(GenericEditor::padMargin)& padMargin = editor.padMargin;
    decltype(GenericEditor::dragArea)& dragArea = editor.dragArea;
    decltype(GenericEditor::handleX)& handleX = editor.handleX;
    decltype(GenericEditor::handleY)& handleY = editor.handleY;
    decltype(GenericEditor::verticalLine)& verticalLine = editor.verticalLine;
    decltype(GenericEditor::horizontalLine)& horizontalLine = editor.horizontalLine;

    decltype(GenericEditor::blendXSlider)& blendXSlider = editor.blendXSlider;
    decltype(GenericEditor::blendYSlider)& blendYSlider = editor.blendYSlider;

    decltype(GenericEditor::showMessage)& showMessage = editor.showMessage;

    // Runs one tick of the editor's timer on demand, which is how the changed-marker tests drive
    // the marker.
    void timerCallback() { editor.timerCallback(); }
    void randomizeClicked() { editor.randomizeClicked(); }
    void presetComboFill(juce::ComboBox& combo) { editor.presetComboFill(combo); }
    void presetSelectByNameAndSubDir(juce::ComboBox& combo) { editor.presetSelectByNameAndSubDir(combo); }
    void presetPrevClicked() { editor.presetPrevClicked(); }
    void presetNextClicked() { editor.presetNextClicked(); }
    // Passes the chooser and combo straight through to the editor's private save routine.
    void presetsSaveToFile(const juce::FileChooser& chooser, juce::ComboBox& combo)
    {
        editor.presetsSaveToFile(chooser, combo);
    }
    void presetsSaveToChosenFile(const juce::File& file, juce::ComboBox& combo)
    {
        editor.presetsSaveToChosenFile(file, combo);
    }
};

// Returned by value. The implicit copy binds its references to the same editor members, so the
// copy is as good as the original.
inline GenericEditorTestAccess inside(GenericEditor& editor) { return GenericEditorTestAccess(editor); }

// The images a look-and-feel draws from, to replace them with test patterns.
struct LookAndFeelTestAccess
{
    // Templates serve any look-and-feel class with a member of that name. The returned reference
    // lets a test replace the image in place.
    template <typename LookAndFeel>
    static juce::Image& offImage(LookAndFeel& lf)
    {
        return lf.offImage;
    }
    template <typename LookAndFeel>
    static juce::Image& onImage(LookAndFeel& lf)
    {
        return lf.onImage;
    }
    template <typename LookAndFeel>
    static juce::Image& filmStrip(LookAndFeel& lf)
    {
        return lf.filmStrip;
    }
};
