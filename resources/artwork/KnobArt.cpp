#include "KnobArt.h"

#include "ArtworkStyle.h"
#include "SkinLayout.h"

namespace KnobArt
{
namespace
{
    using namespace KnobGeometry;

    juce::Path arcPath (float side, float fromAngle, float toAngle)
    {
        juce::Path arc;
        const float c = side * 0.5f;
        arc.addCentredArc (c, c, side * arcRadius, side * arcRadius, 0.0f, fromAngle, toAngle, true);
        return arc;
    }

    void strokeArc (juce::Graphics& g, float side, float fromAngle, float toAngle, float thickness, juce::Colour colour)
    {
        g.setColour (colour);
        g.strokePath (arcPath (side, fromAngle, toAngle),
                      juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // The value ring: lit blue up to the pointer, a dark groove for the rest.
    // The two never overlap, and the groove is pure black at partial opacity,
    // whose edge pixels store without rounding noise: both keep the strips small.
    void drawValueArc (juce::Graphics& g, float side, float angle)
    {
        const float thickness = juce::jmax (2.0f, side * arcThickness);

        if (angle < endAngle)
            strokeArc (g, side, angle, endAngle, thickness, juce::Colours::black.withAlpha (0.55f));

        if (angle > startAngle)
            strokeArc (g, side, startAngle, angle, thickness, Palette::accentBlue);
    }

    // The body does not turn: its light comes from above whatever the value,
    // so only the pointer and the lit arc change from frame to frame.
    void drawBody (juce::Graphics& g, float side)
    {
        const float c = side * 0.5f;
        const float r = side * bodyRadius;
        const auto body = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre ({ c, c });

        // A black seat sets the knob off the dark panel (and its edge, being
        // pure black, stores compactly).
        g.setColour (juce::Colours::black);
        g.fillEllipse (body.expanded (1.25f));

        g.setGradientFill (juce::ColourGradient (Palette::knobTop, c, c - r, Palette::knobBottom, c, c + r, false));
        g.fillEllipse (body);

        // Rim: a bright upper edge fading out towards the bottom.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), c, c - r,
                                                 juce::Colours::white.withAlpha (0.0f), c, c + r * 0.2f, false));
        g.drawEllipse (body.reduced (0.5f), 1.0f);

        // A slightly dished cap, lit from below so that it reads as recessed.
        const float rc = side * capRadius;
        const auto cap = juce::Rectangle<float> (2.0f * rc, 2.0f * rc).withCentre ({ c, c });
        g.setGradientFill (juce::ColourGradient (Palette::capTop, c, c - rc, Palette::capBottom, c, c + rc, false));
        g.fillEllipse (cap);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawEllipse (cap, 1.0f);
    }

    void drawPointer (juce::Graphics& g, float side, float angle)
    {
        juce::Path line;
        line.startNewSubPath (pointAt (side, pointerInner, angle));
        line.lineTo (pointAt (side, pointerOuter, angle));
        g.setColour (Palette::orange);
        g.strokePath (line, juce::PathStrokeType (juce::jmax (2.0f, side * 0.028f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}

void drawFrame (juce::Graphics& g, int side, float proportion)
{
    const float s = (float) side;
    const float angle = angleAt (proportion);

    drawValueArc (g, s, angle);
    drawBody (g, s);
    drawPointer (g, s, angle);
}

juce::Image makeFilmStrip (int side)
{
    auto strip = makeImage (juce::Image::ARGB, side, side * numFrames);
    juce::Graphics g (strip);

    for (int frame = 0; frame < numFrames; ++frame)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin ({ 0, frame * side });
        g.reduceClipRegion (0, 0, side, side);
        drawFrame (g, side, (float) frame / (float) (numFrames - 1));
    }

    return strip;
}
}
