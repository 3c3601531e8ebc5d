#pragma once
// The seven look-and-feels that draw the editor's skin: toggles from two
// images, knobs from film strips, square selectors with dark menus, value
// text that scales with the window, and the pad's invisible read-outs.

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's default: bypass toggle, algorithm selectors and their menus,
// labels and image buttons.
class KivLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KivLookAndFeel();
    ~KivLookAndFeel() override = default;

    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;

private:
    friend struct LookAndFeelTestAccess;

    static constexpr int designSize = 79;
    static constexpr int designHeight = 30;

    juce::Image offImage;
    juce::Image onImage;
};

// The mono-in toggle of the standalone program.
class MonoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MonoLookAndFeel();
    ~MonoLookAndFeel() override = default;

    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

private:
    friend struct LookAndFeelTestAccess;

    static constexpr int designSize = 70;
    static constexpr int designHeight = 30;

    juce::Image offImage;
    juce::Image onImage;
};

// The preset selector (arrow only, on the skin's own box) and the mix-lock padlock.
class PresetLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetLookAndFeel();
    ~PresetLookAndFeel() override = default;

    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;

private:
    friend struct LookAndFeelTestAccess;

    static constexpr int designSize = 16;
    static constexpr int designHeight = 16;

    juce::Image offImage;
    juce::Image onImage;
};

// Knobs: one frame of a 101-frame film strip, value text scaled with its box.
// The three sizes differ only in their strip.
class SliderLookAndFeelS : public juce::LookAndFeel_V4
{
public:
    SliderLookAndFeelS();
    ~SliderLookAndFeelS() override = default;

    void drawLabel(juce::Graphics&, juce::Label&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    friend struct LookAndFeelTestAccess;

    static constexpr int designSize = 120;

    juce::Image filmStrip;
};

class SliderLookAndFeelM : public juce::LookAndFeel_V4
{
public:
    SliderLookAndFeelM();
    ~SliderLookAndFeelM() override = default;

    void drawLabel(juce::Graphics&, juce::Label&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    friend struct LookAndFeelTestAccess;

    static constexpr int designSize = 142;

    juce::Image filmStrip;
};

class SliderLookAndFeelL : public juce::LookAndFeel_V4
{
public:
    SliderLookAndFeelL();
    ~SliderLookAndFeelL() override = default;

    void drawLabel(juce::Graphics&, juce::Label&) override;
    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    friend struct LookAndFeelTestAccess;

    static constexpr int designSize = 166;

    juce::Image filmStrip;
};

// The pad's two blend read-outs: only their value text shows.
class InvisibleSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    InvisibleSliderLookAndFeel();
    ~InvisibleSliderLookAndFeel() override = default;

    void drawLabel(juce::Graphics&, juce::Label&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                          float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                          juce::Slider&) override;
};

// Drawing shared by the classes above, which differ only in their images.
namespace skin
{
// Draws `offImage` or `onImage` for the button's state, rescaled to the button's
// width and kept in proportion; nothing else.
void drawTwoImageToggle(juce::Graphics&, juce::ToggleButton&, const juce::Image& offImage,
                        const juce::Image& onImage, int designSize, int designHeight);

// Draws the strip's frame for the knob position into the component's top-left square.
void drawFilmStripKnob(juce::Graphics&, const juce::Image& filmStrip, int designSize, int width, int height,
                       float sliderPos);

// A label whose font grows with its width; the knobs' and read-outs' value boxes.
void drawScaledValueLabel(juce::LookAndFeel&, juce::Graphics&, juce::Label&);

// Colours of the value text that every knob and read-out shares.
void setValueBoxColours(juce::LookAndFeel&);
} // namespace skin
