// The X/Y blend pad: its geometry at full and smallest size, the mapping from
// a drag to the two blend values (corners, margins, clamping, positions
// outside the pad and the window), the cross-hair and handle it draws, and a
// render of the pad kept in the build folder.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "MessageLoop.h"

namespace
{
using R = juce::Rectangle<int>;

// Builds a left-button event at (x, y) in the editor's own coordinates, with the editor as both
// event and originating component. The press position and time equal the current ones, and the
// final flag marks the mouse as already dragged.
juce::MouseEvent mouseAt(GenericEditor& editor, int x, int y)
{
    // The point is converted to float, so a test can only land on whole pixels; the fractional pad
    // edges at 2/3 scale fall between them.
    const auto position = juce::Point<int>(x, y).toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &editor,
             &editor,
             now,
             position,
             now,
             1,
             true };
}

// Delivers one drag event straight to the editor, with no mouseDown before it, so the cases below
// show that a drag alone moves the blend.
void dragTo(GenericEditor& editor, int x, int y) { editor.mouseDrag(mouseAt(editor, x, y)); }

// Both values go through setParam, so each test starts from a known handle position without
// touching the pad.
void setBlend(KivProcessor& p, float x, float y)
{
    setParam(p, params::potBlendXTreeName, x);
    setParam(p, params::potBlendYTreeName, y);
}

// Colour distance, channel by channel.
int distance(juce::Colour a, juce::Colour b)
{
    // Takes the largest single-channel difference and ignores alpha; for example, (255, 140, 0)
    // against (250, 142, 3) gives 5.
    return std::max({ std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                      std::abs(a.getBlue() - b.getBlue()) });
}

// All three channels must exceed 200, so orange line pixels (blue near 0) never count as white,
// and anti-aliased disc edges may fall either side.
bool isWhite(juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }

void writePng(const juce::Image& image, const juce::String& name)
{
    // The old file is deleted first because a JUCE FileOutputStream opened on an existing file
    // writes from its end, which would leave the previous PNG's bytes in front. The ASSERT only
    // returns from this helper, so the calling test carries on after a failure.
    const auto file = juce::File(QUILLMERE_RENDER_DIR).getChildFile(name);
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream(image, out);
}

struct WindowSize
{
    int width;
    int height;
};
// The smallest size is 2/3 of the full width; 775 × 2/3 = 516.67, kept as 516. Every pad measure
// scales by the same factor, for example 172 → 114.67 and 64 → 42.67.
const WindowSize fullSize { 600, 775 };
const WindowSize smallestSize { 400, 516 };
} // namespace

// The drag area is the pad grown by its margin on each side. At full size that is 172 − 64 = 108,
// 297 − 64 = 233, and 255 + 2 × 64 = 383. At 2/3 scale, 114.67 − 42.67 = 72 exactly, while 198 −
// 42.67 = 155.33 and 170 + 85.33 = 255.33 are cut down to 155 and 255.
TEST(PadGeometry, DragAreaIsThePadGrownByItsMarginTruncated)
{
    struct Case
    {
        WindowSize size;
        float padX, padY, padSide, margin;
        R dragArea;
    };
    // At 2/3 the pad's left edge falls between pixels (114.67); the drag area
    // still starts on whole pixels because the margin carries the same fraction.
    const Case cases[] = {
        { fullSize, 172.0f, 297.0f, 255.0f, 64.0f, { 108, 233, 383, 383 } },
        { smallestSize, 114.666672f, 198.0f, 170.0f, 42.6666679f, { 72, 155, 255, 255 } },
    };
    for (const auto& c : cases)
    {
        KivProcessor p;
        auto editor = openAt(p, c.size.width, c.size.height);
        EXPECT_FLOAT_EQ(inside(*editor).padX, c.padX);
        EXPECT_FLOAT_EQ(inside(*editor).padY, c.padY);
        EXPECT_FLOAT_EQ(inside(*editor).padWidth, c.padSide);
        EXPECT_FLOAT_EQ(inside(*editor).padHeight, c.padSide);
        EXPECT_FLOAT_EQ(inside(*editor).padMargin, c.margin);

        // Only a paint that draws the pad sets the drag area.
        EXPECT_TRUE(inside(*editor).dragArea.isEmpty());
        // The drag area is checked as empty just before this paint and as set just after it, so
        // the paint is what fills it in.
        render(*editor);
        EXPECT_EQ(inside(*editor).dragArea, c.dragArea) << "width " << c.size.width;
    }
}

// The pad spans 255 pixels, which gives 254 steps. X runs from 0 at the left pixel to 100 at the
// right. Y is inverted: 0 on the bottom row, which is 297 + 254 = 551 at full size, and 100 on the
// top row. For example, (300, 424) gives 128 × 100 / 254 = 50.39 and (551 − 424) × 100 / 254 = 50.
// At 2/3 scale there are 169 steps, so x = 199 gives 84.33 / 169 = 49.90.
TEST(PadDrag, MousePositionSetsBothBlendValues)
{
    struct Case
    {
        WindowSize size;
        int x, y;
        // False means the position lies outside the drag area, whose right and bottom edges (108 +
        // 383 = 491, 233 + 383 = 616) are exclusive. In that case the blend values in the row are
        // unused.
        bool moves;
        float blendX, blendY; // expected when the drag moves the handle
        const char* what;
    };
    const Case cases[] = {
        { fullSize, 300, 424, true, 50.39f, 50.0f, "near the middle: 128 x 100 / 254 on the 0.01 step" },
        { fullSize, 172, 551, true, 0.0f, 0.0f, "bottom-left pixel of the pad" },
        { fullSize, 426, 297, true, 100.0f, 100.0f, "top-right pixel of the pad" },
        { fullSize, 427, 424, true, 100.0f, 50.0f, "first column right of the pad" },
        { fullSize, 300, 296, true, 50.39f, 100.0f, "row above the pad" },
        { fullSize, 108, 300, true, 0.0f, 98.82f, "left edge of the drag area" },
        { fullSize, 107, 300, false, 0, 0, "one pixel left of the drag area" },
        { fullSize, 490, 300, true, 100.0f, 98.82f, "last column of the right margin" },
        { fullSize, 491, 300, false, 0, 0, "the drag area's right edge is outside it" },
        { fullSize, 300, 233, true, 50.39f, 100.0f, "top row of the upper margin" },
        { fullSize, 300, 615, true, 50.39f, 0.0f, "bottom row of the lower margin" },
        { fullSize, 300, 616, false, 0, 0, "the drag area's bottom edge is outside it" },
        { fullSize, -40, 424, false, 0, 0, "left of the window" },
        { fullSize, 300, 900, false, 0, 0, "below the window" },
        { fullSize, 700, -5, false, 0, 0, "beyond the window's top-right corner" },
        { smallestSize, 114, 367, true, 0.0f, 0.0f, "left of the pad's fractional edge, on its bottom row" },
        { smallestSize, 115, 367, true, 0.2f, 0.0f, "first whole pixel inside the pad" },
        { smallestSize, 284, 198, true, 100.0f, 100.0f, "last column: 100.197 clamped to 100" },
        { smallestSize, 199, 283, true, 49.9f, 49.7f, "inside, at scale 2/3" },
        { smallestSize, 72, 155, true, 0.0f, 100.0f, "top-left corner of the drag area" },
        { smallestSize, 326, 409, true, 100.0f, 0.0f, "bottom-right corner of the drag area" },
        { smallestSize, 71, 300, false, 0, 0, "left of the drag area" },
        { smallestSize, 327, 300, false, 0, 0, "right of the drag area" },
    };

    for (const auto& c : cases)
    {
        KivProcessor p;
        auto editor = openAt(p, c.size.width, c.size.height);
        // The 30/70 starting point is off every edge and corner, so a drag that wrongly moved the
        // handle to 0 or 100 would show as a change.
        setBlend(p, 30.0f, 70.0f);
        // Without this paint the drag area is still empty and no case would move.
        render(*editor);

        dragTo(*editor, c.x, c.y);
        // An ignored drag must leave exactly the values set above.
        const float wantX = c.moves ? c.blendX : 30.0f;
        const float wantY = c.moves ? c.blendY : 70.0f;
        // The read-outs move at once; the parameters follow on the next turn of the message loop.
        EXPECT_NEAR(inside(*editor).blendXSlider.getValue(), wantX, 1e-4) << c.what;
        EXPECT_NEAR(inside(*editor).blendYSlider.getValue(), wantY, 1e-4) << c.what;
        // The handle offset is measured from the pad's origin and must stay strictly below the
        // pad's side. This holds even at 2/3 scale, where the last column maps to 100.197 before
        // the clamp.
        if (c.moves)
        {
            // The handle stays on the pad, never on its far edge or beyond it.
            EXPECT_GE(inside(*editor).handleX, 0.0f) << c.what;
            EXPECT_LT(inside(*editor).handleX, inside(*editor).padWidth) << c.what;
            EXPECT_GE(inside(*editor).handleY, 0.0f) << c.what;
            EXPECT_LT(inside(*editor).handleY, inside(*editor).padHeight) << c.what;
        }
        // The sliders were checked before this call and the parameters after it; the parameters
        // only catch up once queued messages run.
        runMessageLoop();
        EXPECT_NEAR(paramValue(p, params::potBlendXTreeName), wantX, 1e-4) << c.what;
        EXPECT_NEAR(paramValue(p, params::potBlendYTreeName), wantY, 1e-4) << c.what;
    }
}

// Every pixel from 60 outside the window on each side is dragged in turn, roughly 640,000 drags at
// full size. ASSERT stops at the first bad pixel rather than flooding the output.
TEST(PadDrag, NoPositionLeavesTheBlendRangeAndMarginsStickToTheEdges)
{
    for (const auto& size : { fullSize, smallestSize })
    {
        KivProcessor p;
        auto editor = openAt(p, size.width, size.height);
        render(*editor);
        auto& e = *editor;
        const auto area = inside(e).dragArea;

        for (int y = -60; y < size.height + 60; ++y)
            for (int x = -60; x < size.width + 60; ++x)
            {
                // The values are read before each drag, so a position outside the drag area can be
                // shown to change nothing, whatever the earlier drags left.
                const double beforeX = inside(e).blendXSlider.getValue();
                const double beforeY = inside(e).blendYSlider.getValue();
                dragTo(e, x, y);
                const double bx = inside(e).blendXSlider.getValue();
                const double by = inside(e).blendYSlider.getValue();
                ASSERT_GE(bx, 0.0) << x << "," << y;
                ASSERT_LE(bx, 100.0) << x << "," << y;
                ASSERT_GE(by, 0.0) << x << "," << y;
                ASSERT_LE(by, 100.0) << x << "," << y;

                if (!area.contains(x, y))
                {
                    ASSERT_EQ(bx, beforeX) << x << "," << y;
                    ASSERT_EQ(by, beforeY) << x << "," << y;
                    continue;
                }
                // The handle stays on the pad. Where its far edge falls between
                // pixels it may lie a fraction past the last whole step, whose value
                // the read-out clamps to 100.
                ASSERT_GE(inside(e).handleX, 0.0f) << x << "," << y;
                ASSERT_LT(inside(e).handleX, inside(e).padWidth) << x << "," << y;
                ASSERT_GE(inside(e).handleY, 0.0f) << x << "," << y;
                ASSERT_LT(inside(e).handleY, inside(e).padHeight) << x << "," << y;
                const auto fx = static_cast<float>(x);
                const auto fy = static_cast<float>(y);
                // Margin pixels pin to the edge values: left of the pad X is 0, right of it X is
                // 100, above it Y is 100, below it Y is 0. For example, (108, 300) gives X = 0.
                if (fx < inside(e).padX)
                    ASSERT_EQ(bx, 0.0) << x << "," << y;
                if (fx >= inside(e).padX + inside(e).padWidth)
                    ASSERT_EQ(bx, 100.0) << x << "," << y;
                if (fy < inside(e).padY)
                    ASSERT_EQ(by, 100.0) << x << "," << y;
                if (fy >= inside(e).padY + inside(e).padHeight)
                    ASSERT_EQ(by, 0.0) << x << "," << y;
            }

        // After the last drag the parameters have caught up with the sliders, and they must also
        // be within 0 to 100.
        runMessageLoop();
        for (const auto* id : { &params::potBlendXTreeName, &params::potBlendYTreeName })
        {
            EXPECT_GE(paramValue(p, *id), 0.0f);
            EXPECT_LE(paramValue(p, *id), 100.0f);
        }
    }
}

// Opened bypassed, the first paint does not draw the pad, so the drag area stays empty and the
// drag is ignored.
TEST(PadDrag, NothingMovesBeforeThePadIsDrawnOrOnAPressAlone)
{
    KivProcessor p;
    auto editor = openEditor(p);
    setBlend(p, 30.0f, 70.0f);

    // A window that has not drawn its pad yet, for example one opened bypassed.
    setParam(p, params::boolBypassTreeName, 1.0f);
    render(*editor);
    dragTo(*editor, 300, 424);
    EXPECT_EQ(inside(*editor).blendXSlider.getValue(), 30.0);

    setParam(p, params::boolBypassTreeName, 0.0f);
    render(*editor);
    // By now the pad has been drawn and the drag area is set, so only the missing drag keeps the
    // press and release from moving anything.
    editor->mouseDown(mouseAt(*editor, 300, 424));
    editor->mouseUp(mouseAt(*editor, 300, 424));
    runMessageLoop();
    EXPECT_EQ(paramValue(p, params::potBlendXTreeName), 30.0f);
    EXPECT_EQ(paramValue(p, params::potBlendYTreeName), 70.0f);
}

TEST(PadDrag, WhileBypassedThePadIsHiddenButStillDrags)
{
    KivProcessor p;
    auto editor = openEditor(p);
    setBlend(p, 25.0f, 75.0f);
    render(*editor); // draws the pad once: the drag area is known from then on

    // The synchronous notification applies the bypass before the next paint.
    inside(*editor).bypassToggle.setToggleState(true, juce::sendNotificationSync);
    const auto image = render(*editor);
    const auto& dimmed = inside(*editor).backgroundBypassedImage;
    // Where the cross-hair and handle would be, only the dimmed skin shows.
    const juce::Point<int> spots[] = { { 235, 360 }, { 235, 320 }, { 200, 360 }, { 400, 360 } };
    for (auto s : spots)
        EXPECT_EQ(image.getPixelAt(s.x, s.y), dimmed.getPixelAt(s.x, s.y)) << s.x << "," << s.y;
    // The area kept from the earlier unbypassed paint still accepts drags, as the next step shows.
    EXPECT_EQ(inside(*editor).dragArea, R(108, 233, 383, 383));

    // This is the pad's bottom-left pixel, which maps to 0 for both values.
    dragTo(*editor, 172, 551);
    runMessageLoop();
    EXPECT_EQ(paramValue(p, params::potBlendXTreeName), 0.0f);
    EXPECT_EQ(paramValue(p, params::potBlendYTreeName), 0.0f);
}

TEST(PadPaint, CrossHairAndHandleSitOnTheBlendPoint)
{
    KivProcessor p;
    auto editor = openEditor(p);
    auto& e = *editor;
    setBlend(p, 25.0f, 75.0f);
    const auto image = render(e);

    // X 25 lies a quarter of the way along the 254 pixel steps, Y 75 three quarters up.
    EXPECT_FLOAT_EQ(inside(e).handleX, 63.5f);
    EXPECT_FLOAT_EQ(inside(e).handleY, 190.5f);
    // The vertical line sits at 172 + 63.5 = 235.5 and runs the full pad height, 297 to 552. The
    // horizontal line sits at 297 + 254 − 190.5 = 360.5.
    EXPECT_EQ(inside(e).verticalLine, juce::Line<float>(235.5f, 297.0f, 235.5f, 552.0f));
    EXPECT_EQ(inside(e).horizontalLine, juce::Line<float>(172.0f, 360.5f, 427.0f, 360.5f));

    const auto orange = juce::Colours::darkorange;
    const juce::Point<int> onLines[] = { { 235, 300 }, { 235, 540 }, { 175, 360 }, { 420, 360 } };
    for (auto s : onLines)
        EXPECT_LE(distance(image.getPixelAt(s.x, s.y), orange), 2) << s.x << "," << s.y;

    // The handle: an 11-pixel white disc centred half a pixel up-left of the crossing.
    for (auto s : { juce::Point<int>(235, 360), juce::Point<int>(231, 360), juce::Point<int>(235, 356) })
        EXPECT_TRUE(isWhite(image.getPixelAt(s.x, s.y))) << s.x << "," << s.y;
    // x = 242 lies seven pixels right of the disc's centre column, past its radius of 5.5.
    EXPECT_FALSE(isWhite(image.getPixelAt(242, 360)));

    // Away from both lines the skin is untouched.
    for (auto s : { juce::Point<int>(200, 320), juce::Point<int>(400, 500) })
        EXPECT_EQ(image.getPixelAt(s.x, s.y), inside(e).backgroundImage.getPixelAt(s.x, s.y)) << s.x << "," << s.y;
}

TEST(PadPaint, TypingIntoTheReadOutMovesTheCrossHair)
{
    KivProcessor p;
    auto editor = openEditor(p);
    auto& e = *editor;

    juce::Label* box = nullptr;
    // The last Label child found is taken as the slider's text box.
    for (auto* child : inside(e).blendXSlider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            box = label;
    ASSERT_NE(box, nullptr);
    box->showEditor();
    auto* typing = box->getCurrentTextEditor();
    ASSERT_NE(typing, nullptr);
    typing->setText("25", false);
    // Passing false commits the typed text instead of discarding it. The parameter is checked
    // right after, with no message-loop turn in between.
    box->hideEditor(false);

    EXPECT_EQ(paramValue(p, params::potBlendXTreeName), 25.0f);
    render(e);
    // The line is placed on the 254-step scale (padWidth − 1), not on the full side.
    EXPECT_FLOAT_EQ(inside(e).verticalLine.getStartX(), inside(e).padX + 0.25f * (inside(e).padWidth - 1.0f));
}

TEST(PadPaint, HandleAndLinesKeepTheirPixelSizeAtEveryScale)
{
    for (const auto& size : { fullSize, smallestSize })
    {
        KivProcessor p;
        auto editor = openAt(p, size.width, size.height);
        auto& e = *editor;
        setBlend(p, 25.0f, 75.0f);
        const auto image = render(e);
        // The skin is rescaled to the window size so that at 2/3 scale it can be compared pixel
        // for pixel with the render.
        const auto skin =
            inside(e).backgroundImage.rescaled(size.width, size.height, juce::Graphics::highResamplingQuality);

        const float crossX = inside(e).verticalLine.getStartX();
        const float crossY = inside(e).horizontalLine.getStartY();
        // The disc's centre is half a pixel up-left of the crossing; for example, 235.5 − 0.5
        // rounds to 235.
        const int centreX = juce::roundToInt(crossX - 0.5f);
        const int centreY = juce::roundToInt(crossY - 0.5f);

        // Across the disc's middle row and column, about 11 white pixels each way.
        int across = 0, down = 0;
        for (int d = -12; d <= 12; ++d)
        {
            across += isWhite(image.getPixelAt(centreX + d, centreY)) ? 1 : 0;
            down += isWhite(image.getPixelAt(centreX, centreY + d)) ? 1 : 0;
        }
        EXPECT_GE(across, 10) << "width " << size.width;
        EXPECT_LE(across, 12) << "width " << size.width;
        EXPECT_GE(down, 10) << "width " << size.width;
        EXPECT_LE(down, 12) << "width " << size.width;

        // A line one pixel thick touches at most two pixels across, with one pixel's worth of ink.
        const int row = juce::roundToInt(inside(e).padY) + 10;
        int touched = 0;
        float ink = 0.0f;
        for (int x = centreX - 6; x <= centreX + 6; ++x)
        {
            // A pixel counts as touched when it differs from the skin by more than 8. Its ink is
            // that difference as a fraction of full orange over the same skin pixel, so a line
            // split evenly over two pixels sums to 0.5 + 0.5 = 1.
            const int d = distance(image.getPixelAt(x, row), skin.getPixelAt(x, row));
            touched += d > 8 ? 1 : 0;
            const auto orange = juce::Colours::darkorange;
            // The floor of 1 avoids a division by zero where the skin is already orange.
            const int full = std::max(1, distance(orange, skin.getPixelAt(x, row)));
            ink += static_cast<float>(d) / static_cast<float>(full);
        }
        EXPECT_GE(touched, 1) << "width " << size.width;
        EXPECT_LE(touched, 2) << "width " << size.width;
        EXPECT_NEAR(ink, 1.0f, 0.25f) << "width " << size.width;
    }
}

TEST(PadRender, PadWithTheHandleOffCentreIsRenderedIntoTheBuildFolder)
{
    for (const auto& size : { fullSize, smallestSize })
    {
        KivProcessor p;
        auto editor = openAt(p, size.width, size.height);
        render(*editor);
        // Where a user would put it: dragged up and to the left of the middle.
        const int x = juce::roundToInt(inside(*editor).padX + 0.25f * inside(*editor).padWidth);
        const int y = juce::roundToInt(inside(*editor).padY + 0.2f * inside(*editor).padHeight);
        dragTo(*editor, x, y);
        runMessageLoop();
        EXPECT_LT(paramValue(p, params::potBlendXTreeName), 30.0f);
        EXPECT_GT(paramValue(p, params::potBlendYTreeName), 75.0f);

        const auto image = render(*editor);
        const auto name = "pad-off-centre-" + juce::String(size.width) + "x" + juce::String(size.height);
        // One image holds only the drag area and the other the whole window; both names carry the
        // size.
        writePng(image.getClippedImage(inside(*editor).dragArea), name + ".png");
        writePng(image, "editor-" + name + ".png");
    }
}
