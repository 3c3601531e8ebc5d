#pragma once

#include <juce_graphics/juce_graphics.h>

#include "SkinGeometry.h"

// Where the editor puts its controls, in pixels of the 600 x 775 skin: the
// editor's own layout, as rectangles. The skin draws its frames, wells and
// captions around these.
namespace SkinLayout
{
    using R = juce::Rectangle<int>;

    inline R rect (const layout::Box& b) { return { b.x, b.y, b.w, b.h }; }

    constexpr int width = skin::designWidth;
    constexpr int height = skin::designHeight;

    const R bypassToggle = rect (layout::bypassToggle);
    const R monoInToggle = rect (layout::monoInToggle);
    const R versionLabel = rect (layout::versionLabel);

    const R mixKnob = rect (layout::mixKnob);
    const R dkKnob  = rect (layout::dkKnob);
    const R srrKnob = rect (layout::srrKnob);
    const R hpfKnob = rect (layout::hpfKnob);
    const R volKnob = rect (layout::volKnob);
    const R lpfKnob = rect (layout::lpfKnob);

    const R mixLockToggle = rect (layout::mixLockToggle);

    // Selectors of the pad's corners A (top left), B (top right), C (bottom right), D (bottom left).
    const R algoCombos[4] { rect (layout::algoCombos[0]), rect (layout::algoCombos[1]),
                            rect (layout::algoCombos[2]), rect (layout::algoCombos[3]) };
    const R algoPrev[4]   { rect (layout::algoPrevButton (0)), rect (layout::algoPrevButton (1)),
                            rect (layout::algoPrevButton (2)), rect (layout::algoPrevButton (3)) };
    const R algoNext[4]   { rect (layout::algoNextButton (0)), rect (layout::algoNextButton (1)),
                            rect (layout::algoNextButton (2)), rect (layout::algoNextButton (3)) };

    const R blendXReadout = rect (layout::blendXReadout);
    const R blendYReadout = rect (layout::blendYReadout);

    const R pad = rect (layout::pad);

    const R changedMarker { layout::markerX, layout::markerY, 2 * layout::markerHalfSide, 2 * layout::markerHalfSide };
    const R presetPrev  = rect (layout::presetPrevButton);
    const R presetNext  = rect (layout::presetNextButton);
    const R presetCombo = rect (layout::presetCombo);
    const R saveButton  = rect (layout::saveButton);
    const R diceButton  = rect (layout::diceButton);

    // A knob is a square film-strip frame at the top of its bounds (as wide as
    // the bounds) with its 60 x 20 value box centred at the bottom.
    constexpr int knobTextBoxWidth = layout::knobTextBoxWidth;
    constexpr int knobTextBoxHeight = layout::knobTextBoxHeight;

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
