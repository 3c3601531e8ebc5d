/*
 * Paints the window's background skin into one opaque RGB image, layer by layer, in the order
 * makeSkin calls the helpers: a vertical gradient ground, the title banner, three captioned
 * section panels, each knob's scale, name and value well, the pad's bezel, grid and corner tabs,
 * the blend read-out captions and wells, and the preset row. Every position comes from the
 * SkinLayout rectangles and KnobGeometry proportions, which follow the editor's own layout, so
 * frames and wells land around the real controls. Later layers paint over earlier ones, and the
 * bypassed overlay comes last so that it dims everything beneath it. The helpers share no state
 * beyond the constants here.
 */
#include "SkinArt.h"

#include "SkinLayout.h"

namespace SkinArt
{
namespace
{
    using namespace SkinLayout;
    using RF = juce::Rectangle<float>;

    // The three sections: each a faint panel whose top rule carries its caption.
    struct Section
    {
        // Text set into a gap in the panel's top rule.
        const char* caption;
        // Skin pixels. The top is also the y of the rule, the caption's centre line and the orange
        // mark.
        int top, bottom;
    };

    // Consecutive sections leave 8-pixel gaps (266 to 274, 568 to 576). The last panel ends at
    // 747, just above the preset row's top edge at presetRowTop.
    const Section sections[] { { "MAIN REVERB CONTROLS", 60, 266 },
                               { "ALGORITHM SETUP", 274, 568 },
                               { "WET SIGNAL MODIFIERS", 576, 747 } };

    // Both panel edges sit 8 pixels in from the sides of the 600-pixel skin, so panels are 584
    // wide.
    constexpr int sectionLeft = 8;
    constexpr int sectionRight = 592;
    // drawBanner fills rows 0 to 47, then draws its blue rule on row 47 and its shadow on row 48.
    constexpr int bannerHeight = 48;
    constexpr int presetRowTop = 748;

    // The top rule of the first section stops short of the version label, so
    // that the version reads as the rule's right-hand end.
    const int versionGap = versionLabel.getX() - 1;

    // fillAll covers every pixel. The image is RGB, so the ground is what keeps uncovered areas
    // from showing stray content.
    void drawGround (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (Palette::groundTop, 0.0f, 0.0f,
                                                 Palette::groundBottom, 0.0f, (float) height, false));
        g.fillAll();
    }

    void drawBanner (juce::Graphics& g, const ArtworkFonts& fonts)
    {
        const RF banner (0.0f, 0.0f, (float) width, (float) bannerHeight);
        g.setGradientFill (juce::ColourGradient (Palette::bannerTop, 0.0f, 0.0f,
                                                 Palette::bannerBottom, 0.0f, banner.getBottom(), false));
        g.fillRect (banner);

        // A blue highlight on the banner's last row, then a half-black row just below it, set the
        // banner apart from the ground.
        g.setColour (Palette::accentBlue.withAlpha (0.45f));
        g.fillRect (0.0f, banner.getBottom() - 1.0f, (float) width, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (0.0f, banner.getBottom(), (float) width, 1.0f);

        // Title in the middle, between the toggles on the left and the subtitle on the right.
        drawSpacedCaption (g, "QUILLMERE", fonts.bold (26.0f), 0.14f, { 180.0f, 4.0f, 240.0f, 40.0f },
                           juce::Justification::centred, Palette::textBright);
        // A 36-pixel orange bar from x 282 to 318, centred on x 300, the middle of the title box
        // (180 to 420).
        g.setColour (Palette::orange);
        g.fillRect (282.0f, 39.0f, 36.0f, 2.0f);

        // The subtitle is right-aligned in a box ending at x 582, 18 pixels from the skin's right
        // edge.
        drawSpacedCaption (g, "STEREO REVERB", fonts.condensedBold (12.0f), 0.18f, { 430.0f, 4.0f, 152.0f, 40.0f },
                           juce::Justification::centredRight, Palette::textDim);
    }

    // The rule is broken around the caption. ruleEnd is the x where its right-hand part stops,
    // passed by makeSkin so that the first section can stop short of the version label.
    void drawSection (juce::Graphics& g, const ArtworkFonts& fonts, const Section& section, int ruleEnd)
    {
        const RF panel ((float) sectionLeft, (float) section.top,
                        (float) (sectionRight - sectionLeft), (float) (section.bottom - section.top));
        // Brightens the top 60 pixels of the panel. Below the gradient's end point a linear juce
        // gradient keeps its end colour, so the rest stays flat panelFill.
        g.setGradientFill (juce::ColourGradient (Palette::panelFill.brighter (0.12f), 0.0f, panel.getY(),
                                                 Palette::panelFill, 0.0f, panel.getY() + 60.0f, false));
        g.fillRoundedRectangle (panel, 6.0f);

        const auto font = fonts.condensedBold (13.0f).withExtraKerningFactor (0.12f);
        const float textLeft = 30.0f;
        // The measured caption width sets where the right-hand rule resumes, so a longer caption
        // shortens the rule instead of overlapping it.
        const float textWidth = font.getStringWidthFloat (section.caption);
        const float y = (float) section.top;

        g.setColour (Palette::panelEdge);
        // Left rule stub: from panel x + 6 = 14 to textLeft - 10 = 20, so width 30 - 10 - 8 - 6 =
        // 6. This leaves a gap for the orange mark at x 22 to 26.
        g.fillRect (panel.getX() + 6.0f, y, textLeft - 10.0f - panel.getX() - 6.0f, 1.0f);
        // Resumes 8 pixels after the caption. For example, a 150-wide caption starts the rule at
        // 188 and runs it to ruleEnd.
        g.fillRect (textLeft + textWidth + 8.0f, y, (float) ruleEnd - (textLeft + textWidth + 8.0f), 1.0f);

        // An orange mark leads each caption.
        g.setColour (Palette::orange);
        // 4 x 5 pixels, centred on the rule row from y - 2.5 to y + 2.5.
        g.fillRect (textLeft - 8.0f, y - 2.5f, 4.0f, 5.0f);

        // The 16-high box is centred on the rule's y, so the text sits across the rule in its gap.
        drawCaption (g, section.caption, font, { textLeft, y - 8.0f, textWidth + 4.0f, 16.0f },
                     juce::Justification::centredLeft, Palette::textMid);
    }

    // A sunken box for a control's text. The edge is inset half a pixel so the 1-pixel stroke
    // lands on whole pixels. The dark line one row under the top is inset 3 pixels per side to
    // stay inside the rounded corners.
    void drawWell (juce::Graphics& g, juce::Rectangle<int> area)
    {
        const auto r = area.toFloat();
        g.setColour (Palette::wellFill);
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (Palette::wellEdge);
        g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (r.getX() + 3.0f, r.getY() + 1.0f, r.getWidth() - 6.0f, 1.0f);
    }

    // What sits at a knob's scale position instead of a dot.
    struct ScaleMark
    {
        // step / 10 is the proportion passed to angleAt, so 5 is the middle of the travel.
        int step;            // 0 to 10 along the travel
        juce::String text;
    };

    // bounds are the knob's whole control bounds, value box included. marks lists the steps whose
    // dot is replaced by text.
    struct KnobDecor
    {
        juce::Rectangle<int> bounds;
        const char* name;
        std::vector<ScaleMark> marks;
    };

    void drawKnobDecor (juce::Graphics& g, const ArtworkFonts& fonts, const KnobDecor& knob)
    {
        using namespace KnobGeometry;
        // The square frame at the top of the bounds. Adding origin turns pointAt's frame
        // coordinates into skin coordinates.
        const auto frame = knobFrame (knob.bounds).toFloat();
        const float side = frame.getWidth();
        const auto origin = frame.getPosition();

        // Scale: eleven dots over the travel, the ends and the middle larger.
        for (int step = 0; step <= 10; ++step)
        {
            // For example, step 0 gives -0.8 pi, step 5 gives 0 (twelve o'clock) and step 10 gives
            // 0.8 pi.
            const float angle = angleAt ((float) step / 10.0f);
            const auto markAt = std::find_if (knob.marks.begin(), knob.marks.end(),
                                              [step] (const ScaleMark& m) { return m.step == step; });

            if (markAt != knob.marks.end())
            {
                // One-character texts count as signs: bolder, and placed almost on the dot circle.
                // Longer words such as OFF go 0.075 of the side further out to clear the scale.
                // For a 142 side, that is about 62.5 against 73.1 pixels from the centre.
                const bool isSign = markAt->text.length() == 1;
                const auto font = isSign ? fonts.bold (13.0f) : fonts.condensedBold (12.0f);
                const float radius = isSign ? dotRadius + 0.01f : dotRadius + 0.075f;
                const auto centre = origin + pointAt (side, radius, angle);
                // A 30 x 14 box centred on the scale point, wide enough for a short word.
                drawCaption (g, markAt->text, font, RF (30.0f, 14.0f).withCentre (centre),
                             juce::Justification::centred, Palette::textMid);
                // Skips the dot, so a mark never has a dot drawn under it.
                continue;
            }

            // Steps 0, 5 and 10 (both ends and the middle) get 3.4-pixel brighter dots. The rest
            // get 2.4-pixel dots.
            const bool major = step == 0 || step == 5 || step == 10;
            const float d = major ? 3.4f : 2.4f;
            g.setColour (major ? Palette::tickDot.brighter (0.5f) : Palette::tickDot);
            g.fillEllipse (RF (d, d).withCentre (origin + pointAt (side, dotRadius, angle)));
        }

        // The knob's name sits in the gap of the scale, under the body.
        const float nameY = frame.getY() + side * 0.895f;
        // Frames at least 160 wide get the 15-point name. The box is 0.6 of the side wide.
        drawSpacedCaption (g, knob.name, fonts.condensedBold (side >= 160.0f ? 15.0f : 14.0f), 0.06f,
                           RF (side * 0.6f, 16.0f).withCentre ({ frame.getCentreX(), nameY }),
                           juce::Justification::centred, Palette::textBright);

        // The well sits behind the knob's 60 x 20 value box at the bottom of its bounds.
        drawWell (g, knobTextBox (knob.bounds));
    }

    void drawKnobs (juce::Graphics& g, const ArtworkFonts& fonts)
    {
        const juce::String minusSign (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
        // LEVEL marks steps 3, 5 and 7 with minusSign, 0 and +. WARP and LPF print OFF at the top
        // end, HPF at the bottom end. The other knobs keep all eleven dots.
        const KnobDecor knobs[] { { mixKnob, "X-MIX", {} },
                                  { dkKnob, "DECAY", {} },
                                  { srrKnob, "WARP", { { 10, "OFF" } } },
                                  { hpfKnob, "HPF", { { 0, "OFF" } } },
                                  { volKnob, "LEVEL", { { 3, minusSign }, { 5, "0" }, { 7, "+" } } },
                                  { lpfKnob, "LPF", { { 10, "OFF" } } } };

        for (const auto& knob : knobs)
            drawKnobDecor (g, fonts, knob);
    }

    // Grid lines on whole pixels of the pad, which is where the editor draws
    // its cross-hair: columns padX to padX + 254 and rows padY to padY + 254.
    void drawPad (juce::Graphics& g, const ArtworkFonts& fonts)
    {
        // The bezel stands 3 pixels outside the pad. The shadow reaches 2 pixels further and drops
        // 1 pixel.
        const auto bezel = pad.expanded (3).toFloat();
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRoundedRectangle (bezel.expanded (2.0f).translated (0.0f, 1.0f), 5.0f);
        g.setColour (juce::Colour (0xff02080c));
        g.fillRoundedRectangle (bezel, 4.0f);
        g.setColour (Palette::panelEdge);
        g.drawRoundedRectangle (bezel.reduced (0.5f), 4.0f, 1.0f);

        g.setColour (Palette::padFill);
        g.fillRect (pad);

        // span is width - 1, so k = 0 and k = 8 land on the pad's first and last pixel. For a 255
        // pad, span is 254 and lineAt(1) = round(31.75) = 32, lineAt(4) = 127 and lineAt(8) = 254.
        const int span = pad.getWidth() - 1;
        auto lineAt = [span] (int k) { return juce::roundToInt ((float) (k * span) / 8.0f); };

        // Minor lines are drawn in pass 0, majors in pass 1 and edges in pass 2. Where lines
        // cross, the more prominent line is drawn last and stays on top.
        for (int pass = 0; pass < 3; ++pass)
        {
            for (int k = 0; k <= 8; ++k)
            {
                const bool edge = k == 0 || k == 8;
                // Majors are k = 2, 4 and 6. The centre line k = 4 is brightened further.
                const bool major = k % 2 == 0 && ! edge;
                const int wantedPass = edge ? 2 : (major ? 1 : 0);

                if (pass != wantedPass)
                    continue;

                g.setColour (edge ? Palette::padEdge : (major ? (k == 4 ? Palette::padMajor.brighter (0.35f) : Palette::padMajor)
                                                                : Palette::padMinor));
                // Each k draws one full-height column and one full-width row. Both use lineAt's
                // offsets, which are measured from the pad's width.
                g.fillRect (pad.getX() + lineAt (k), pad.getY(), 1, pad.getHeight());
                g.fillRect (pad.getX(), pad.getY() + lineAt (k), pad.getWidth(), 1);
            }
        }

        // Corner tabs, each beside its corner on the side of its selector.
        const char* letters[] { "A", "B", "C", "D" };
        // Fixed skin positions, in the same order as letters: A top left, B top right, C bottom
        // right, D bottom left, matching the corner order of the algorithm selectors.
        const juce::Rectangle<int> tabs[] { { 151, 297, 18, 18 }, { 431, 297, 18, 18 },
                                            { 431, 534, 18, 18 }, { 151, 534, 18, 18 } };

        for (int corner = 0; corner < 4; ++corner)
        {
            const auto tab = tabs[corner].toFloat();
            g.setColour (Palette::deepBlueHigh);
            g.fillRoundedRectangle (tab, 3.0f);
            g.setColour (Palette::accentBlue.withAlpha (0.8f));
            g.drawRoundedRectangle (tab.reduced (0.5f), 3.0f, 1.0f);
            // Nudged half a pixel down to centre the letter visually in its 18-pixel tab.
            drawCaption (g, letters[corner], fonts.bold (13.0f), tab.translated (0.0f, 0.5f),
                         juce::Justification::centred, Palette::lightBlue);
        }
    }

    void drawBlendReadouts (juce::Graphics& g, const ArtworkFonts& fonts)
    {
        const std::pair<const char*, juce::Rectangle<int>> readouts[] { { "X", blendXReadout }, { "Y", blendYReadout } };

        for (const auto& [caption, box] : readouts)
        {
            // The caption box is 22 high and starts 24 above the read-out, so it ends 2 pixels
            // above the well.
            drawCaption (g, caption, fonts.bold (17.0f), box.toFloat().withY ((float) box.getY() - 24.0f).withHeight (22.0f),
                         juce::Justification::centred, Palette::textBright);
            drawWell (g, box);
        }
    }

    void drawPresetRow (juce::Graphics& g, const ArtworkFonts& fonts)
    {
        // Runs from presetRowTop to the skin's bottom, over the full width.
        const RF row (0.0f, (float) presetRowTop, (float) width, (float) (height - presetRowTop));
        g.setColour (Palette::rowFill);
        g.fillRect (row);
        g.setColour (Palette::panelEdge);
        g.fillRect (row.withHeight (1.0f));

        // The box fills the space between the next button and 4 pixels short of the selector.
        // Right justification makes the text end just before the selector.
        drawCaption (g, "PRESET:", fonts.condensedBold (12.5f),
                     { (float) presetNext.getRight(), (float) presetCombo.getY(),
                       (float) (presetCombo.getX() - presetNext.getRight() - 4), (float) presetCombo.getHeight() },
                     juce::Justification::centredRight, Palette::textMid);

        // A box for the preset selector, which draws only its own arrow mark.
        const auto box = presetCombo.toFloat();
        g.setColour (Palette::wellFill);
        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (Palette::accentBlue.withAlpha (0.55f));
        g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
        g.setColour (Palette::accentBlue.withAlpha (0.25f));
        // A faint divider 30 pixels from the box's right end, inset 4 pixels top and bottom, marks
        // off the selector's arrow area.
        g.fillRect (box.getRight() - 30.0f, box.getY() + 4.0f, 1.0f, box.getHeight() - 8.0f);
    }

    void drawBypassed (juce::Graphics& g, const ArtworkFonts& fonts)
    {
        // Darkens every layer drawn so far by 62% black.
        g.fillAll (juce::Colours::black.withAlpha (0.62f));

        // A 40-high band centred on the pad and 20 pixels wider on each side.
        const auto band = pad.withSizeKeepingCentre (pad.getWidth() + 40, 40).toFloat();
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.fillRect (band);
        g.setColour (Palette::orange.withAlpha (0.8f));
        g.fillRect (band.withHeight (1.0f));
        // Orange rules on the band's top and bottom rows.
        g.fillRect (band.withY (band.getBottom() - 1.0f).withHeight (1.0f));

        drawSpacedCaption (g, "PLUGIN BYPASSED", fonts.bold (18.0f), 0.1f, band,
                           juce::Justification::centred, Palette::orange);
    }
}

// bypassed only adds the overlay on top of the normal skin, so both images share every other
// pixel.
juce::Image makeSkin (const ArtworkFonts& fonts, bool bypassed)
{
    auto image = makeImage (juce::Image::RGB, width, height);
    juce::Graphics g (image);

    drawGround (g);
    drawBanner (g, fonts);

    for (const auto& section : sections)
        drawSection (g, fonts, section, &section == &sections[0] ? versionGap : sectionRight - 6);

    drawKnobs (g, fonts);
    drawPad (g, fonts);
    drawBlendReadouts (g, fonts);
    drawPresetRow (g, fonts);

    if (bypassed)
        drawBypassed (g, fonts);

    return image;
}
}
