// A stand-in for the editor window, to judge the artwork as a whole: every
// control drawn the way the editor's look-and-feels draw it, at the editor's
// scaled bounds. It is a picture for people, not part of the resources.

#include "Artwork.h"
#include "SkinLayout.h"

#include <cmath>

namespace Preview
{
namespace
{
    // Bundles the target Graphics, the fonts and the scale, so that each helper takes rectangles
    // in the 600-wide design coordinates and maps them through place. It holds references, so it
    // must not outlive g or fonts.
    struct Window
    {
        juce::Graphics& g;
        const ArtworkFonts& fonts;
        float scale;

        juce::Rectangle<int> place (juce::Rectangle<int> design) const
        {
            // Each field is rounded on its own: at scale 400/600 the design box (172, 297, 255,
            // 255) becomes (115, 198, 170, 170).
            auto r = [this] (int v) { return (int) std::round ((float) v * scale); };
            return { r (design.getX()), r (design.getY()), r (design.getWidth()), r (design.getHeight()) };
        }

        void text (const juce::String& s, juce::Rectangle<int> area, float height, juce::Colour colour,
                   juce::Justification justification = juce::Justification::centred, bool bold = false) const
        {
            // Labels fit their text the framework's way: squeezed, then cut.
            g.setColour (colour);
            g.setFont (bold ? fonts.bold (height) : fonts.regular (height));
            // At most one line of text, with a minimum horizontal scale of 0.
            g.drawFittedText (s, area, justification, 1, 0.0f);
        }

        void knob (const juce::Image& strip, juce::Rectangle<int> design, float proportion, const juce::String& value) const
        {
            const auto b = place (design);
            const int designSize = strip.getWidth();
            // Up to float rounding, this is the placed width, so the square frame is drawn as wide
            // as its bounds.
            const int side = (int) (((float) b.getWidth() / (float) designSize) * (float) designSize);
            // Maps the proportion to one of the 101 frames: 0 gives frame 0, 0.5 gives 50 and 1.0
            // gives 100.
            const int frame = (int) std::ceil (proportion * 100.0);
            // Frames are stacked squares, so the frame height equals the strip's width and the
            // source rectangle picks out frame `frame`.
            const int frameHeight = strip.getHeight() / 101;
            g.drawImage (strip, b.getX(), b.getY(), side, side, 0, frame * frameHeight, strip.getWidth(), frameHeight);

            // The value box is 60 × 20 design units, centred horizontally and aligned to the
            // bottom of the knob's bounds. Its font keeps 15 per 60 of the box width: at scale
            // 400/600, tbw is 40 and the font is 10.
            const int tbw = (int) std::round (60.0f * scale);
            const int tbh = (int) std::round (20.0f * scale);
            const juce::Rectangle<int> box (b.getX() + (b.getWidth() - tbw) / 2, b.getBottom() - tbh, tbw, tbh);
            text (value, box, std::round ((float) tbw / 60.0f * 15.0f), Palette::accentBlue);
        }

        void image (const juce::Image& img, juce::Rectangle<int> design) const
        {
            // The image is scaled to fit the placed box, keeping its aspect ratio and centring it.
            g.drawImage (img, place (design).toFloat(), juce::RectanglePlacement::centred);
        }

        void toggle (const juce::Image& img, juce::Rectangle<int> design, int designSize, int designHeight) const
        {
            const auto b = place (design);
            // Both sides are scaled by the ratio of the placed width to the image's design width.
            // The result is drawn at the box's top-left rather than centred.
            const float s = (float) b.getWidth() / (float) designSize;
            const auto scaled = img.rescaled ((int) ((float) designSize * s), (int) ((float) designHeight * s),
                                              juce::Graphics::highResamplingQuality);
            g.drawImageAt (scaled, b.getX(), b.getY());
        }

        void chevron (juce::Rectangle<int> b, float thickness) const
        {
            // The V sits in the box's last 30 pixels, from w − 27 to w − 13 with its point at (w −
            // 20, h2 + 3). The combo labels stop 30 px short of the right edge to leave that room.
            const int h2 = b.getHeight() / 2;
            const float w = (float) b.getWidth();
            juce::Path p;
            p.startNewSubPath (w - 30.0f + 3.0f, (float) h2 - 2.0f);
            p.lineTo (w - 20.0f, (float) h2 + 3.0f);
            p.lineTo (w - 10.0f - 3.0f, (float) h2 - 2.0f);
            g.setColour (juce::Colours::white.withAlpha (0.9f));
            // The path is built relative to the box and moved into place by the transform.
            g.strokePath (p, juce::PathStrokeType (thickness), juce::AffineTransform::translation (b.getPosition().toFloat()));
        }

        void algoCombo (juce::Rectangle<int> design, const juce::String& name) const
        {
            const auto b = place (design);
            g.setColour (Palette::deepBlue);
            g.fillRect (b);
            g.setColour (Palette::accentBlue);
            g.drawRect (b.toFloat().reduced (0.5f), 1.0f);
            chevron (b, 2.0f);
            // The label sits 1 px inside the border and ends before the chevron's 30 px, then
            // loses 5 px on each side.
            const auto label = juce::Rectangle<int> (b.getX() + 1, b.getY() + 1, b.getWidth() - 30, b.getHeight() - 2);
            text (name, label.withTrimmedLeft (5).withTrimmedRight (5),
                  juce::jmin (16.0f, (float) b.getHeight() * 0.85f), juce::Colours::white);
        }
    };
}

juce::Image compose (const Artwork& art, const ArtworkFonts& fonts, int windowWidth, bool bypassed)
{
    using namespace SkinLayout;
    // The scale is relative to the 600-wide design, and the height keeps the 600 : 775 ratio,
    // truncated: 400 wide gives 516 high.
    const float scale = (float) windowWidth / 600.0f;
    const int windowHeight = (int) ((float) windowWidth * 775.0f / 600.0f);

    auto image = makeImage (juce::Image::RGB, windowWidth, windowHeight);
    juce::Graphics g (image);
    Window w { g, fonts, scale };

    const auto& skin = bypassed ? art.skinBypassed : art.skin;
    // The skin is resampled to fill the whole window, in the variant that matches the bypass
    // state.
    g.drawImageAt (skin.rescaled (windowWidth, windowHeight, juce::Graphics::highResamplingQuality), 0, 0);

    if (! bypassed)
    {
        // Cross-hair and handle at X 30, Y 70.
        const float padX = 172.0f * scale, padY = 297.0f * scale, padW = 255.0f * scale, padH = 255.0f * scale;
        // Places the handle at 30% across and 70% up the pad, so y counts down from the pad's
        // bottom. At 600 wide, hx = hy = 70 × 254 / 100 = 177.8, giving y = 297 + 76.2 = 373.2 and
        // x = 172 + 76.2 = 248.2.
        const float hx = 30.0f * (padW - 1.0f) / 100.0f;
        const float hy = 70.0f * (padH - 1.0f) / 100.0f;
        const float y = padY + (padH - 1.0f - hy);
        const float x = padX + hx;
        g.setColour (juce::Colours::darkorange);
        g.drawLine (padX, y, padX + padW, y, 1.0f);
        g.drawLine (x, padY, x, padY + padH, 1.0f);
        g.setColour (juce::Colours::white);
        // The 11-px dot starts 6 px up and left of the point, so its centre falls half a pixel up
        // and left of (x, y).
        g.fillEllipse (x - 6.0f, y - 6.0f, 11.0f, 11.0f);
    }

    // The bypass toggle is lit only in the bypassed window; the mono toggle is always shown lit
    // and the lock always closed.
    w.toggle (bypassed ? art.bypassOn : art.bypassOff, bypassToggle, 79, 30);
    w.toggle (art.monoOn, monoInToggle, 70, 30);
    w.text (VERSION_STRING, w.place (versionLabel).withTrimmedLeft (5), std::round (15.0f * scale), Palette::versionGrey,
            juce::Justification::centredLeft);

    // Each knob uses the strip drawn for its size, with a sample value and matching text.
    w.knob (art.stripM, mixKnob, 0.5f, "50.00");
    w.knob (art.stripL, dkKnob, 0.73f, "73.00");
    w.knob (art.stripM, srrKnob, 1.0f, "100.00");
    w.knob (art.stripS, hpfKnob, 0.0f, "20.0 Hz");
    w.knob (art.stripS, volKnob, 0.604f, "3.00 dB");
    w.knob (art.stripS, lpfKnob, 1.0f, "20.0 kHz");
    w.toggle (art.lockClosed, mixLockToggle, 16, 16);

    const char* names[] { "SKYNET1", "SKYNET2", "SHIMDOWN", "CLEAN CRUSH" };
    for (int k = 0; k < 4; ++k)
    {
        w.algoCombo (algoCombos[k], names[k]);
        w.image (art.algoPrev, algoPrev[k]);
        // Only the second row shows the pressed next arrow.
        w.image (k == 1 ? art.algoNextDown : art.algoNext, algoNext[k]);
    }

    // The readouts follow the same 15-per-60-width font rule as the knob values.
    const auto readoutFont = std::round ((float) w.place (blendXReadout).getWidth() / 60.0f * 15.0f);
    w.text ("30.00", w.place (blendXReadout), readoutFont, Palette::accentBlue);
    w.text ("70.00", w.place (blendYReadout), readoutFont, Palette::accentBlue);

    const auto marker = w.place (changedMarker);
    // The marker box is a square of twice the rounded 20 × scale: 40 at 600 wide and 26 at 400.
    const int markerSide = 2 * (int) std::round (20.0f * scale);
    w.text ("*", marker.withSize (markerSide, markerSide).withTrimmedLeft (5), 16.0f, Palette::orange,
            juce::Justification::centredLeft, true);
    w.image (art.presetPrev, presetPrev);
    // The preset next arrow is shown in its pressed state.
    w.image (art.presetNextDown, presetNext);

    const auto combo = w.place (presetCombo);
    w.chevron (combo, 3.0f);
    w.text ("Default", juce::Rectangle<int> (combo.getX() + 1, combo.getY() + 1, combo.getWidth() - 30, combo.getHeight() - 2)
                           .withTrimmedLeft (5),
            juce::jmin (16.0f, (float) combo.getHeight() * 0.85f), juce::Colours::white, juce::Justification::centredLeft);

    w.image (art.save, saveButton);
    w.image (art.dice, diceButton);
    return image;
}

juce::Image sheet (const Artwork& art)
{
    // Small images enlarged six times, pixel for pixel, on the row colour, then
    // the knob frames 0, 50 and 100.
    const juce::Image* small[] { &art.bypassOff, &art.bypassOn, &art.monoOff, &art.monoOn,
                                 &art.lockOpen, &art.lockClosed, &art.algoPrev, &art.algoPrevDown,
                                 &art.algoNext, &art.algoNextDown, &art.presetPrev, &art.presetPrevDown,
                                 &art.presetNext, &art.presetNextDown, &art.save, &art.saveDown,
                                 &art.dice, &art.diceDown };
    constexpr int zoom = 6;
    constexpr int columns = 4;
    // Each cell fits an 80 × 30 image enlarged 6 times, plus a 20-px margin, making it 500 × 200.
    constexpr int cellWidth = 80 * zoom + 20;
    constexpr int cellHeight = 30 * zoom + 20;
    // 18 images in 4 columns give 18 / 4 + 1 = 5 rows, the extra row holding the partial last one.
    constexpr int rows = (int) std::size (small) / columns + 1;

    // Below the cells go three enlarged frames for each strip: 3 × (120 + 142 + 166) = 1284 px,
    // plus 40 for the three 10-px gaps and spare.
    auto image = makeImage (juce::Image::RGB, columns * cellWidth, rows * cellHeight + 3 * (120 + 142 + 166) + 40);
    juce::Graphics g (image);
    g.fillAll (Palette::panelFill);
    // Low-quality resampling keeps the sixfold enlargement blocky, one square for each source
    // pixel.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    for (int i = 0; i < (int) std::size (small); ++i)
    {
        const auto& img = *small[i];
        const int x = (i % columns) * cellWidth + 10;
        const int y = (i / columns) * cellHeight + 10;
        g.setColour (Palette::rowFill);
        // The row colour is filled under each image so that transparent images show against the
        // background they will sit on.
        g.fillRect (x, y, img.getWidth() * zoom, img.getHeight() * zoom);
        g.drawImageTransformed (img, juce::AffineTransform::scale ((float) zoom).translated ((float) x, (float) y));
    }

    // Knob frames 0, 50 and 100 of each strip, three times enlarged.
    int y = rows * cellHeight;
    for (const auto* strip : { &art.stripS, &art.stripM, &art.stripL })
    {
        const int side = strip->getWidth();
        int x = 10;
        for (int frame : { 0, 50, 100 })
        {
            // Frames are square, so frame n starts at n × side in the strip.
            g.drawImage (*strip, x, y, side * 3, side * 3, 0, frame * side, side, side);
            x += side * 3 + 10;
        }
        y += side * 3 + 10;
    }

    return image;
}
}
