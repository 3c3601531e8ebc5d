// What the look-and-feels draw, read back from headless renders.
#include <cstdlib>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "KivLookAndFeel.h"

namespace
{
// A knob as the editor sets it up: rotary, value box below, 0..100 in 0.01 steps.
struct Knob
{
    juce::Slider slider;

    // The value is set with dontSendNotification, so building a knob fires no listeners. The
    // bounds are set last, once style, text box and range are in place.
    Knob(juce::LookAndFeel& lf, int width, int height, double value)
    {
        slider.setLookAndFeel(&lf);
        slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 60, 20);
        slider.setRange(0.0, 100.0, 0.01);
        slider.setValue(value, juce::dontSendNotification);
        slider.setBounds(0, 0, width, height);
    }
    // Clears the pointer, so the slider never refers to a look-and-feel after this knob's scope
    // ends.
    ~Knob() { slider.setLookAndFeel(nullptr); }
};

struct Toggle
{
    juce::ToggleButton button;

    // Sets the state without notification, so no click handling runs, as with Knob.
    Toggle(juce::LookAndFeel& lf, int width, int height, bool on)
    {
        button.setLookAndFeel(&lf);
        button.setToggleState(on, juce::dontSendNotification);
        button.setBounds(0, 0, width, height);
    }
    ~Toggle() { button.setLookAndFeel(nullptr); }
};
} // namespace

TEST(FilmStripKnob, ShowsTheFrameOfItsPosition)
{
    struct Case
    {
        double value;
        int frame;
    };
    // Minimum, the smallest step above it, half travel, maximum.
    const Case cases[] = { { 0.0, 0 }, { 0.1, 1 }, { 50.0, 50 }, { 100.0, 100 } };

    SliderLookAndFeelM lf;
    // The strip is swapped through test access before any knob exists, and every knob in the loop
    // shares it. (71, 71) is the centre of the 142-pixel square the frame is drawn into.
    LookAndFeelTestAccess::filmStrip(lf) = numberedStrip(142);
    for (const auto& c : cases)
    {
        Knob knob(lf, 142, 183, c.value);
        EXPECT_EQ(frameAt(render(knob.slider), 71, 71), c.frame) << "value " << c.value;
    }
}

TEST(FilmStripKnob, DrawsItsFrameIntoTheTopLeftSquare)
{
    struct Case
    {
        int width;
        int height;
        int side;
    };
    // 104 / 142 x 142 falls just short of 104 in float, so the square loses a pixel.
    const Case cases[] = { { 104, 134, 103 }, { 142, 183, 142 } };

    SliderLookAndFeelM lf;
    // A solid red strip of 101 frames, each 142 square, makes every opaque pixel part of the knob
    // image. The text box is removed below, so only the frame is opaque.
    LookAndFeelTestAccess::filmStrip(lf) = solidImage(142, 142 * 101, juce::Colours::red);
    for (const auto& c : cases)
    {
        Knob knob(lf, c.width, c.height, 30.0);
        knob.slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        // Only the width decides the side: heights 134 and 183 are taller than the square, yet the
        // drawn area is 103 and 142.
        EXPECT_EQ(opaqueBounds(render(knob.slider)), juce::Rectangle<int>(0, 0, c.side, c.side)) << "width " << c.width;
    }
}

TEST(FilmStripKnob, EachSizeLoadsAStripOf101SquareFrames)
{
    SliderLookAndFeelS small;
    SliderLookAndFeelM medium;
    SliderLookAndFeelL large;
    // Each strip is one side wide and 101 sides tall, e.g. 120 × 101 = 12120 for the small knob,
    // matching the 101 frames that cover 0 to 100.
    EXPECT_EQ(LookAndFeelTestAccess::filmStrip(small).getBounds(), juce::Rectangle<int>(0, 0, 120, 120 * 101));
    EXPECT_EQ(LookAndFeelTestAccess::filmStrip(medium).getBounds(), juce::Rectangle<int>(0, 0, 142, 142 * 101));
    EXPECT_EQ(LookAndFeelTestAccess::filmStrip(large).getBounds(), juce::Rectangle<int>(0, 0, 166, 166 * 101));
}

TEST(FilmStripKnob, MissingStripSaysSoInTheLowerHalfInsteadOfAKnob)
{
    SliderLookAndFeelS lf;
    // An empty image stands for a strip that failed to load.
    LookAndFeelTestAccess::filmStrip(lf) = {};
    Knob knob(lf, 120, 150, 50.0);
    knob.slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);

    const auto drawn = opaqueBounds(render(knob.slider));
    ASSERT_FALSE(drawn.isEmpty());
    // With no text box the whole 120 × 150 is knob area, and 75 is half its height, so nothing may
    // be drawn in the upper half.
    EXPECT_GE(drawn.getY(), 75);
    EXPECT_GE(drawn.getX(), 39);
}

// The drawn height is the button width times the image's height over its width, truncated. For
// mono 47: 30 × 47 / 70 = 20.1, giving 20. The button's own height does not clamp it: bypass 63 is
// 24 high but draws 23.
TEST(TwoImageToggle, ScalesItsImageWithTheButtonWidth)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        juce::Rectangle<int> drawn;
    };

    KivLookAndFeel bypass;
    MonoLookAndFeel mono;
    PresetLookAndFeel lock;
    // Both images get the design size of their look-and-feel, so only the scaling is under test.
    const auto setSolid = [](auto& lf, int w, int h) {
        LookAndFeelTestAccess::offImage(lf) = solidImage(w, h, juce::Colours::blue);
        LookAndFeelTestAccess::onImage(lf) = solidImage(w, h, juce::Colours::orange);
    };
    setSolid(bypass, 79, 30);
    setSolid(mono, 70, 30);
    setSolid(lock, 16, 16);

    // The pairs hold raw pointers to the three local look-and-feels, which outlive every toggle
    // built in the loop.
    const std::pair<juce::LookAndFeel*, Case> cases[] = {
        { &bypass, { "bypass full", 79, 30, { 0, 0, 79, 30 } } },
        // 30 x 63 / 79 = 23.9, truncated.
        { &bypass, { "bypass 63", 63, 24, { 0, 0, 63, 23 } } },
        { &mono, { "mono full", 70, 30, { 0, 0, 70, 30 } } },
        { &mono, { "mono 2/3", 47, 20, { 0, 0, 47, 20 } } },
        { &lock, { "lock full", 16, 16, { 0, 0, 16, 16 } } },
        // The padlock stays square at every width.
        { &lock, { "lock 11", 11, 16, { 0, 0, 11, 11 } } },
    };
    for (const auto& [lf, c] : cases)
    {
        Toggle toggle(*lf, c.width, c.height, false);
        EXPECT_EQ(opaqueBounds(render(toggle.button)), c.drawn) << c.name;
    }
}

TEST(TwoImageToggle, ShowsTheImageOfItsStateAndNothingElse)
{
    KivLookAndFeel lf;
    LookAndFeelTestAccess::offImage(lf) = solidImage(79, 30, juce::Colours::blue);
    LookAndFeelTestAccess::onImage(lf) = solidImage(79, 30, juce::Colours::orange);

    Toggle off(lf, 79, 30, false);
    Toggle on(lf, 79, 30, true);
    // (40, 15) is the middle of the 79 × 30 image, so the pixel comes from whichever image the
    // state selects.
    EXPECT_EQ(render(off.button).getPixelAt(40, 15), juce::Colours::blue);
    EXPECT_EQ(render(on.button).getPixelAt(40, 15), juce::Colours::orange);

    // An image that failed to load draws nothing at all: no tick box, no text.
    LookAndFeelTestAccess::onImage(lf) = {};
    EXPECT_TRUE(opaqueBounds(render(on.button)).isEmpty());
}

TEST(TwoImageToggle, EachToggleLoadsImagesOfItsDesignSize)
{
    KivLookAndFeel bypass;
    MonoLookAndFeel mono;
    PresetLookAndFeel lock;
    // Each look-and-feel's off and on images share one design size, the same sizes setSolid uses
    // above.
    for (const auto* image : { &LookAndFeelTestAccess::offImage(bypass), &LookAndFeelTestAccess::onImage(bypass) })
        EXPECT_EQ(image->getBounds(), juce::Rectangle<int>(0, 0, 79, 30));
    for (const auto* image : { &LookAndFeelTestAccess::offImage(mono), &LookAndFeelTestAccess::onImage(mono) })
        EXPECT_EQ(image->getBounds(), juce::Rectangle<int>(0, 0, 70, 30));
    for (const auto* image : { &LookAndFeelTestAccess::offImage(lock), &LookAndFeelTestAccess::onImage(lock) })
        EXPECT_EQ(image->getBounds(), juce::Rectangle<int>(0, 0, 16, 16));
}

TEST(ValueLabel, FontFollowsTheBoxWidth)
{
    struct Case
    {
        int width;
        float height;
    };
    // The font height is a quarter of the box width: 60 gives 15, 48 gives 12, 40 gives 10.
    const Case cases[] = { { 60, 15.0f }, { 48, 12.0f }, { 40, 10.0f } };

    SliderLookAndFeelS knobs;
    InvisibleSliderLookAndFeel readouts;
    // Both the knob look-and-feel and the readout look-and-feel must follow the same rule.
    juce::LookAndFeel* const lookAndFeels[] = { &knobs, &readouts };
    for (auto* lf : lookAndFeels)
        for (const auto& c : cases)
        {
            juce::Label label({}, "50.00");
            label.setLookAndFeel(lf);
            label.setBounds(0, 0, c.width, 20);
            // The font is checked only after the label has been painted.
            render(label);
            EXPECT_FLOAT_EQ(label.getFont().getHeight(), c.height) << "width " << c.width;
            label.setLookAndFeel(nullptr);
        }
}

TEST(InvisibleSlider, ReadOutShowsOnlyItsValueText)
{
    InvisibleSliderLookAndFeel lf;
    juce::Slider readout;
    readout.setLookAndFeel(&lf);
    readout.setSliderStyle(juce::Slider::LinearBarVertical);
    readout.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 60, 20);
    readout.setRange(0.0, 100.0, 0.01);
    // At the maximum value, a bar drawn by this look-and-feel would fill the whole track and be
    // caught below.
    readout.setValue(100.0);
    readout.setBounds(0, 0, 60, 25);

    const auto image = render(readout);
    // No track and no bar: every drawn pixel is the value text's blue.
    int textPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt(x, y);
            if (pixel.getAlpha() == 0)
                continue;
            ++textPixels;
            // The value text is blue, so a pixel with any red belongs to something else, such as a
            // track or bar.
            EXPECT_EQ(pixel.getRed(), 0) << x << "," << y;
        }
    // Requiring more than 20 text pixels keeps an empty render from passing the loop above.
    EXPECT_GT(textPixels, 20);
    readout.setLookAndFeel(nullptr);
}

TEST(PopupMenu, ItemsAreOneFixedWidthAndSeparatorsThin)
{
    struct Case
    {
        juce::String text;
        bool separator;
        int standardHeight;
        int width;
        int height;
    };
    // A separator takes 2 pixels when a standard height is given and 10 without one. Items are 121
    // wide whatever their text length and take the standard height.
    const Case cases[] = {
        { "", true, 25, 50, 2 },
        { "", true, 0, 50, 10 },
        { "CELL", false, 24, 121, 24 },
        { "A NAME FAR TOO LONG FOR ANY SELECTOR ITEM", false, 24, 121, 24 },
    };

    KivLookAndFeel lf;
    for (const auto& c : cases)
    {
        // Starting at -1 means a call that leaves either output unset fails the checks.
        int width = -1, height = -1;
        lf.getIdealPopupMenuItemSize(c.text, c.separator, c.standardHeight, width, height);
        EXPECT_EQ(width, c.width) << c.text << " " << c.standardHeight;
        EXPECT_EQ(height, c.height) << c.text << " " << c.standardHeight;
    }

    // Without a standard height an item is 1.3 lines of the menu font.
    int width = 0, height = 0;
    lf.getIdealPopupMenuItemSize("CELL", false, 0, width, height);
    // std::lround rounds halves away from zero, e.g. a font height of 15 gives 19.5, which becomes
    // 20.
    EXPECT_EQ(height, static_cast<int>(std::lround(lf.getPopupMenuFont().getHeight() * 1.3f)));
}

TEST(PopupMenu, BackgroundIsTheLookAndFeelsOwnColour)
{
    KivLookAndFeel kiv;
    PresetLookAndFeel preset;
    juce::LookAndFeel* const lookAndFeels[] = { &kiv, &preset };
    for (auto* lf : lookAndFeels)
    {
        juce::Image image(juce::Image::ARGB, 30, 20, true);
        juce::Graphics g(image);
        lf->drawPopupMenuBackground(g, 30, 20);
        // Checking opposite corners shows the colour fills the whole area and is not just a
        // border.
        EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(0xff002233));
        EXPECT_EQ(image.getPixelAt(29, 19), juce::Colour(0xff002233));
    }
}

TEST(ComboBox, SelectorHasSquareFilledBoxWhilePresetSelectorDrawsOnlyItsArrow)
{
    KivLookAndFeel kiv;
    PresetLookAndFeel preset;
    // Calls drawComboBox directly on a 125 × 25 image matching the box bounds, so coordinates read
    // below are box coordinates.
    const auto drawBox = [](juce::LookAndFeel& lf) {
        juce::ComboBox box;
        box.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff002233));
        box.setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff00aaff));
        box.setColour(juce::ComboBox::arrowColourId, juce::Colours::white);
        box.setBounds(0, 0, 125, 25);
        juce::Image image(juce::Image::ARGB, 125, 25, true);
        juce::Graphics g(image);
        lf.drawComboBox(g, 125, 25, false, 0, 0, 125, 25, box);
        return image;
    };

    // Within a few levels: the half-pixel outline is blended at its edges.
    const auto near = [](juce::Colour a, juce::Colour b) {
        return std::abs(a.getRed() - b.getRed()) <= 3 && std::abs(a.getGreen() - b.getGreen()) <= 3
               && std::abs(a.getBlue() - b.getBlue()) <= 3 && a.getAlpha() == b.getAlpha();
    };
    const auto selector = drawBox(kiv);
    EXPECT_TRUE(near(selector.getPixelAt(0, 0), juce::Colour(0xff00aaff))); // square corner, outlined
    EXPECT_TRUE(near(selector.getPixelAt(124, 24), juce::Colour(0xff00aaff)));
    // The interior at (40, 12) is the background colour, so the selector fills its box.
    EXPECT_TRUE(near(selector.getPixelAt(40, 12), juce::Colour(0xff002233)));
    EXPECT_GT(selector.getPixelAt(105, 15).getRed(), 150); // arrow point at (width - 20, h2 + 3)

    const auto presets = drawBox(preset);
    // The preset selector leaves corner and interior transparent even though background and
    // outline colours are set; only its arrow has alpha.
    EXPECT_EQ(presets.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(presets.getPixelAt(40, 12).getAlpha(), 0);
    EXPECT_GT(presets.getPixelAt(105, 15).getAlpha(), 150);
}
