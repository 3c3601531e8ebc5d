// The window itself: construction, layout, the knobs, the three toggles, the
// version label and the preset-changed marker.
#include "Editor.h"

#include <cmath>

#include "Images.h"
#include "Params.h"
#include "SkinGeometry.h"

namespace
{
// Normal and mouse-over share one image; the down image is the highlighted one.
void setButtonImages(juce::ImageButton& button, const juce::Image& normal, const juce::Image& down)
{
    // The three flags make the button take the image's size now, rescale the images whenever the
    // button is resized and keep their proportions, which is why every caller sets the bounds
    // after this call; the last argument, a hit-test alpha threshold of 0, makes the whole button
    // area clickable.
    button.setImages(true, true, true, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                     juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack, 0.0f);
}
} // namespace

// The size is settled first, then scale and the pad geometry, since the knobs, pad handle and
// buttons below are all placed from them.
GenericEditor::GenericEditor(KivProcessor& p, juce::AudioProcessorValueTreeState& vts)
    : juce::AudioProcessorEditor(p),
      processorRef(p),
      valueTreeState(vts),
      versionLabel({}, VERSION_STRING)
{
    // Runs before the preset menu is filled and selected further down.
    processorRef.manager.disk.initDiskAndDirs();

    // Open at the size last shown, inside the limits and in the skin's shape,
    // as if the user had dragged the window there (the stored size may come
    // from a saved state), and keep that shape from then on.
    const int storedWidth = processorRef.editorWidth;
    // Both stored values are copied before any resizing, because resized() overwrites
    // processorRef.editorWidth and editorHeight with whatever size is shown.
    const int storedHeight = processorRef.editorHeight;
    setSize(storedWidth, storedHeight);
    // setResizable comes before getConstrainer(), since it is what gives the editor a constrainer
    // to configure.
    setResizable(true, true);
    // setResizeLimits may itself shrink or grow the window into these limits, which would again
    // overwrite the stored size read above.
    setResizeLimits(400, 516, skin::designWidth, skin::designHeight);
    // Setting the ratio does not reshape the window on its own; setSizeAsDragged below applies it.
    getConstrainer()->setFixedAspectRatio(static_cast<double>(skin::designWidth) / skin::designHeight);
    // The stored size is applied again, now through the limits and the ratio.
    setSizeAsDragged(storedWidth, storedHeight);

    // scale maps skin pixels to window pixels; a window half the design width gives 0.5, and every
    // skin::scaled box and length is multiplied by it.
    scale = static_cast<float>(getWidth()) / static_cast<float>(skin::designWidth);
    updatePadGeometry();
    textBoxWidth = skin::scaled(layout::knobTextBoxWidth, scale);
    textBoxHeight = skin::scaled(layout::knobTextBoxHeight, scale);

    // Called once here so the changed marker is right from the first paint, not only after the
    // first 40 ms tick.
    timerCallback();
    startTimer(40);

    backgroundImage = images::skin();
    backgroundBypassedImage = images::skinBypassed();

    setLookAndFeel(&kivLookAndFeel);

    addAndMakeVisible(bypassToggle);
    bypassAttachment = std::make_unique<ButtonAttachment>(valueTreeState, params::boolBypassTreeName, bypassToggle);
    bypassToggle.onClick = [this] { bypassClicked(); };

    addAndMakeVisible(monoInToggle);
    monoInToggle.setLookAndFeel(&monoLookAndFeel);
    // This toggle has no parameter attachment; its state is read from the processor's flag, and
    // dontSendNotification keeps the click handler from running.
    monoInToggle.setToggleState(processorRef.monoInput.load(), juce::dontSendNotification);
    monoInToggle.onClick = [this] { monoInClicked(); };

    sliderSetup(mixSlider, sliderLookAndFeelM, mixAttachment, params::potMixTreeName);
    sliderSetup(dkSlider, sliderLookAndFeelL, dkAttachment, params::potDkTreeName);
    sliderSetup(srrSlider, sliderLookAndFeelM, srrAttachment, params::potSrrTreeName);
    sliderSetup(hpfSlider, sliderLookAndFeelS, hpfAttachment, params::potHpfTreeName);
    sliderSetup(volSlider, sliderLookAndFeelS, volAttachment, params::potVolTreeName);
    sliderSetup(lpfSlider, sliderLookAndFeelS, lpfAttachment, params::potLpfTreeName);

    addAndMakeVisible(mixLockToggle);
    mixLockToggle.setLookAndFeel(&presetLookAndFeel);
    mixLockAttachment = std::make_unique<ButtonAttachment>(valueTreeState, params::boolMixLockTreeName, mixLockToggle);
    mixLockToggle.onClick = [this] { mixLockClicked(); };

    addAndMakeVisible(versionLabel);
    versionLabel.setColour(juce::Label::textColourId, juce::Colour(0xff526068));

    addAndMakeVisible(changedMarker);
    changedMarker.setColour(juce::Label::textColourId, juce::Colour(0xffff9933));
    changedMarker.setFont(juce::Font(16.0f, juce::Font::bold));

    algoCombosSetup();

    sliderXYSetup(blendXSlider, blendXAttachment, params::potBlendXTreeName);
    sliderXYSetup(blendYSlider, blendYAttachment, params::potBlendYTreeName);
    // Pad handle in pad pixels: a 0 to 100 value spans 0 to padWidth - 1, so 50 on a 201-pixel pad
    // lands on pixel 100; this relies on updatePadGeometry having set the pad size above.
    handleX = static_cast<float>(blendXSlider.getValue()) * (padWidth - 1.0f) / 100.0f;
    handleY = static_cast<float>(blendYSlider.getValue()) * (padHeight - 1.0f) / 100.0f;

    addAndMakeVisible(presetCombo);
    presetCombo.setLookAndFeel(&presetLookAndFeel);
    presetComboFill(presetCombo);
    presetSelectByNameAndSubDir(presetCombo);
    // The change handler is attached only after the fill and the first selection.
    presetCombo.onChange = [this] { presetComboChanged(); };

    addAndMakeVisible(presetPrevButton);
    setButtonImages(presetPrevButton, images::presetPrev(), images::presetPrevDown());
    presetPrevButton.setBounds(skin::scaled(layout::presetPrevButton, scale));
    presetPrevButton.onClick = [this] { presetPrevClicked(); };

    addAndMakeVisible(presetNextButton);
    setButtonImages(presetNextButton, images::presetNext(), images::presetNextDown());
    presetNextButton.setBounds(skin::scaled(layout::presetNextButton, scale));
    presetNextButton.onClick = [this] { presetNextClicked(); };

    addAndMakeVisible(saveButton);
    setButtonImages(saveButton, images::save(), images::saveDown());
    saveButton.setBounds(skin::scaled(layout::saveButton, scale));
    saveButton.onClick = [this] { presetsSaveAs(presetCombo); };

    // Each of the four corners gets a previous and a next button, and the lambdas capture k so
    // each button acts on its own corner.
    for (int k = 0; k < 4; ++k)
    {
        auto& prev = algoPrevButtons[static_cast<size_t>(k)];
        setButtonImages(prev, images::algoPrev(), images::algoPrevDown());
        addAndMakeVisible(prev);
        prev.setBounds(skin::scaled(layout::algoPrevButton(k), scale));
        prev.onClick = [this, k] { algoPrevClicked(k); };

        auto& next = algoNextButtons[static_cast<size_t>(k)];
        setButtonImages(next, images::algoNext(), images::algoNextDown());
        addAndMakeVisible(next);
        next.setBounds(skin::scaled(layout::algoNextButton(k), scale));
        next.onClick = [this, k] { algoNextClicked(k); };
    }

    setButtonImages(diceButton, images::dice(), images::diceDown());
    diceButton.setBounds(skin::scaled(layout::diceButton, scale));
    addAndMakeVisible(diceButton);
    diceButton.onClick = [this] { randomizeClicked(); };
}

GenericEditor::~GenericEditor()
{
    // The window stops using kivLookAndFeel before the editor's members are destroyed.
    setLookAndFeel(nullptr);
}

void GenericEditor::setSizeAsDragged(int width, int height)
{
    auto* constrainer = getConstrainer();
    const double aspect = constrainer->getFixedAspectRatio();
    // The size counts as good only when both sides fall within the constrainer's limits.
    const bool withinLimits = width >= constrainer->getMinimumWidth() && width <= constrainer->getMaximumWidth()
                              && height >= constrainer->getMinimumHeight() && height <= constrainer->getMaximumHeight();
    // With an aspect of 0.75, for example, width 600 needs a height within 1 of 800, so 799 or 801
    // are kept as they are.
    const bool inShape = std::abs(height - width / aspect) <= 1.0; // the shape to within the rounding of the height

    auto bounds = getBounds().withSize(width, height);
    if (!(withinLimits && inShape))
    {
        // Dragged from the skin's own shape, so the result does not depend on the size shown now.
        const auto from = bounds.withSize(skin::designWidth, skin::designHeight);
        // The last four flags stretch the bottom and right edges, as a drag on the corner resizer
        // does, and the empty rectangle leaves the screen out of the limits; the bounds are
        // corrected in place.
        constrainer->checkBounds(bounds, from, {}, false, false, true, true);
    }
    // The position is kept and only the size is changed; resized() runs only if the size actually
    // changed.
    setBounds(bounds);

    // resized() records a size that changed; an unchanged one is recorded here.
    processorRef.editorWidth = getWidth();
    processorRef.editorHeight = getHeight();
}

void GenericEditor::resized()
{
    // The processor keeps the size last shown, so the next window opens the same.
    processorRef.editorWidth = getWidth();
    processorRef.editorHeight = getHeight();

    scale = static_cast<float>(getWidth()) / static_cast<float>(skin::designWidth);
    // Recomputed on every resize so that every placement below uses the new scale and pad size.
    updatePadGeometry();

    const int boxWidth = skin::scaled(layout::knobTextBoxWidth, scale);
    const int boxHeight = skin::scaled(layout::knobTextBoxHeight, scale);
    const auto place = [this](juce::Component& c, const layout::Box& box) { c.setBounds(skin::scaled(box, scale)); };
    const auto textBoxBelow = [&](juce::Slider& knob) {
        // The text box is set again on each resize because its pixel size scales with the window.
        knob.setTextBoxStyle(juce::Slider::TextBoxBelow, false, boxWidth, boxHeight);
    };

    place(mixSlider, layout::mixKnob);
    place(dkSlider, layout::dkKnob);
    place(srrSlider, layout::srrKnob);
    textBoxBelow(mixSlider);
    textBoxBelow(dkSlider);
    textBoxBelow(srrSlider);

    place(hpfSlider, layout::hpfKnob);
    place(volSlider, layout::volKnob);
    place(lpfSlider, layout::lpfKnob);
    textBoxBelow(hpfSlider);
    textBoxBelow(volSlider);
    textBoxBelow(lpfSlider);

    for (size_t k = 0; k < 4; ++k)
        place(algoCombos[k], layout::algoCombos[k]);
    place(presetCombo, layout::presetCombo);
    place(blendXSlider, layout::blendXReadout);
    place(blendYSlider, layout::blendYReadout);

    place(bypassToggle, layout::bypassToggle);
    // The mono switch only makes sense where this program owns the audio device.
    if (juce::JUCEApplicationBase::isStandaloneApp())
        place(monoInToggle, layout::monoInToggle);
    place(mixLockToggle, layout::mixLockToggle);
    place(saveButton, layout::saveButton);
    place(versionLabel, layout::versionLabel);
    versionLabel.setFont(juce::Font(static_cast<float>(skin::scaled(layout::versionFontHeight, scale))));
    place(presetPrevButton, layout::presetPrevButton);
    place(presetNextButton, layout::presetNextButton);
    place(diceButton, layout::diceButton);

    for (int k = 0; k < 4; ++k)
    {
        place(algoPrevButtons[static_cast<size_t>(k)], layout::algoPrevButton(k));
        place(algoNextButtons[static_cast<size_t>(k)], layout::algoNextButton(k));
    }

    // The marker is a square whose side is twice the scaled half side.
    const int markerSide = 2 * skin::scaled(layout::markerHalfSide, scale);
    changedMarker.setBounds(skin::scaled(layout::markerX, scale), skin::scaled(layout::markerY, scale), markerSide,
                            markerSide);

    // dragArea is taken as it stands after updatePadGeometry, clipped to the window; if it lies
    // wholly outside, nothing is repainted.
    const auto oldPad = dragArea.getIntersection(getLocalBounds());
    if (!oldPad.isEmpty())
        repaint(oldPad);
}

void GenericEditor::timerCallback()
{
    // keep leaves the current text; the other cases set either a star or a single space.
    switch (processorRef.updatePresetMarker())
    {
    case KivProcessor::MarkerUpdate::showChanged:
        changedMarker.setText("*", juce::dontSendNotification);
        break;
    case KivProcessor::MarkerUpdate::showUnchanged:
        changedMarker.setText(" ", juce::dontSendNotification);
        break;
    case KivProcessor::MarkerUpdate::keep:
        break;
    }
}

// The attachment is made last and replaces whatever attachment the caller's pointer held, so it
// binds to a knob that is already styled and visible.
void GenericEditor::sliderSetup(juce::Slider& knob, juce::LookAndFeel_V4& knobLookAndFeel,
                                std::unique_ptr<SliderAttachment>& attachment, const juce::String& paramId)
{
    addAndMakeVisible(knob);
    knob.setLookAndFeel(&knobLookAndFeel);
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::TextBoxBelow, false, textBoxWidth, textBoxHeight);
    attachment = std::make_unique<SliderAttachment>(valueTreeState, paramId, knob);
}

// The whole window, in window pixels: never larger than the skin, so every pixel.
void GenericEditor::bypassClicked() { repaint(0, 0, skin::designWidth, skin::designHeight); }

// The same full-window repaint as bypassClicked.
void GenericEditor::mixLockClicked() { repaint(0, 0, skin::designWidth, skin::designHeight); }

// The processor's flag is the only record of the mono input; the constructor reads it back into
// the toggle the next time a window opens.
void GenericEditor::monoInClicked() { processorRef.monoInput.store(monoInToggle.getToggleState()); }
