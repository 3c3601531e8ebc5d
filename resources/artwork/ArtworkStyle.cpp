#include "ArtworkStyle.h"

#include <iostream>

juce::Typeface::Ptr ArtworkFonts::loadFace (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

bool ArtworkFonts::load (const juce::File& fontDir)
{
    regularFace       = loadFace (fontDir.getChildFile ("DejaVuSans.ttf"));
    boldFace          = loadFace (fontDir.getChildFile ("DejaVuSans-Bold.ttf"));
    condensedBoldFace = loadFace (fontDir.getChildFile ("DejaVuSansCondensed-Bold.ttf"));

    return regularFace != nullptr && boldFace != nullptr && condensedBoldFace != nullptr;
}

void drawCaption (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                  juce::Rectangle<float> area, juce::Justification justification, juce::Colour colour)
{
    // Text is never squeezed or cut, so a caption that does not fit is a
    // layout mistake worth hearing about.
    if (font.getStringWidthFloat (text) > area.getWidth())
        std::cerr << "DrawArtwork: warning: \"" << text << "\" is wider than its " << area.getWidth() << " pixel box\n";

    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, area, justification, false);
}

void drawSpacedCaption (juce::Graphics& g, const juce::String& text, const juce::Font& font, float tracking,
                        juce::Rectangle<float> area, juce::Justification justification, juce::Colour colour)
{
    drawCaption (g, text, font.withExtraKerningFactor (tracking), area, justification, colour);
}

juce::Image makeImage (juce::Image::PixelFormat format, int width, int height)
{
    // Software pixels on every platform, so a run draws the same bytes anywhere.
    return juce::Image (format, width, height, true, juce::SoftwareImageType());
}
