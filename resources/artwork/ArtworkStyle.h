#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours and type shared by every image, so the skin, the knobs and the
// buttons read as one piece: near-black blue ground, blue for what can be
// set, orange for what is lit or active.
namespace Palette
{
    // Window ground and its sections.
    const juce::Colour groundTop    { 0xff0d1922 };
    const juce::Colour groundBottom { 0xff070e14 };
    const juce::Colour bannerTop    { 0xff132633 };
    const juce::Colour bannerBottom { 0xff0a151d };
    const juce::Colour panelFill    { 0xff0c1821 };
    const juce::Colour panelEdge    { 0xff1d3746 };
    const juce::Colour rowFill      { 0xff08121a }; // preset row; the opaque buttons repeat it

    // The editor's own colours (selectors, read-outs, menus, marker, cross-hair).
    const juce::Colour deepBlue     { 0xff002233 };
    const juce::Colour deepBlueHigh { 0xff113344 };
    const juce::Colour accentBlue   { 0xff00aaff };
    const juce::Colour lightBlue    { 0xff87cefa }; // juce::Colours::lightskyblue
    const juce::Colour orange       { 0xffff9933 };
    const juce::Colour darkOrange   { 0xffff8c00 };
    const juce::Colour versionGrey  { 0xff526068 };

    // Lettering.
    const juce::Colour textBright   { 0xffe3edf3 };
    const juce::Colour textMid      { 0xffa3b8c5 };
    const juce::Colour textDim      { 0xff6f8795 };

    // Recessed wells under the value boxes, and the pad.
    const juce::Colour wellFill     { 0xff03090d };
    const juce::Colour wellEdge     { 0xff1a3342 };
    const juce::Colour padFill      { 0xff04111a };
    const juce::Colour padMinor     { 0xff0e2633 };
    const juce::Colour padMajor     { 0xff183f53 };
    const juce::Colour padEdge      { 0xff2b6f90 };

    // Knob bodies.
    const juce::Colour knobTop      { 0xff44525c };
    const juce::Colour knobBottom   { 0xff12181d };
    const juce::Colour capTop       { 0xff161e24 };
    const juce::Colour capBottom    { 0xff2e3b44 };
    const juce::Colour tickDot      { 0xff3d6880 };
}

// The DejaVu faces, loaded from their files so that the images do not depend
// on the machine's font configuration.
class ArtworkFonts
{
public:
    // Loads the three faces from fontDir; false when a file is missing.
    bool load (const juce::File& fontDir);

    juce::Font regular (float height) const       { return juce::Font (regularFace).withHeight (height); }
    juce::Font bold (float height) const          { return juce::Font (boldFace).withHeight (height); }
    juce::Font condensedBold (float height) const { return juce::Font (condensedBoldFace).withHeight (height); }

private:
    static juce::Typeface::Ptr loadFace (const juce::File& file);

    juce::Typeface::Ptr regularFace, boldFace, condensedBoldFace;
};

// Text in a box, one line, never squeezed or cut short.
void drawCaption (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                  juce::Rectangle<float> area, juce::Justification justification, juce::Colour colour);

// Letter-spaced text, for the title and section captions.
void drawSpacedCaption (juce::Graphics& g, const juce::String& text, const juce::Font& font, float tracking,
                        juce::Rectangle<float> area, juce::Justification justification, juce::Colour colour);

juce::Image makeImage (juce::Image::PixelFormat format, int width, int height);
