/*
 * Paints the editor's bypass toggle, algorithm selectors, menus and linear sliders
 * (KivLookAndFeel), the mono-in toggle (MonoLookAndFeel), and the preset selector's arrow and
 * padlock toggle (PresetLookAndFeel). Each constructor fetches its pair of toggle images once from
 * the image cache. Each drawToggleButton passes that pair and its design size to
 * skin::drawTwoImageToggle, which picks one image by toggle state and rescales it to the button's
 * width. Both selector styles share drawComboArrow's chevron, differing only in stroke thickness.
 */
#include "KivLookAndFeel.h"

#include "Images.h"
#include "SkinGeometry.h"

namespace
{
// The selector arrow, drawn in the box's arrow colour, faded while disabled.
void drawComboArrow(juce::Graphics& g, int width, int height, float thickness, juce::ComboBox& box)
{
    // The chevron spans 30 to 10 pixels from the right edge, centred on the half height. In a 121
    // x 24 box it runs from (94, 10) down to (101, 15) and back up to (108, 10).
    const int h2 = height / 2;
    juce::Path arrow;
    arrow.startNewSubPath(static_cast<float>(width - 30) + 3.0f, static_cast<float>(h2) - 2.0f);
    arrow.lineTo(static_cast<float>(width - 20), static_cast<float>(h2) + 3.0f);
    arrow.lineTo(static_cast<float>(width - 10) - 3.0f, static_cast<float>(h2) - 2.0f);

    // The alpha replaces the colour's own: 0.9 while enabled, 0.2 while disabled.
    g.setColour(box.findColour(juce::ComboBox::arrowColourId).withAlpha(box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath(arrow, juce::PathStrokeType(thickness));
}
} // namespace

void skin::drawTwoImageToggle(juce::Graphics& g, juce::ToggleButton& button, const juce::Image& offImage,
                              const juce::Image& onImage, int designSize, int designHeight)
{
    const bool on = button.getToggleState();
    // A 158-wide bypass button with a 79 x 30 design gives a scale of 2, so the image is drawn at
    // 158 x 60.
    const auto size = toggleImageSize(button.getWidth(), designSize, designHeight);
    const juce::Image& source = on ? onImage : offImage;
    // A missing image or a button with no width or height draws nothing at all.
    if (!source.isValid() || size.x <= 0 || size.y <= 0)
        return;

    // Rescaled on every paint: the buttons are small and a cached copy would go stale on resize.
    const auto image = source.rescaled(size.x, size.y, juce::Graphics::highResamplingQuality);
    // The image is drawn at the button's origin, so any height left below it is not painted.
    if (image.isValid() && !g.isClipEmpty())
        g.drawImageAt(image, 0, 0);
}

//==============================================================================
KivLookAndFeel::KivLookAndFeel()
{
    // These are the same three values skin::setValueBoxColours gives the knobs, so sliders left on
    // this default share their value-text colours.
    setColour(juce::Slider::thumbColourId, juce::Colours::lightskyblue);
    setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xff00aaff));
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    // PresetLookAndFeel uses the same two menu colours, so the algorithm and preset menus look
    // alike.
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff002233));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff113344));

    offImage = images::bypassOff();
    onImage = images::bypassOn();
}

// The hover and pressed flags are ignored, so a toggle only ever shows its off or on image.
void KivLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    skin::drawTwoImageToggle(g, button, offImage, onImage, designSize, designHeight);
}

void KivLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    // One flat fill with no border, so the menu matches the selector's dark box.
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

void KivLookAndFeel::getIdealPopupMenuItemSize(const juce::String&, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // Integer division: a standard height of 24 gives a 2-pixel separator, and a height of 0
        // or less falls back to 10.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    // Every algorithm name fits one fixed width, so all four menus look alike.
    idealWidth = 121;
    // Without a standard height the item is 1.3 font heights tall. A 15-pixel font gives 19.5,
    // rounded to 20.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight
                                             : static_cast<int>(std::lround(getPopupMenuFont().getHeight() * 1.3f));
}

void KivLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                  juce::ComboBox& box)
{
    const juce::Rectangle<int> bounds(0, 0, width, height);

    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    // A corner radius of 0 gives square corners. The outline is inset half a pixel so its 1-pixel
    // line falls on pixel centres inside the box.
    g.fillRoundedRectangle(bounds.toFloat(), 0.0f);

    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle(bounds.toFloat().reduced(0.5f, 0.5f), 0.0f, 1.0f);

    // Stroked 2 pixels wide, lighter than the preset box's 3.
    drawComboArrow(g, width, height, 2.0f, box);
}

void KivLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                      juce::Slider& slider)
{
    // The framework's track-and-thumb drawing for every style, bars included,
    // with a dark ring round the thumb.
    using Style = juce::Slider::SliderStyle;
    const bool isTwoVal = style == Style::TwoValueVertical || style == Style::TwoValueHorizontal;
    const bool isThreeVal = style == Style::ThreeValueVertical || style == Style::ThreeValueHorizontal;
    const bool horizontal = slider.isHorizontal();
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    const auto fw = static_cast<float>(width);
    const auto fh = static_cast<float>(height);

    // The track is at most 6 pixels wide, otherwise a quarter of the cross dimension: a horizontal
    // slider 16 high gets a 4-pixel track.
    const float trackWidth = juce::jmin(6.0f, horizontal ? fh * 0.25f : fw * 0.25f);
    // A vertical track starts at the bottom edge (y + height), so low values sit at the bottom.
    const juce::Point<float> startPoint(horizontal ? fx : fx + fw * 0.5f,
                                        horizontal ? fy + fh * 0.5f : static_cast<float>(height + y));
    const juce::Point<float> endPoint(horizontal ? static_cast<float>(width + x) : startPoint.x,
                                      horizontal ? startPoint.y : fy);

    juce::Path backgroundTrack;
    backgroundTrack.startNewSubPath(startPoint);
    backgroundTrack.lineTo(endPoint);
    g.setColour(slider.findColour(juce::Slider::backgroundColourId));
    g.strokePath(backgroundTrack, { trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    juce::Point<float> minPoint, maxPoint, thumbPoint;
    if (isTwoVal || isThreeVal)
    {
        minPoint = { horizontal ? minSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : minSliderPos };
        if (isThreeVal)
            thumbPoint = { horizontal ? sliderPos : fw * 0.5f, horizontal ? fh * 0.5f : sliderPos };
        maxPoint = { horizontal ? maxSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : maxSliderPos };
    }
    else
    {
        // Single-value styles fill from the track's start to the slider position.
        minPoint = startPoint;
        maxPoint = { horizontal ? sliderPos : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : sliderPos };
    }

    juce::Path valueTrack;
    valueTrack.startNewSubPath(minPoint);
    // A three-value slider fills only from the minimum to its middle thumb.
    valueTrack.lineTo(isThreeVal ? thumbPoint : maxPoint);
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    g.strokePath(valueTrack, { trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    // Two-value styles draw no thumb, only the filled range between their ends.
    if (!isTwoVal)
    {
        // The thumb's diameter equals getSliderThumbRadius's value, ringed 2 pixels wide in dark
        // grey.
        const auto thumbSize = static_cast<float>(getSliderThumbRadius(slider));
        const auto thumb = juce::Rectangle<float>(thumbSize, thumbSize).withCentre(isThreeVal ? thumbPoint : maxPoint);
        g.setColour(slider.findColour(juce::Slider::thumbColourId));
        g.fillEllipse(thumb);
        g.setColour(juce::Colours::darkgrey);
        g.drawEllipse(thumb, 2.0f);
    }
}

//==============================================================================
MonoLookAndFeel::MonoLookAndFeel()
{
    offImage = images::monoOff();
    onImage = images::monoOn();
}

void MonoLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    skin::drawTwoImageToggle(g, button, offImage, onImage, designSize, designHeight);
}

//==============================================================================
PresetLookAndFeel::PresetLookAndFeel()
{
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xff002233));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xff113344));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xff113344));

    // Off shows the open padlock and on the closed one.
    offImage = images::lockOpen();
    onImage = images::lockClosed();
}

void PresetLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    skin::drawTwoImageToggle(g, button, offImage, onImage, designSize, designHeight);
}

void PresetLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int, int)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
}

void PresetLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                     juce::ComboBox& box)
{
    // No fill and no frame: the skin draws the preset box itself.
    drawComboArrow(g, width, height, 3.0f, box);
}
