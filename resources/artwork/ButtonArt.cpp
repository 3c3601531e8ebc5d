/*
 * Renders the small fixed-size images for the editor's buttons and toggles, each function
 * returning one new image in the state its flag selects. Most keys go through drawKey, which
 * paints a rounded face with a vertical gradient, a top highlight and an edge in the three colours
 * the caller passes. drawLitKey adds an outer glow before calling drawKey. The chevron and
 * triangle helpers build arrow paths that point left or right inside a given box. The colour
 * constants are shared by all the functions, and each image gets its own Graphics, so the
 * functions can be called in any order.
 */
#include "ButtonArt.h"

namespace ButtonArt
{
namespace
{
    // The colours come in triples of gradient top, gradient bottom and edge for drawKey: unlit,
    // lit and grey. litText is the caption colour used on the lit face.
    const juce::Colour buttonTop    { 0xff172833 };
    const juce::Colour buttonBottom { 0xff0b151c };
    const juce::Colour buttonEdge   { 0xff21506a };
    const juce::Colour litTop       { 0xffffb45a };
    const juce::Colour litBottom    { 0xffe8701c };
    const juce::Colour litEdge      { 0xffffd29a };
    const juce::Colour litText      { 0xff2b1300 };
    const juce::Colour greyTop      { 0xff30373d };
    const juce::Colour greyBottom   { 0xff1c2125 };
    const juce::Colour greyEdge     { 0xff4a545b };

    // A rounded key face: vertical gradient, one-pixel edge, faint top light.
    void drawKey (juce::Graphics& g, juce::Rectangle<float> face, float corner,
                  juce::Colour top, juce::Colour bottom, juce::Colour edge)
    {
        // Both gradient ends are at x 0, so the colour changes only with y, from the face's top to
        // its bottom.
        g.setGradientFill (juce::ColourGradient (top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
        g.fillRoundedRectangle (face, corner);

        g.setColour (juce::Colours::white.withAlpha (0.10f));
        // The highlight sits one pixel below the top edge and is inset by the corner radius at
        // each end so it stays off the curved corners: the bypass face (x 2 to 77, corner 5) gets
        // a line at y 3 from x 7 to 72.
        g.drawHorizontalLine (juce::roundToInt (face.getY()) + 1, face.getX() + corner, face.getRight() - corner);

        g.setColour (edge);
        // Reducing by half a pixel centres the one-pixel stroke inside the face, so the edge does
        // not spill past it.
        g.drawRoundedRectangle (face.reduced (0.5f), corner, 1.0f);
    }

    void drawLitKey (juce::Graphics& g, juce::Rectangle<float> face, float corner)
    {
        // Glow spilling just past the key's edge.
        g.setColour (Palette::orange.withAlpha (0.25f));
        // Grown by one pixel with a radius one larger, the glow keeps the key's curvature; because
        // it is painted first, the key face covers all of it except a one-pixel ring.
        g.fillRoundedRectangle (face.expanded (1.0f), corner + 1.0f);
        drawKey (g, face, corner, litTop, litBottom, litEdge);
    }

    juce::Path chevron (juce::Rectangle<float> box, bool pointsRight)
    {
        // x0 is the open side and x1 the tip, so the box {7, 3.5, 4, 6} pointing right gives (7,
        // 3.5), (11, 6.5), (7, 9.5).
        const float x0 = pointsRight ? box.getX() : box.getRight();
        const float x1 = pointsRight ? box.getRight() : box.getX();
        juce::Path p;
        // An open path of two segments, meant for stroking, whereas triangle closes the same three
        // points so that it can be filled.
        p.startNewSubPath (x0, box.getY());
        p.lineTo (x1, box.getCentreY());
        p.lineTo (x0, box.getBottom());
        return p;
    }

    juce::Path triangle (juce::Rectangle<float> box, bool pointsRight)
    {
        const float x0 = pointsRight ? box.getX() : box.getRight();
        const float x1 = pointsRight ? box.getRight() : box.getX();
        juce::Path p;
        p.addTriangle (x0, box.getY(), x1, box.getCentreY(), x0, box.getBottom());
        return p;
    }
}

juce::Image bypass (const ArtworkFonts& fonts, bool on)
{
    // A two-pixel margin on every side (2 + 75 + 2 = 79, 2 + 26 + 2 = 30) leaves room for the lit
    // key's one-pixel glow.
    auto image = makeImage (juce::Image::ARGB, 79, 30);
    juce::Graphics g (image);
    const auto face = juce::Rectangle<float> (2.0f, 2.0f, 75.0f, 26.0f);

    if (on)
        drawLitKey (g, face, 5.0f);
    else
        drawKey (g, face, 5.0f, buttonTop, buttonBottom, buttonEdge);

    // The caption is nudged half a pixel down within the face; it is dark on the lit face and blue
    // on the unlit one.
    drawSpacedCaption (g, "BYPASS", fonts.bold (13.0f), 0.06f, face.translated (0.0f, 0.5f),
                       juce::Justification::centred, on ? litText : Palette::accentBlue);
    return image;
}

juce::Image monoIn (const ArtworkFonts& fonts, bool on)
{
    auto image = makeImage (juce::Image::ARGB, 70, 30);
    juce::Graphics g (image);
    // A 12-pixel ring centred at (9, 15) spans x 3 to 15 and y 9 to 21. When on, it gets a faint
    // halo 2.5 px wider, a 7-px solid dot and an outline; when off, a dark fill and an outline.
    const auto ring = juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ 9.0f, 15.0f });

    if (on)
    {
        g.setColour (Palette::accentBlue.withAlpha (0.25f));
        g.fillEllipse (ring.expanded (2.5f));
        g.setColour (Palette::accentBlue);
        g.fillEllipse (ring.reduced (2.5f));
        g.drawEllipse (ring.reduced (0.75f), 1.5f);
    }
    else
    {
        g.setColour (Palette::wellFill);
        g.fillEllipse (ring.reduced (1.0f));
        g.setColour (buttonEdge.brighter (0.3f));
        g.drawEllipse (ring.reduced (0.75f), 1.5f);
    }

    // The caption area starts at x 18, clear of the ring's right edge at 15, and runs to the
    // image's right edge at 70.
    drawCaption (g, "MONO IN", fonts.condensedBold (12.5f), { 18.0f, 0.0f, 52.0f, 30.0f },
                 juce::Justification::centredLeft, on ? Palette::lightBlue : Palette::textMid);
    return image;
}

juce::Image padlock (bool locked)
{
    auto image = makeImage (juce::Image::ARGB, 16, 16);
    juce::Graphics g (image);
    const auto colour = locked ? Palette::accentBlue : juce::Colour (0xff7d8b95);

    // Shackle: closed, both legs in the body; open, lifted with its right leg free.
    juce::Path shackle;
    // lift moves the shackle up 2 px when it is open. Locked: the left leg rises from y 8 to 5.2,
    // the arc bends over the centre (8, 5.2) from x 4.8 to 11.2, and the right leg comes back down
    // to y 8. Open: the legs end at y 7 and 4.4, so the right one stops above the body's top at
    // 7.5.
    const float lift = locked ? 0.0f : 2.0f;
    shackle.startNewSubPath (4.8f, 8.0f - lift * 0.5f);
    shackle.lineTo (4.8f, 5.2f - lift);
    shackle.addCentredArc (8.0f, 5.2f - lift, 3.2f, 3.2f, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi);
    shackle.lineTo (11.2f, locked ? 8.0f : 5.4f - lift * 0.5f);
    g.setColour (colour);
    // Butt caps end the legs exactly at the given y. The locked legs end at y 8, inside the body,
    // and the body painted next covers their ends.
    g.strokePath (shackle, juce::PathStrokeType (1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    // The body is painted after the shackle in the same colour and spans x 2.5 to 13.5 and y 7.5
    // to 15.
    const auto body = juce::Rectangle<float> (2.5f, 7.5f, 11.0f, 7.5f);
    g.fillRoundedRectangle (body, 1.5f);

    // Keyhole.
    g.setColour (locked ? Palette::deepBlue : juce::Colour (0xff20272c));
    // A 2-px round hole centred at (8, 10.3) with a 1-px slot below it reaching y 13.
    g.fillEllipse (7.0f, 9.3f, 2.0f, 2.0f);
    g.fillRect (7.5f, 10.5f, 1.0f, 2.5f);
    return image;
}

juce::Image algoArrow (bool next, bool down)
{
    auto image = makeImage (juce::Image::ARGB, 18, 13);
    juce::Graphics g (image);
    const auto tab = juce::Rectangle<float> (0.5f, 0.5f, 17.0f, 12.0f);

    // Pressing swaps the roles of the two blues: a light fill with a dark chevron, or a dark fill
    // with an accent chevron.
    g.setColour (down ? Palette::lightBlue : Palette::deepBlue);
    g.fillRoundedRectangle (tab, 2.5f);
    g.setColour (down ? Palette::lightBlue.brighter (0.3f) : juce::Colour (0xff1e5876));
    g.drawRoundedRectangle (tab.reduced (0.5f), 2.5f, 1.0f);

    g.setColour (down ? Palette::deepBlue : Palette::accentBlue);
    // The 4 × 6 chevron box is centred at (9, 6.5), which is the tab's centre.
    g.strokePath (chevron ({ 7.0f, 3.5f, 4.0f, 6.0f }, next),
                  juce::PathStrokeType (1.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    return image;
}

juce::Image presetArrow (bool next, bool down)
{
    auto image = makeImage (juce::Image::ARGB, 25, 27);
    juce::Graphics g (image);
    const auto face = juce::Rectangle<float> (1.0f, 1.0f, 23.0f, 25.0f);

    // The pressed preset key uses a blue gradient, an orange edge and an orange arrow.
    if (down)
        drawKey (g, face, 3.0f, Palette::deepBlueHigh.brighter (0.2f), Palette::deepBlueHigh, Palette::orange);
    else
        drawKey (g, face, 3.0f, buttonTop, buttonBottom, buttonEdge);

    g.setColour (down ? Palette::orange : Palette::accentBlue);
    // A 7 × 10 triangle centred on the face centre at (12.5, 13.5).
    g.fillPath (triangle (juce::Rectangle<float> (7.0f, 10.0f).withCentre (face.getCentre()), next));
    return image;
}

juce::Image save (const ArtworkFonts& fonts, bool down)
{
    // The image is opaque, so it is first filled with the row colour, which shows around the key's
    // rounded corners.
    auto image = makeImage (juce::Image::RGB, 50, 27);
    juce::Graphics g (image);
    g.fillAll (Palette::rowFill);
    const auto face = juce::Rectangle<float> (2.0f, 1.0f, 46.0f, 25.0f);

    if (down)
        drawKey (g, face, 3.0f, Palette::lightBlue.brighter (0.15f), Palette::lightBlue, Palette::lightBlue.brighter (0.4f));
    else
        drawKey (g, face, 3.0f, buttonTop, buttonBottom, buttonEdge);

    drawSpacedCaption (g, "SAVE", fonts.bold (12.0f), 0.08f, face.translated (0.0f, 0.5f),
                       juce::Justification::centred, down ? Palette::deepBlue : Palette::accentBlue);
    return image;
}

juce::Image dice (bool down)
{
    auto image = makeImage (juce::Image::RGB, 50, 27);
    juce::Graphics g (image);
    g.fillAll (Palette::rowFill);
    const auto face = juce::Rectangle<float> (2.0f, 1.0f, 46.0f, 25.0f);

    if (down)
        drawKey (g, face, 3.0f, Palette::lightBlue.brighter (0.15f), Palette::lightBlue, Palette::lightBlue.brighter (0.4f));
    else
        drawKey (g, face, 3.0f, greyTop, greyBottom, greyEdge);

    // A die showing five, slightly shadowed.
    const auto die = juce::Rectangle<float> (17.0f, 17.0f).withCentre (face.getCentre());
    // The shadow is the die's shape shifted 1 px down and painted first, so only its lower edge
    // shows beneath the die.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (die.translated (0.0f, 1.0f), 3.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f7f9), 0.0f, die.getY(),
                                             juce::Colour (0xffc9d3da), 0.0f, die.getBottom(), false));
    g.fillRoundedRectangle (die, 3.5f);

    g.setColour (down ? Palette::deepBlue : juce::Colour (0xff1c2328));
    const float pip = 3.2f;
    const float inset = 4.6f;
    // Four corner pips 4.6 px in from the die's edges plus one at the centre make five. On the
    // 17-px die at x 16.5 to 33.5 and y 5 to 22, the corner pips centre at x 21.1 and 28.9 and at
    // y 9.6 and 17.4.
    const juce::Point<float> pips[] { { die.getX() + inset, die.getY() + inset },
                                      { die.getRight() - inset, die.getY() + inset },
                                      die.getCentre(),
                                      { die.getX() + inset, die.getBottom() - inset },
                                      { die.getRight() - inset, die.getBottom() - inset } };
    for (auto p : pips)
        g.fillEllipse (juce::Rectangle<float> (pip, pip).withCentre (p));

    return image;
}
}
