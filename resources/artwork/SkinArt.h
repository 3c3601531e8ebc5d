#pragma once

#include "ArtworkStyle.h"

namespace SkinArt
{
    // The 600 x 775 window skin, opaque. The bypassed skin is the same picture
    // dimmed, with PLUGIN BYPASSED across the pad.
    juce::Image makeSkin (const ArtworkFonts& fonts, bool bypassed);
}
