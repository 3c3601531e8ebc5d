#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor puts its controls, in pixels of the 600 x 775 skin. The
// skin draws its frames, wells and captions around these rectangles, so they
// must stay equal to the editor's own layout.
namespace SkinLayout
{
    using R = juce::Rectangle<int>;

    constexpr int width = 600;
    constexpr int height = 775;

    const R bypassToggle { 23, 10, 79, 30 };
    const R monoInToggle { 102, 10, 70, 30 };
    const R versionLabel { 499, 50, 80, 20 };

    const R mixKnob  { 29, 79, 142, 183 };
    const R dkKnob   { 217, 67, 166, 196 };
    const R srrKnob  { 429, 79, 142, 183 };
    const R hpfKnob  { 40, 596, 120, 150 };
    const R volKnob  { 240, 596, 120, 150 };
    const R lpfKnob  { 440, 596, 120, 150 };

    const R mixLockToggle { 64, 228, 16, 16 };

    // Selectors of the pad's corners A (top left), B (top right), C (bottom right), D (bottom left).
    const R algoCombos[4] { { 25, 284, 125, 25 }, { 450, 284, 125, 25 }, { 450, 540, 125, 25 }, { 25, 540, 125, 25 } };
    const R algoPrev[4]   { { 25, 314, 18, 13 }, { 539, 314, 18, 13 }, { 539, 522, 18, 13 }, { 25, 522, 18, 13 } };
    const R algoNext[4]   { { 43, 314, 18, 13 }, { 557, 314, 18, 13 }, { 557, 522, 18, 13 }, { 43, 522, 18, 13 } };

    const R blendXReadout { 70, 412, 60, 25 };
    const R blendYReadout { 470, 412, 60, 25 };

    const R pad { 172, 297, 255, 255 };

    const R changedMarker { 25, 745, 40, 40 };
    const R presetPrev    { 50, 748, 25, 27 };
    const R presetNext    { 75, 748, 25, 27 };
    const R presetCombo   { 150, 749, 300, 25 };
    const R saveButton    { 450, 748, 50, 27 };
    const R diceButton    { 500, 748, 50, 27 };

    // A knob is a square film-strip frame at the top of its bounds (as wide as
    // the bounds) with its 60 x 20 value box centred at the bottom.
    constexpr int knobTextBoxWidth = 60;
    constexpr int knobTextBoxHeight = 20;

    inline R knobFrame (R knob)   { return { knob.getX(), knob.getY(), knob.getWidth(), knob.getWidth() }; }
    inline R knobTextBox (R knob)
    {
        return { knob.getX() + (knob.getWidth() - knobTextBoxWidth) / 2, knob.getBottom() - knobTextBoxHeight,
                 knobTextBoxWidth, knobTextBoxHeight };
    }
}

// Proportions of a knob inside its square frame, shared by the film strips
// (body, arc, pointer) and the skin (scale dots and captions around it).
namespace KnobGeometry
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // The pointer turns clockwise from about seven o'clock to about five,
    // through twelve at half travel: the framework's own rotary range.
    constexpr float startAngle = -0.8f * pi;
    constexpr float endAngle = 0.8f * pi;

    inline float angleAt (float proportion) { return startAngle + proportion * (endAngle - startAngle); }

    constexpr float bodyRadius = 0.27f;
    constexpr float capRadius = 0.205f;
    constexpr float arcRadius = 0.36f;
    constexpr float arcThickness = 0.035f;
    constexpr float dotRadius = 0.44f;
    constexpr float pointerInner = 0.07f;
    constexpr float pointerOuter = 0.255f;

    // Point at `radius` (a fraction of the frame side) and `angle` (0 at twelve
    // o'clock, clockwise) in frame coordinates.
    inline juce::Point<float> pointAt (float side, float radius, float angle)
    {
        return { side * 0.5f + side * radius * std::sin (angle), side * 0.5f - side * radius * std::cos (angle) };
    }
}
