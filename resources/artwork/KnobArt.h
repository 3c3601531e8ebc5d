#pragma once

#include <juce_graphics/juce_graphics.h>

namespace KnobArt
{
    constexpr int numFrames = 101;

    // One knob frame of side x side pixels, pointer at `proportion` (0 to 1) of its travel.
    void drawFrame (juce::Graphics& g, int side, float proportion);

    // 101 frames of side x side stacked top to bottom: frame i shows i / 100 of the travel.
    juce::Image makeFilmStrip (int side);
}
