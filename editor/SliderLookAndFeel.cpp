// The knobs' film strips, the value text under them and the invisible read-outs.
#include "KivLookAndFeel.h"

#include "Images.h"
#include "SkinGeometry.h"

void skin::setValueBoxColours(juce::LookAndFeel& lf)
{
    lf.setColour(juce::Slider::thumbColourId, juce::Colours::lightskyblue);
    lf.setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xff00aaff));
    lf.setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
}

void skin::drawFilmStripKnob(juce::Graphics& g, const juce::Image& filmStrip, int designSize, int width, int height,
                             float sliderPos)
{
    if (filmStrip.isValid())
    {
        // The frame is the position times 100, rounded up: 0 gives frame 0, 0.001 gives 1, 0.5
        // gives 50 and 1.0 gives 100, the last of the 101 frames.
        const int frame = filmStripFrame(sliderPos);
        // Integer division: a strip of 101 frames 120 high is 12120 tall and gives 120 per frame.
        const int frameHeight = filmStrip.getHeight() / 101;
        const int side = filmStripSide(width, designSize);
        // Always at the component's top-left: the strip frame is the knob's whole face.
        g.drawImage(filmStrip, 0, 0, side, side, 0, frame * frameHeight, filmStrip.getWidth(), frameHeight);
        return;
    }

    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // When the strip is missing, "No Image" is written in the lower right of the area. For 120 x
    // 120 the text box is at (40, 60), 42 wide and 60 high.
    const juce::Rectangle<float> area(1.0f + 0.65f * w / 2.0f, 0.5f * h, 0.35f * w, 0.5f * h);
    g.setColour(juce::Colours::white);
    g.drawFittedText("No Image", area.getSmallestIntegerContainer(), juce::Justification::centred, 1, 0.0f);
}

void skin::drawScaledValueLabel(juce::LookAndFeel& lf, juce::Graphics& g, juce::Label& label)
{
    // The background is filled even while the text is being edited.
    g.fillAll(label.findColour(juce::Label::backgroundColourId));

    if (!label.isBeingEdited())
    {
        // A disabled label draws its text and frame at half alpha.
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        // The font height follows the label's width: 60 pixels give 15, 80 give 20.
        const juce::Font font(valueFontHeight(label.getWidth()), juce::Font::plain);

        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        g.setFont(font);
        // Kept in the label too, so its editor opens with the same size of text.
        label.setFont(font);

        const auto textArea = lf.getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
        // As many lines as whole font heights fit, at least one: a 20-pixel area with a 15-pixel
        // font allows one line.
        g.drawFittedText(label.getText(), textArea, label.getJustificationType(),
                         juce::jmax(1, static_cast<int>(static_cast<float>(textArea.getHeight()) / font.getHeight())),
                         label.getMinimumHorizontalScale());

        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
    {
        // When the label is both edited and disabled, the colour stays the background's, so the
        // frame disappears against it.
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }

    // The frame is drawn in every state, with the colour chosen above.
    g.drawRect(label.getLocalBounds());
}

//==============================================================================
SliderLookAndFeelS::SliderLookAndFeelS()
{
    // The three knob classes differ only in this strip and their design size.
    filmStrip = images::stripS();
    skin::setValueBoxColours(*this);
}

void SliderLookAndFeelS::drawLabel(juce::Graphics& g, juce::Label& label)
{
    skin::drawScaledValueLabel(*this, g, label);
}

void SliderLookAndFeelS::drawRotarySlider(juce::Graphics& g, int, int, int width, int height, float sliderPos, float,
                                          float, juce::Slider&)
{
    // The position and the width alone pick the frame and its size; the rotary angles and the x
    // and y offsets play no part.
    skin::drawFilmStripKnob(g, filmStrip, designSize, width, height, sliderPos);
}

SliderLookAndFeelM::SliderLookAndFeelM()
{
    filmStrip = images::stripM();
    skin::setValueBoxColours(*this);
}

void SliderLookAndFeelM::drawLabel(juce::Graphics& g, juce::Label& label)
{
    skin::drawScaledValueLabel(*this, g, label);
}

void SliderLookAndFeelM::drawRotarySlider(juce::Graphics& g, int, int, int width, int height, float sliderPos, float,
                                          float, juce::Slider&)
{
    skin::drawFilmStripKnob(g, filmStrip, designSize, width, height, sliderPos);
}

SliderLookAndFeelL::SliderLookAndFeelL()
{
    filmStrip = images::stripL();
    skin::setValueBoxColours(*this);
}

void SliderLookAndFeelL::drawLabel(juce::Graphics& g, juce::Label& label)
{
    skin::drawScaledValueLabel(*this, g, label);
}

void SliderLookAndFeelL::drawRotarySlider(juce::Graphics& g, int, int, int width, int height, float sliderPos, float,
                                          float, juce::Slider&)
{
    skin::drawFilmStripKnob(g, filmStrip, designSize, width, height, sliderPos);
}

//==============================================================================
InvisibleSliderLookAndFeel::InvisibleSliderLookAndFeel() { skin::setValueBoxColours(*this); }

void InvisibleSliderLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    skin::drawScaledValueLabel(*this, g, label);
}

// Empty on purpose, so neither track nor thumb is drawn: only the slider's value label shows.
void InvisibleSliderLookAndFeel::drawLinearSlider(juce::Graphics&, int, int, int, int, float, float, float,
                                                  juce::Slider::SliderStyle, juce::Slider&)
{
}
