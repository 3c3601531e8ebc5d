#pragma once

#include "ArtworkStyle.h"

// The toggle and button images: each in its normal and its lit/pressed state.
namespace ButtonArt
{
    juce::Image bypass (const ArtworkFonts& fonts, bool on);          // 79 x 30, alpha
    juce::Image monoIn (const ArtworkFonts& fonts, bool on);          // 70 x 30, alpha
    juce::Image padlock (bool locked);                                // 16 x 16, alpha
    juce::Image algoArrow (bool next, bool down);                     // 18 x 13, alpha
    juce::Image presetArrow (bool next, bool down);                   // 25 x 27, alpha
    juce::Image save (const ArtworkFonts& fonts, bool down);          // 50 x 27, opaque
    juce::Image dice (bool down);                                     // 50 x 27, opaque
}
