#pragma once

#include "ArtworkStyle.h"

// Every image of the editor, drawn once per run.
struct Artwork
{
    juce::Image skin, skinBypassed;
    juce::Image stripS, stripM, stripL;                      // 120, 142 and 166 pixel frames
    juce::Image bypassOff, bypassOn, monoOff, monoOn, lockOpen, lockClosed;
    juce::Image algoNext, algoNextDown, algoPrev, algoPrevDown;
    juce::Image presetNext, presetNextDown, presetPrev, presetPrevDown;
    juce::Image save, saveDown, dice, diceDown;

    static Artwork draw (const ArtworkFonts& fonts);

    // Each image with the file name under which the editor's resources carry
    // it: the binary-data compiler names a resource after its file name, so an
    // extensionless file keeps exactly that name.
    std::vector<std::pair<juce::String, const juce::Image*>> files() const;
};

namespace Preview
{
    // The window as the editor would show it at `windowWidth` (400 to 600),
    // with every control drawn at its place over the skin.
    juce::Image compose (const Artwork& art, const ArtworkFonts& fonts, int windowWidth, bool bypassed);

    // The button images enlarged and a few knob frames, on one page.
    juce::Image sheet (const Artwork& art);
}
