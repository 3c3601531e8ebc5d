#pragma once
// The arithmetic that maps the 600 x 775 skin onto a window of another size,
// shared by the editor's layout and the look-and-feels' drawing. Everything is
// 32-bit float, so a control lands on the same pixel at every size the skin
// was drawn for.

#include <cmath>

#include <juce_graphics/juce_graphics.h>

#include "EditorLayout.h"

namespace skin
{
inline constexpr int designWidth = 600;
inline constexpr int designHeight = 775;

// A design length at the window's scale: the float product, halves rounded away from zero.
inline int scaled(int designUnits, float scale)
{
    return static_cast<int>(std::lround(static_cast<float>(designUnits) * scale));
}

inline juce::Rectangle<int> scaled(int x, int y, int w, int h, float scale)
{
    return { scaled(x, scale), scaled(y, scale), scaled(w, scale), scaled(h, scale) };
}

inline juce::Rectangle<int> scaled(const layout::Box& box, float scale)
{
    return scaled(box.x, box.y, box.w, box.h, scale);
}

// Frame of a 101-frame knob strip for a knob position 0..1: anything above the
// minimum already shows frame 1.
inline int filmStripFrame(float position)
{
    return static_cast<int>(std::ceil(static_cast<double>(position) * 100.0));
}

// Side of the square a knob frame is drawn into; the float round trip can
// land one pixel below the rotary area's width.
inline int filmStripSide(int areaWidth, int designSize)
{
    const float s = static_cast<float>(areaWidth) / static_cast<float>(designSize);
    return static_cast<int>(s * static_cast<float>(designSize));
}

// Size a two-image toggle draws its image at, for a button `buttonWidth` wide
// whose image is `designSize` x `imageHeight`; truncated, so it may fall one
// pixel short of the button.
inline juce::Point<int> toggleImageSize(int buttonWidth, int designSize, int imageHeight)
{
    const float s = static_cast<float>(buttonWidth) / static_cast<float>(designSize);
    return { static_cast<int>(static_cast<float>(designSize) * s),
             static_cast<int>(static_cast<float>(imageHeight) * s) };
}

// Value text grows with its box: 15 pixels high in a 60-pixel box.
inline float valueFontHeight(int boxWidth)
{
    return std::round(static_cast<float>(boxWidth) / 60.0f * 15.0f);
}
} // namespace skin
