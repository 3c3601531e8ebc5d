// The editor window: layout at full and smallest size, resizing, the knobs,
// toggles and changed marker, and renders kept in the build folder.
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace
{
using R = juce::Rectangle<int>;

// A control of the window and its name, by member.
#define CONTROL(member) #member, [](GenericEditor& e) -> juce::Component& { return inside(e).member; }

// One control's expected bounds at both tested window sizes.
struct Placed
{
    const char* name;
    // Looks the control up in whichever editor a test opens, since each test builds a fresh one.
    // The CONTROL macro supplies both the name and this lambda.
    std::function<juce::Component&(GenericEditor&)> control;
    R full;  // at 600 x 775
    R small; // at 400 x 516
};

// Bounds at 2/3 worked out by hand: each design number times 2/3, halves away from zero.
const std::vector<Placed>& layoutTable()
{
    // Built on first call and shared. Each small figure is the full one times 2/3, rounded. For
    // example, bypassToggle gives 23 to 15.33 → 15 and 79 to 52.67 → 53. versionLabel gives 499 to
    // 332.67 → 333.
    static const std::vector<Placed> table = {
        { CONTROL(bypassToggle), { 23, 10, 79, 30 }, { 15, 7, 53, 20 } },
        { CONTROL(versionLabel), { 499, 50, 80, 20 }, { 333, 33, 53, 13 } },
        { CONTROL(mixSlider), { 29, 79, 142, 183 }, { 19, 53, 95, 122 } },
        { CONTROL(dkSlider), { 217, 67, 166, 196 }, { 145, 45, 111, 131 } },
        { CONTROL(srrSlider), { 429, 79, 142, 183 }, { 286, 53, 95, 122 } },
        { CONTROL(mixLockToggle), { 64, 228, 16, 16 }, { 43, 152, 11, 11 } },
        { CONTROL(algoCombos[0]), { 25, 284, 125, 25 }, { 17, 189, 83, 17 } },
        { CONTROL(algoCombos[1]), { 450, 284, 125, 25 }, { 300, 189, 83, 17 } },
        { CONTROL(algoCombos[2]), { 450, 540, 125, 25 }, { 300, 360, 83, 17 } },
        { CONTROL(algoCombos[3]), { 25, 540, 125, 25 }, { 17, 360, 83, 17 } },
        { CONTROL(algoPrevButtons[0]), { 25, 314, 18, 13 }, { 17, 209, 12, 9 } },
        { CONTROL(algoNextButtons[0]), { 43, 314, 18, 13 }, { 29, 209, 12, 9 } },
        { CONTROL(algoPrevButtons[1]), { 539, 314, 18, 13 }, { 359, 209, 12, 9 } },
        { CONTROL(algoNextButtons[1]), { 557, 314, 18, 13 }, { 371, 209, 12, 9 } },
        { CONTROL(algoPrevButtons[2]), { 539, 522, 18, 13 }, { 359, 348, 12, 9 } },
        { CONTROL(algoNextButtons[2]), { 557, 522, 18, 13 }, { 371, 348, 12, 9 } },
        { CONTROL(algoPrevButtons[3]), { 25, 522, 18, 13 }, { 17, 348, 12, 9 } },
        { CONTROL(algoNextButtons[3]), { 43, 522, 18, 13 }, { 29, 348, 12, 9 } },
        { CONTROL(blendXSlider), { 70, 412, 60, 25 }, { 47, 275, 40, 17 } },
        { CONTROL(blendYSlider), { 470, 412, 60, 25 }, { 313, 275, 40, 17 } },
        { CONTROL(hpfSlider), { 40, 596, 120, 150 }, { 27, 397, 80, 100 } },
        { CONTROL(volSlider), { 240, 596, 120, 150 }, { 160, 397, 80, 100 } },
        { CONTROL(lpfSlider), { 440, 596, 120, 150 }, { 293, 397, 80, 100 } },
        // The marker's side is twice a rounded 20, not a rounded 40: 26 at 2/3, not 27.
        { CONTROL(changedMarker), { 25, 745, 40, 40 }, { 17, 497, 26, 26 } },
        { CONTROL(presetPrevButton), { 50, 748, 25, 27 }, { 33, 499, 17, 18 } },
        { CONTROL(presetNextButton), { 75, 748, 25, 27 }, { 50, 499, 17, 18 } },
        { CONTROL(presetCombo), { 150, 749, 300, 25 }, { 100, 499, 200, 17 } },
        { CONTROL(saveButton), { 450, 748, 50, 27 }, { 300, 499, 33, 18 } },
        { CONTROL(diceButton), { 500, 748, 50, 27 }, { 333, 499, 33, 18 } },
    };
    return table;
}

struct WindowSize
{
    int width;
    int height;
    bool full;
};
// full selects which column of layoutTable and which expected values a test compares against.
const WindowSize windowSizes[] = { { 600, 775, true }, { 400, 516, false } };

// The six rotary knobs only; the blend read-outs are sliders too but are left out.
std::vector<juce::Slider*> knobsOf(GenericEditor& e)
{
    auto in = inside(e);
    return { &in.mixSlider, &in.dkSlider, &in.srrSlider, &in.hpfSlider, &in.volSlider, &in.lpfSlider };
}

juce::File renderFile(const juce::String& name)
{
    // Renders go into the folder named by QUILLMERE_RENDER_DIR, so they sit in the build output
    // rather than the sources.
    return juce::File(QUILLMERE_RENDER_DIR).getChildFile(name);
}

void writePng(const juce::Image& image, const juce::File& file)
{
    // juce::FileOutputStream appends to an existing file, so the old file is deleted first to
    // avoid a PNG with stale bytes after it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    // ASSERT_TRUE in a void helper returns from writePng only. The test goes on, with the failure
    // recorded.
    ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream(image, out);
}
} // namespace

// A fresh processor per size, because openAt stores the size on the processor the window opens
// from.
TEST(EditorLayout, EveryControlSitsAtItsScaledDesignBounds)
{
    for (const auto& size : windowSizes)
    {
        KivProcessor p;
        auto editor = openAt(p, size.width, size.height);
        ASSERT_EQ(editor->getWidth(), size.width);
        for (const auto& placed : layoutTable())
            EXPECT_EQ(placed.control(*editor).getBounds(), size.full ? placed.full : placed.small)
                << placed.name << " at width " << size.width;
    }
}

TEST(EditorLayout, HalvesRoundAwayFromZero)
{
    // At width 450 the scale is exactly 3/4, so 10 x 3/4 and 30 x 3/4 land on halves.
    KivProcessor p;
    // 581 is 775 x 3/4 = 581.25 rounded down. The expected figures come from the same rule: 79 x
    // 3/4 = 59.25 → 59, and 25 x 3/4 = 18.75 → 19.
    auto editor = openAt(p, 450, 581);
    EXPECT_EQ(inside(*editor).bypassToggle.getBounds(), R(17, 8, 59, 23));
    EXPECT_EQ(inside(*editor).blendXSlider.getBounds(), R(53, 309, 45, 19));
}

TEST(EditorLayout, TextBoxesMarkerAndVersionFontFollowTheScale)
{
    struct Expected
    {
        int boxWidth;
        int boxHeight;
        float versionFont;
    };
    // At 2/3 scale: 60 → 40, 20 → 13.33 → 13 and 15 → 10.
    const Expected expected[] = { { 60, 20, 15.0f }, { 40, 13, 10.0f } };

    for (size_t i = 0; i < 2; ++i)
    {
        KivProcessor p;
        auto editor = openAt(p, windowSizes[i].width, windowSizes[i].height);
        const auto& e = expected[i];
        EXPECT_EQ(inside(*editor).textBoxWidth, e.boxWidth);
        EXPECT_EQ(inside(*editor).textBoxHeight, e.boxHeight);
        for (auto* knob : knobsOf(*editor))
        {
            EXPECT_EQ(knob->getTextBoxWidth(), e.boxWidth);
            EXPECT_EQ(knob->getTextBoxHeight(), e.boxHeight);
            EXPECT_EQ(knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
            EXPECT_TRUE(knob->isTextBoxEditable());
        }
        EXPECT_FLOAT_EQ(inside(*editor).versionLabel.getFont().getHeight(), e.versionFont);
        // The read-outs keep their 60 x 20 box; as bars, the text fills them at any size.
        EXPECT_EQ(inside(*editor).blendXSlider.getTextBoxWidth(), 60);
        EXPECT_EQ(inside(*editor).blendYSlider.getTextBoxHeight(), 20);
    }
}

TEST(EditorLayout, PadGeometryFollowsTheScale)
{
    KivProcessor p;
    auto editor = openAt(p, 400, 516);
    const float s = 400.0f / 600.0f;
    EXPECT_FLOAT_EQ(inside(*editor).scale, s);
    // The pad figures stay unrounded floats, so they are compared as design numbers times the
    // scale.
    EXPECT_FLOAT_EQ(inside(*editor).padX, 172.0f * s);
    EXPECT_FLOAT_EQ(inside(*editor).padY, 297.0f * s);
    EXPECT_FLOAT_EQ(inside(*editor).padWidth, 255.0f * s);
    EXPECT_FLOAT_EQ(inside(*editor).padHeight, 255.0f * s);
    EXPECT_FLOAT_EQ(inside(*editor).padMargin, 64.0f * s);
}

TEST(EditorLayout, MonoInToggleOnlyInTheStandaloneProgram)
{
    {
        KivProcessor p;
        auto editor = openEditor(p);
        // Outside the standalone program the toggle has empty bounds. A hit test at (130, 25),
        // inside its standalone spot, must not find it.
        EXPECT_TRUE(inside(*editor).monoInToggle.getBounds().isEmpty());
        EXPECT_NE(editor->getComponentAt(130, 25), &inside(*editor).monoInToggle);
    }

    // The windows below are opened while standalone is alive, which is what makes the toggle
    // appear.
    ScopedStandalone standalone;
    for (const auto& size : windowSizes)
    {
        KivProcessor p;
        auto editor = openAt(p, size.width, size.height);
        EXPECT_EQ(inside(*editor).monoInToggle.getBounds(), size.full ? R(102, 10, 70, 30) : R(68, 7, 47, 20));
    }
}

TEST(EditorLayout, ControlsUseTheirOwnLookAndFeels)
{
    KivProcessor p;
    auto editor = openEditor(p);
    auto& e = *editor;
    // Each component paired with the look-and-feel it must report. The editor itself is included.
    const std::pair<juce::Component*, juce::LookAndFeel*> cases[] = {
        { &e, &inside(e).kivLookAndFeel },
        { &inside(e).bypassToggle, &inside(e).kivLookAndFeel },
        { &inside(e).monoInToggle, &inside(e).monoLookAndFeel },
        { &inside(e).mixLockToggle, &inside(e).presetLookAndFeel },
        { &inside(e).presetCombo, &inside(e).presetLookAndFeel },
        { &inside(e).algoCombos[2], &inside(e).kivLookAndFeel },
        { &inside(e).versionLabel, &inside(e).kivLookAndFeel },
        { &inside(e).diceButton, &inside(e).kivLookAndFeel },
        { &inside(e).mixSlider, &inside(e).sliderLookAndFeelM },
        { &inside(e).srrSlider, &inside(e).sliderLookAndFeelM },
        { &inside(e).dkSlider, &inside(e).sliderLookAndFeelL },
        { &inside(e).hpfSlider, &inside(e).sliderLookAndFeelS },
        { &inside(e).volSlider, &inside(e).sliderLookAndFeelS },
        { &inside(e).lpfSlider, &inside(e).sliderLookAndFeelS },
        { &inside(e).blendXSlider, &inside(e).invisibleSliderLookAndFeel },
        { &inside(e).blendYSlider, &inside(e).invisibleSliderLookAndFeel },
    };
    for (const auto& [component, lookAndFeel] : cases)
        EXPECT_EQ(&component->getLookAndFeel(), lookAndFeel);
}

TEST(EditorWindow, ResizingStaysWithinTheLimitsAndKeepsTheSkinsShape)
{
    KivProcessor p;
    auto editor = openEditor(p);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 400);
    EXPECT_EQ(constrainer->getMinimumHeight(), 516);
    EXPECT_EQ(constrainer->getMaximumWidth(), 600);
    EXPECT_EQ(constrainer->getMaximumHeight(), 775);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 600.0 / 775.0);
    EXPECT_TRUE(editor->isResizable());

    // Too small, too large, square, and full height at a narrow width. Each must come out inside
    // the limits and on the skin's shape.
    const R requests[] = { { 0, 0, 300, 300 }, { 0, 0, 1000, 1000 }, { 0, 0, 500, 500 }, { 0, 0, 450, 775 } };
    for (const auto& request : requests)
    {
        editor->setBoundsConstrained(request);
        const int w = editor->getWidth();
        const int h = editor->getHeight();
        EXPECT_GE(w, 400);
        EXPECT_LE(w, 600);
        EXPECT_GE(h, 516);
        EXPECT_LE(h, 775);
        // Within one pixel because heights are whole numbers. For example, width 500 needs 645.83.
        EXPECT_NEAR(static_cast<double>(h), w * 775.0 / 600.0, 1.0) << w << " x " << h;
        // Every size shown is recorded for the next window.
        EXPECT_EQ(p.editorWidth, w);
        EXPECT_EQ(p.editorHeight, h);
    }
    // A final oversize request clamps exactly to 600 x 775.
    editor->setBoundsConstrained({ 0, 0, 1000, 1000 });
    EXPECT_EQ(editor->getBounds().getWidth(), 600);
    EXPECT_EQ(editor->getBounds().getHeight(), 775);
}

TEST(EditorWindow, StoredSizeBeyondTheLimitsOpensClamped)
{
    KivProcessor p;
    // 700 x 900 is beyond the maximum. The window opens clamped, and the processor keeps the
    // clamped size.
    auto editor = openAt(p, 700, 900);
    EXPECT_EQ(editor->getWidth(), 600);
    EXPECT_EQ(editor->getHeight(), 775);
    EXPECT_FLOAT_EQ(inside(*editor).scale, 1.0f);
    EXPECT_EQ(inside(*editor).textBoxWidth, 60);
    EXPECT_EQ(inside(*editor).dkSlider.getBounds(), R(217, 67, 166, 196));
    EXPECT_EQ(p.editorWidth, 600);
    EXPECT_EQ(p.editorHeight, 775);
}

TEST(EditorWindow, ReopensAtTheLastSizeShown)
{
    KivProcessor p;
    // The temporary window is destroyed at the end of this statement, before the next one opens.
    EXPECT_EQ(openEditor(p)->getWidth(), 600); // a new processor opens at full size

    {
        auto editor = openEditor(p);
        editor->setBoundsConstrained({ 0, 0, 500, 646 });
        ASSERT_EQ(editor->getWidth(), 500);
    }

    auto reopened = openEditor(p);
    EXPECT_EQ(reopened->getWidth(), 500);
    EXPECT_EQ(reopened->getHeight(), 646);
    EXPECT_FLOAT_EQ(inside(*reopened).scale, 500.0f / 600.0f);
    // 5/6 scale: 217 → 180.83 → 181, 67 → 55.83 → 56, 166 → 138.33 → 138, 196 → 163.33 → 163.
    EXPECT_EQ(inside(*reopened).dkSlider.getBounds(), R(181, 56, 138, 163));
}

TEST(EditorWindow, ARestoredSizeIsTakenAsADragWouldTakeIt)
{
    struct Case
    {
        const char* sizeX;
        const char* sizeY;
        int width;
        int height;
    };
    // Out-of-range values clamp to 600 wide. Zero, negative or unreadable values fall to 400 wide.
    // The height follows the shape: 400 x 775 / 600 = 516.67 → 517, and 550 gives 710.4 → 710. A
    // stored 400 x 516 is kept, being within a pixel.
    const Case cases[] = {
        { "100000", "100000", 600, 775 }, { "5000", "5000", 600, 775 }, { "100000", "5", 600, 775 },
        { "5", "100000", 600, 775 },      { "0", "0", 400, 517 },        { "-1", "-1", 400, 517 },
        { "wide", "", 400, 517 },         { "500", "500", 500, 646 },    { "550", "700", 550, 710 },
        // Sizes in the limits and the shape (to within a pixel of height) come back exactly.
        { "480", "620", 480, 620 },       { "465", "600", 465, 600 },    { "400", "517", 400, 517 },
        { "400", "516", 400, 516 },       { "600", "775", 600, 775 },
    };
    // Packs a minimal state holding only a preset element with the size attributes into the binary
    // form that setStateInformation reads.
    const auto stateWithSize = [](const Case& c) {
        juce::XmlElement root("QuillmereIdentifier2");
        auto* preset = root.createNewChildElement("preset");
        preset->setAttribute("sizeX", c.sizeX);
        preset->setAttribute("sizeY", c.sizeY);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(root, block);
        return block;
    };

    for (const auto& c : cases)
    {
        const auto what = juce::String(c.sizeX) + " x " + c.sizeY;
        const auto state = stateWithSize(c);

        // Restored while the window is open: it resizes and keeps its place.
        {
            KivProcessor p;
            // createEditorIfNeeded makes the processor's active editor, which is how a restored
            // state can reach an open window. The unique_ptr deletes it at the end of the block.
            std::unique_ptr<juce::AudioProcessorEditor> editor(p.createEditorIfNeeded()); // the processor's active one
            // An off-origin position, so the check shows that restoring resizes without moving the
            // window.
            editor->setTopLeftPosition(7, 9);
            p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            EXPECT_EQ(editor->getBounds(), R(7, 9, c.width, c.height)) << what;
            EXPECT_EQ(p.editorWidth, c.width) << what;
            EXPECT_EQ(p.editorHeight, c.height) << what;
        }
        // Restored first, the window opened later.
        {
            KivProcessor p;
            p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
            auto editor = openEditor(p);
            EXPECT_EQ(editor->getWidth(), c.width) << what << ", opened later";
            EXPECT_EQ(editor->getHeight(), c.height) << what << ", opened later";
            EXPECT_EQ(p.editorWidth, c.width) << what << ", opened later";
            EXPECT_EQ(p.editorHeight, c.height) << what << ", opened later";
            EXPECT_FLOAT_EQ(inside(*editor).scale, static_cast<float>(c.width) / 600.0f) << what;
        }
    }
}

TEST(EditorKnobs, EachKnobIsARotaryBoundToItsParameter)
{
    KivProcessor p;
    auto editor = openEditor(p);
    auto& e = *editor;
    auto in = inside(e);
    struct Case
    {
        juce::Slider* knob;
        const juce::String& id;
        float value; // in the parameter's own units
    };
    const Case cases[] = {
        { &in.mixSlider, params::potMixTreeName, 25.0f },  { &in.dkSlider, params::potDkTreeName, 80.0f },
        { &in.srrSlider, params::potSrrTreeName, 10.0f },  { &in.hpfSlider, params::potHpfTreeName, 440.0f },
        { &in.volSlider, params::potVolTreeName, 2.0f },   { &in.lpfSlider, params::potLpfTreeName, 5000.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag) << c.id;
        const auto range = p.valueTreeState.getParameterRange(c.id);
        EXPECT_DOUBLE_EQ(c.knob->getMinimum(), range.start) << c.id;
        EXPECT_DOUBLE_EQ(c.knob->getMaximum(), range.end) << c.id;

        // The parameter moves the knob, and turning the knob moves the parameter.
        setParam(p, c.id, c.value);
        // Compared within a relative 1e-4, since the value passes through normalised conversion on
        // its way to the knob.
        EXPECT_NEAR(c.knob->getValue(), c.value, c.value * 1e-4) << c.id;
        // The synchronous notification makes the attachment update the parameter before the next
        // line reads it.
        c.knob->setValue(range.start, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(paramValue(p, c.id), range.start) << c.id;
    }
}

namespace
{
// Every value box of the window, with the values a text gives that holds no
// number and the ends of its range.
// A knob or read-out of the window, by member.
#define KNOB(member) [](GenericEditorTestAccess e) -> juce::Slider& { return e.member; }

// noNumber is the value a text holding no number must leave. bottom and top are the range ends
// that infinities map to.
struct ValueBox
{
    const char* name;
    // A plain function pointer, which KNOB's capture-free lambda converts to.
    juce::Slider& (*slider)(GenericEditorTestAccess);
    const juce::String& id;
    float noNumber;
    float bottom;
    float top;
};
const ValueBox valueBoxes[] = {
    { "DECAY", KNOB(dkSlider), params::potDkTreeName, 0.0f, 0.0f, 100.0f },
    { "X-MIX", KNOB(mixSlider), params::potMixTreeName, 0.0f, 0.0f, 100.0f },
    { "WARP", KNOB(srrSlider), params::potSrrTreeName, 0.0f, 0.0f, 100.0f },
    { "X", KNOB(blendXSlider), params::potBlendXTreeName, 0.0f, 0.0f, 100.0f },
    { "Y", KNOB(blendYSlider), params::potBlendYTreeName, 0.0f, 0.0f, 100.0f },
    { "LEVEL", KNOB(volSlider), params::potVolTreeName, 1.0f, 0.25f, 4.0f },
    { "LPF", KNOB(lpfSlider), params::potLpfTreeName, 20.0f, 20.0f, 20000.0f },
    { "HPF", KNOB(hpfSlider), params::potHpfTreeName, 20.0f, 20.0f, 20000.0f },
};

// Passes 0.37 of the normalised range through the parameter's conversions and back. The result is
// a value the parameter already holds as-is, so exact comparisons after setParam are not thrown
// off by rounding.
float midValue(KivProcessor& p, const juce::String& id)
{
    auto* param = p.valueTreeState.getParameter(id);
    return param->convertFrom0to1(param->convertTo0to1(param->convertFrom0to1(0.37f)));
}
} // namespace

TEST(EditorKnobs, TypedTextsWithoutAFiniteNumberLeaveEveryValueFinite)
{
    // A NaN reading is no number; infinities are the ends of the range. A NaN
    // knob would keep the message thread busy for good.
    KivProcessor p;
    auto editor = openEditor(p);
    for (const auto& box : valueBoxes)
    {
        // Four spellings of NaN expect noNumber. inf and 1e999, which is too large for a double,
        // expect the top. -inf expects the bottom.
        const struct { const char* text; float value; } typed[] = {
            { "nan", box.noNumber }, { "NaN", box.noNumber }, { "-nan", box.noNumber }, { " nan", box.noNumber },
            { "inf", box.top }, { "1e999", box.top }, { "-inf", box.bottom },
        };
        auto& knob = box.slider(inside(*editor));
        for (const auto& t : typed)
        {
            // Each text starts from the same mid value, not from the previous text's result, so a
            // text that changes nothing cannot pass by accident.
            setParam(p, box.id, midValue(p, box.id));
            ASSERT_TRUE(typeIntoValueBox(knob, t.text)) << box.name;
            // Exact equality: the ends and the no-number value are exact floats.
            EXPECT_EQ(paramValue(p, box.id), t.value) << box.name << " \"" << t.text << "\"";
            EXPECT_EQ(static_cast<float>(knob.getValue()), t.value) << box.name << " \"" << t.text << "\"";
        }
    }
}

TEST(EditorKnobs, AHostsNanLeavesEveryKnobAtItsValue)
{
    KivProcessor p;
    auto editor = openEditor(p);
    for (const auto& box : valueBoxes)
    {
        const float value = midValue(p, box.id);
        setParam(p, box.id, value);
        // On the message thread the knob hears of the call at once.
        p.valueTreeState.getParameter(box.id)->setValueNotifyingHost(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(paramValue(p, box.id), value) << box.name;
        EXPECT_EQ(static_cast<float>((box.slider(inside(*editor))).getValue()), value) << box.name;
    }
}

TEST(EditorKnobs, DecayKnobDrawsTheFrameOfItsParameter)
{
    struct Case
    {
        float decay;
        int frame;
    };
    // The 0.1 case pins where the first small step lands: it already draws frame 1, not frame 0.
    const Case cases[] = { { 0.0f, 0 }, { 0.1f, 1 }, { 50.0f, 50 }, { 100.0f, 100 } };

    KivProcessor p;
    auto editor = openEditor(p);
    // The 166 side matches the decay knob's width. With 101 frames, red level i identifies frame
    // i.
    LookAndFeelTestAccess::filmStrip(inside(*editor).sliderLookAndFeelL) = numberedStrip(166);
    for (const auto& c : cases)
    {
        setParam(p, params::potDkTreeName, c.decay);
        // (83, 83) is the centre of the 166-pixel frame, well inside the knob's drawn square.
        EXPECT_EQ(frameAt(render(inside(*editor).dkSlider), 83, 83), c.frame) << "decay " << c.decay;
    }
}

TEST(EditorToggles, BypassAndMixLockFollowTheirParameters)
{
    KivProcessor p;
    auto editor = openEditor(p);
    const std::pair<juce::ToggleButton*, const juce::String*> cases[] = {
        { &inside(*editor).bypassToggle, &params::boolBypassTreeName },
        { &inside(*editor).mixLockToggle, &params::boolMixLockTreeName },
    };
    for (const auto& [toggle, id] : cases)
    {
        // A new processor starts with both toggles off.
        EXPECT_FALSE(toggle->getToggleState()) << *id;
        setParam(p, *id, 1.0f);
        EXPECT_TRUE(toggle->getToggleState()) << *id;
        toggle->setToggleState(false, juce::sendNotificationSync); // as a click does
        EXPECT_EQ(paramValue(p, *id), 0.0f) << *id;
    }
}

TEST(EditorToggles, MonoInShowsTheProcessorFlagAndAClickFlipsIt)
{
    ScopedStandalone standalone;
    KivProcessor p;
    // Set before the window opens, so the toggle's initial state must come from the flag.
    p.monoInput = true;
    auto editor = openEditor(p);
    EXPECT_TRUE(inside(*editor).monoInToggle.getToggleState());
    EXPECT_TRUE(p.monoInput.load());

    inside(*editor).monoInToggle.setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(p.monoInput.load());
    inside(*editor).monoInToggle.setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(p.monoInput.load());
}

TEST(EditorToggles, BypassSwitchesTheWholeWindowToTheDimmedSkin)
{
    KivProcessor p;
    auto editor = openEditor(p);
    // A spot of the pad away from the cross-hair, and one on the title banner.
    const juce::Point<int> spots[] = { { 200, 320 }, { 300, 20 } };

    auto image = render(*editor);
    for (auto spot : spots)
        EXPECT_EQ(image.getPixelAt(spot.x, spot.y), inside(*editor).backgroundImage.getPixelAt(spot.x, spot.y));

    inside(*editor).bypassToggle.setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(paramValue(p, params::boolBypassTreeName), 1.0f);
    image = render(*editor);
    for (auto spot : spots)
        EXPECT_EQ(image.getPixelAt(spot.x, spot.y), inside(*editor).backgroundBypassedImage.getPixelAt(spot.x, spot.y));
    auto in = inside(*editor);
    // The two skins must differ at this spot; otherwise the pixel checks above could not tell
    // which skin was drawn.
    EXPECT_NE(in.backgroundImage.getPixelAt(200, 320), in.backgroundBypassedImage.getPixelAt(200, 320));
}

TEST(ChangedMarker, ShowsOnlyTheTwoTransitions)
{
    struct Case
    {
        const char* before; // marker text before the tick
        int changed;
        int shown;
        const char* after;
    };
    // A tick copies presetChanged into presetChangedShown but rewrites the marker only on 0 → 1 or
    // 1 → 0. Any move involving 2 leaves the text as it was.
    const Case cases[] = {
        { "", 1, 0, "*" },  { " ", 1, 0, "*" },  // 0 -> 1: marked
        { "*", 0, 1, " " },                      // 1 -> 0: cleared
        { "*", 1, 1, "*" }, { " ", 0, 0, " " },  // no change
        { " ", 2, 0, " " }, { "*", 2, 1, "*" },  // 0 -> 2, 1 -> 2
        { " ", 0, 2, " " }, { "*", 1, 2, "*" },  // 2 -> 0, 2 -> 1
        { "*", 2, 2, "*" },
    };

    KivProcessor p;
    auto editor = openEditor(p);
    for (const auto& c : cases)
    {
        // Sets the starting text silently, so only the tick can change it.
        inside(*editor).changedMarker.setText(c.before, juce::dontSendNotification);
        p.presetChanged = c.changed;
        p.presetChangedShown = c.shown;
        inside(*editor).timerCallback();
        EXPECT_EQ(inside(*editor).changedMarker.getText(), juce::String(c.after)) << c.changed << " after " << c.shown;
        // After every tick the shown count catches up with the changed count, whatever the text
        // did.
        EXPECT_EQ(p.presetChangedShown, c.changed);
    }
}

TEST(ChangedMarker, NewWindowShowsAChangedPresetAtOnce)
{
    KivProcessor changed; // a fresh processor counts its defaults as a change
    ASSERT_EQ(changed.presetChanged, 1);
    EXPECT_EQ(inside(*openEditor(changed)).changedMarker.getText(), "*");

    KivProcessor unchanged;
    unchanged.presetChanged = 0;
    unchanged.presetChangedShown = 0;
    auto editor = openEditor(unchanged);
    EXPECT_TRUE(inside(*editor).changedMarker.getText().trim().isEmpty());
    EXPECT_EQ(inside(*editor).changedMarker.getFont().getHeight(), 16.0f);
    EXPECT_TRUE(inside(*editor).changedMarker.getFont().isBold());
}

TEST(EditorWindow, EveryImageIsLoadedAtItsSize)
{
    KivProcessor p;
    auto editor = openEditor(p);
    auto& e = *editor;
    EXPECT_EQ(inside(e).backgroundImage.getBounds(), R(0, 0, 600, 775));
    EXPECT_EQ(inside(e).backgroundBypassedImage.getBounds(), R(0, 0, 600, 775));

    // Expected image sizes equal the buttons' full-size bounds in layoutTable.
    const std::pair<juce::ImageButton*, R> buttons[] = {
        { &inside(e).presetPrevButton, { 0, 0, 25, 27 } }, { &inside(e).presetNextButton, { 0, 0, 25, 27 } },
        { &inside(e).saveButton, { 0, 0, 50, 27 } },       { &inside(e).diceButton, { 0, 0, 50, 27 } },
        { &inside(e).algoPrevButtons[0], { 0, 0, 18, 13 } }, { &inside(e).algoNextButtons[3], { 0, 0, 18, 13 } },
    };
    for (const auto& [button, size] : buttons)
    {
        EXPECT_EQ(button->getNormalImage().getBounds(), size);
        EXPECT_EQ(button->getOverImage().getBounds(), size);
        EXPECT_EQ(button->getDownImage().getBounds(), size);
        // The pressed look differs from the resting one.
        EXPECT_FALSE(button->getDownImage().getPixelData() == button->getNormalImage().getPixelData());
    }
}

TEST(EditorWindow, VersionLabelShowsTheVersion)
{
    KivProcessor p;
    auto editor = openEditor(p);
    EXPECT_EQ(inside(*editor).versionLabel.getText(), "v1.4.0");
    EXPECT_EQ(inside(*editor).versionLabel.findColour(juce::Label::textColourId), juce::Colour(0xff526068));
}

TEST(EditorRender, FullAndSmallestWindowsAreRenderedIntoTheBuildFolder)
{
    for (const auto& size : windowSizes)
    {
        KivProcessor p;
        auto editor = openAt(p, size.width, size.height);
        const auto image = render(*editor);
        ASSERT_EQ(image.getWidth(), size.width);
        ASSERT_EQ(image.getHeight(), size.height);

        // The skin fills the window, so nothing is left transparent.
        EXPECT_EQ(image.getPixelAt(1, size.height / 2).getAlpha(), 255);
        EXPECT_EQ(image.getPixelAt(size.width - 2, size.height - 2).getAlpha(), 255);

        // For example, editor-600x775.png and editor-400x516.png, plus the -bypassed pair written
        // below.
        const auto name = "editor-" + juce::String(size.width) + "x" + juce::String(size.height);
        writePng(image, renderFile(name + ".png"));
        EXPECT_TRUE(renderFile(name + ".png").existsAsFile());

        // The bypassed render is only written out for inspection; no pixels of it are checked
        // here.
        inside(*editor).bypassToggle.setToggleState(true, juce::sendNotificationSync);
        writePng(render(*editor), renderFile(name + "-bypassed.png"));
    }
}
