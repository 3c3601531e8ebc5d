#pragma once
// Where the window puts its controls, in design units: pixels of the
// 600 x 775 skin, scaled by the window's width (skin::scaled). The
// constructor and resized() both place the controls from here.

#include "Params.h"

namespace layout
{
// x, y, width, height in design units.
struct Box
{
    int x;
    int y;
    int w;
    int h;
};

inline constexpr Box bypassToggle { 23, 10, 79, 30 };
inline constexpr Box monoInToggle { 102, 10, 70, 30 };
inline constexpr Box versionLabel { 499, 50, 80, 20 };
inline constexpr int versionFontHeight = 15;

// Main reverb controls (X-MIX, DECAY, WARP) and the wet signal modifiers (HPF, LEVEL, LPF).
inline constexpr Box mixKnob { 29, 79, 142, 183 };
inline constexpr Box dkKnob { 217, 67, 166, 196 };
inline constexpr Box srrKnob { 429, 79, 142, 183 };
inline constexpr Box hpfKnob { 40, 596, 120, 150 };
inline constexpr Box volKnob { 240, 596, 120, 150 };
inline constexpr Box lpfKnob { 440, 596, 120, 150 };
inline constexpr int knobTextBoxWidth = 60;
inline constexpr int knobTextBoxHeight = 20;

inline constexpr Box mixLockToggle { 64, 228, 16, 16 };

// The pad's corner selectors, index = corner A (top left), B, C, D (bottom left).
inline constexpr Box algoCombos[4] { { 25, 284, 125, 25 }, { 450, 284, 125, 25 }, { 450, 540, 125, 25 },
                                     { 25, 540, 125, 25 } };
// The selectors' arrows stand where the params tables put them; both arrows
// of a corner share one y.
inline constexpr int algoArrowWidth = 18;
inline constexpr int algoArrowHeight = 13;
inline constexpr Box algoPrevButton(int corner)
{
    return { params::btnAlgoPrevPositionX[corner], params::btnAlgoNextPositionY[corner], algoArrowWidth,
             algoArrowHeight };
}
inline constexpr Box algoNextButton(int corner)
{
    return { params::btnAlgoNextPositionX[corner], params::btnAlgoNextPositionY[corner], algoArrowWidth,
             algoArrowHeight };
}

inline constexpr Box blendXReadout { 70, 412, 60, 25 };
inline constexpr Box blendYReadout { 470, 412, 60, 25 };

// The X/Y pad (kept in floats, not rounded) and the margin around it where a
// drag still moves the handle.
inline constexpr Box pad { 172, 297, 255, 255 };
inline constexpr int padMargin = 64;

// The preset row. The changed marker is a square of twice a scaled
// markerHalfSide, so its side is even at every size.
inline constexpr int markerX = 25;
inline constexpr int markerY = 745;
inline constexpr int markerHalfSide = 20;
inline constexpr Box presetPrevButton { 50, 748, 25, 27 };
inline constexpr Box presetNextButton { 75, 748, 25, 27 };
inline constexpr Box presetCombo { 150, 749, 300, 25 };
inline constexpr Box saveButton { 450, 748, 50, 27 };
inline constexpr Box diceButton { 500, 748, 50, 27 };
} // namespace layout
