#pragma once
// The window's compiled-in images by what they show. The resources keep the
// file names the artwork generator (resources/artwork) writes them under,
// temp_binary_data_N; this is the one place that knows which N is which.
// Each comes through the framework's image cache, so every caller shares one
// decoded copy.

#include <juce_graphics/juce_graphics.h>

#include "BinaryData.h"

namespace images
{
namespace detail
{
inline juce::Image cached(const char* data, int size) { return juce::ImageCache::getFromMemory(data, size); }
} // namespace detail

// The 600 x 775 skins: normal, and dimmed with PLUGIN BYPASSED across the pad.
inline juce::Image skin()
{
    return detail::cached(BinaryData::temp_binary_data_5_png, BinaryData::temp_binary_data_5_pngSize);
}
inline juce::Image skinBypassed()
{
    return detail::cached(BinaryData::temp_binary_data_6_png, BinaryData::temp_binary_data_6_pngSize);
}

// Knob film strips of 101 square frames: small (120), medium (142), large (166).
inline juce::Image stripS()
{
    return detail::cached(BinaryData::temp_binary_data_11_png, BinaryData::temp_binary_data_11_pngSize);
}
inline juce::Image stripM()
{
    return detail::cached(BinaryData::temp_binary_data_10_png, BinaryData::temp_binary_data_10_pngSize);
}
inline juce::Image stripL()
{
    return detail::cached(BinaryData::temp_binary_data_9_png, BinaryData::temp_binary_data_9_pngSize);
}

// Toggles: BYPASS (79 x 30), MONO IN (70 x 30), the mix-lock padlock (16 x 16).
inline juce::Image bypassOff()
{
    return detail::cached(BinaryData::temp_binary_data_7_png, BinaryData::temp_binary_data_7_pngSize);
}
inline juce::Image bypassOn()
{
    return detail::cached(BinaryData::temp_binary_data_8_png, BinaryData::temp_binary_data_8_pngSize);
}
inline juce::Image monoOff()
{
    return detail::cached(BinaryData::temp_binary_data_13_png, BinaryData::temp_binary_data_13_pngSize);
}
inline juce::Image monoOn()
{
    return detail::cached(BinaryData::temp_binary_data_14_png, BinaryData::temp_binary_data_14_pngSize);
}
inline juce::Image lockOpen()
{
    return detail::cached(BinaryData::temp_binary_data_25_png, BinaryData::temp_binary_data_25_pngSize);
}
inline juce::Image lockClosed()
{
    return detail::cached(BinaryData::temp_binary_data_12_png, BinaryData::temp_binary_data_12_pngSize);
}

// Image buttons, each drawn normal and highlighted for down: the selectors'
// small arrows (18 x 13), the preset arrows (25 x 27), SAVE and the die (50 x 27).
inline juce::Image algoNext()
{
    return detail::cached(BinaryData::temp_binary_data_0_png, BinaryData::temp_binary_data_0_pngSize);
}
inline juce::Image algoNextDown()
{
    return detail::cached(BinaryData::temp_binary_data_1_png, BinaryData::temp_binary_data_1_pngSize);
}
inline juce::Image algoPrev()
{
    return detail::cached(BinaryData::temp_binary_data_2_png, BinaryData::temp_binary_data_2_pngSize);
}
inline juce::Image algoPrevDown()
{
    return detail::cached(BinaryData::temp_binary_data_3_png, BinaryData::temp_binary_data_3_pngSize);
}
inline juce::Image presetNext()
{
    return detail::cached(BinaryData::temp_binary_data_15_png, BinaryData::temp_binary_data_15_pngSize);
}
inline juce::Image presetNextDown()
{
    return detail::cached(BinaryData::temp_binary_data_16_png, BinaryData::temp_binary_data_16_pngSize);
}
inline juce::Image presetPrev()
{
    return detail::cached(BinaryData::temp_binary_data_17_png, BinaryData::temp_binary_data_17_pngSize);
}
inline juce::Image presetPrevDown()
{
    return detail::cached(BinaryData::temp_binary_data_18_png, BinaryData::temp_binary_data_18_pngSize);
}
inline juce::Image dice()
{
    return detail::cached(BinaryData::temp_binary_data_19_png, BinaryData::temp_binary_data_19_pngSize);
}
inline juce::Image diceDown()
{
    return detail::cached(BinaryData::temp_binary_data_20_png, BinaryData::temp_binary_data_20_pngSize);
}
inline juce::Image save()
{
    return detail::cached(BinaryData::temp_binary_data_21_png, BinaryData::temp_binary_data_21_pngSize);
}
inline juce::Image saveDown()
{
    return detail::cached(BinaryData::temp_binary_data_22_png, BinaryData::temp_binary_data_22_pngSize);
}
} // namespace images
