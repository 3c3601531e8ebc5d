// The four corner selectors, their arrow buttons and the dice: items and
// bindings, stepping and wrapping with the announcement one turn of the
// message loop later, quick clicks, and what the dice changes and leaves.
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "MessageLoop.h"

namespace
{
// Returns the corner's next arrow when next is true, otherwise its previous arrow; the tests pass
// corners 0 to 3.
juce::ImageButton& arrow(GenericEditor& e, int corner, bool next)
{
    auto in = inside(e);
    return (next ? in.algoNextButtons : in.algoPrevButtons)[static_cast<size_t>(corner)];
}

juce::ComboBox& selector(GenericEditor& e, int corner) { return inside(e).algoCombos[static_cast<size_t>(corner)]; }

// Truncates the corner's algorithm parameter to an index: a stored 7.0 reads as 7, which the combo
// shows as item id 8.
int algoParam(KivProcessor& p, int corner)
{
    return static_cast<int>(paramValue(p, params::algoTreeNames[corner]));
}

// Runs the engine until a pending algorithm switch, if any, has completed.
void settleEngine(KivProcessor& p)
{
    // Eight silent blocks of 512 frames, 4096 samples in all, are run; the buffer is cleared
    // before each block so every block processes silence.
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 8; ++i)
    {
        buffer.clear();
        p.processBlock(buffer, midi);
    }
}

// Parameter ids by host index, for reading what a host is told.
juce::String idOf(KivProcessor& p, int index)
{
    // The cast assumes that every parameter at a host index is a ranged parameter; the index comes
    // from the listener callbacks below.
    return dynamic_cast<juce::RangedAudioParameter*>(p.getParameters()[index])->paramID;
}

// Records what a host sees: gestures, value changes and display updates.
struct HostRecorder : juce::AudioProcessorListener
{
    // Registers itself in the constructor and removes itself in the destructor, so a recorder must
    // not outlive the processor it watches.
    KivProcessor& p;
    // One entry per callback, in arrival order: "begin id", "value id", "end id", or "display".
    juce::StringArray events;
    // Keeps the details of the latest processor change only.
    juce::AudioProcessorListener::ChangeDetails details;

    explicit HostRecorder(KivProcessor& proc) : p(proc) { p.addListener(this); }
    ~HostRecorder() override { p.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        events.add("value " + idOf(p, index));
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.add("begin " + idOf(p, index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.add("end " + idOf(p, index));
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& d) override
    {
        events.add("display");
        details = d;
    }
};

// The parameters the dice changes, in the order it draws for them and reports them; the tests drop
// "mix" when the mix is locked.
const juce::StringArray randomisedInOrder { "dk", "mix", "lpf", "hpf", "srr", "blendx", "blendy",
                                            "algoa", "algob", "algoc", "algod" };
} // namespace

// Item ids are index plus one because a ComboBox id of 0 means no selection. Setting the parameter
// to 7 selects id 8. Choosing id 3 synchronously stores 2 in the parameter and also queues 2 as
// the corner's pending algorithm.
TEST(AlgoSelectors, ListTheTwelveAlgorithmsAndFollowTheirCorners)
{
    KivProcessor p;
    auto editor = openEditor(p);
    for (int k = 0; k < 4; ++k)
    {
        auto& combo = selector(*editor, k);
        ASSERT_EQ(combo.getNumItems(), 12);
        for (int i = 0; i < 12; ++i)
        {
            EXPECT_EQ(combo.getItemId(i), i + 1);
            EXPECT_EQ(combo.getItemText(i), params::algoScreenNames[i]);
        }
        EXPECT_EQ(combo.getJustificationType().getFlags(), juce::Justification::centred);

        setParam(p, params::algoTreeNames[k], 7.0f);
        EXPECT_EQ(combo.getSelectedId(), 8) << "corner " << k;
        combo.setSelectedId(3, juce::sendNotificationSync); // as a choice from the menu
        EXPECT_EQ(algoParam(p, k), 2) << "corner " << k;
        EXPECT_EQ(p.manager.pendingAlgo[k].load(), 2) << "corner " << k;
    }
}

TEST(AlgoArrows, StepAndWrapAtBothEnds)
{
    struct Case
    {
        // With -1, the parameter is set to 6 and the combo is then emptied without notification,
        // so the parameter stays 6 while nothing is shown.
        int from; // algorithm index; -1: nothing selected
        bool next;
        int to;
    };
    const Case cases[] = {
        { 11, true, 0 },  // next on SILENCE gives CELL
        { 0, false, 11 }, // previous on CELL gives SILENCE
        { 9, true, 10 },  // CLEAN CRUSH to WHITE NOISE
        { 1, false, 0 },  // ROD to CELL
        { 5, true, 6 },   { 5, false, 4 },
        { -1, true, 0 }, { -1, false, 11 }, // an empty selector starts from the ends
    };

    for (const auto& c : cases)
        for (int k = 0; k < 4; ++k)
        {
            KivProcessor p;
            auto editor = openEditor(p);
            auto& combo = selector(*editor, k);
            // The 6.0 only gives the parameter some value for the empty case; the arrow must
            // ignore it and start from an end.
            setParam(p, params::algoTreeNames[k], c.from >= 0 ? static_cast<float>(c.from) : 6.0f);
            if (c.from < 0)
                combo.setSelectedId(0, juce::dontSendNotification);
            // Cleared here so that a later reading of 1 can only come from this click.
            p.manager.reinitFlag = 0;
            int othersBefore[4];
            for (int other = 0; other < 4; ++other)
                othersBefore[other] = algoParam(p, other);

            // triggerClick posts the click as an asynchronous message, so the handler runs only
            // inside runMessageLoop.
            arrow(*editor, k, c.next).triggerClick();
            runMessageLoop();

            const auto what = juce::String(c.next ? "next" : "previous") + " from " + juce::String(c.from)
                              + " at corner " + juce::String(k);
            EXPECT_EQ(combo.getSelectedId(), c.to + 1) << what;
            EXPECT_EQ(algoParam(p, k), c.to) << what;
            // The processor's listener asked the engine for a crossfaded switch.
            EXPECT_EQ(p.manager.pendingAlgo[k].load(), c.to) << what;
            // The other corners are checked against their earlier values, so stepping one corner
            // must leave the other three alone.
            EXPECT_EQ(p.manager.reinitFlag.load(), 1) << what;
            for (int other = 0; other < 4; ++other)
                if (other != k)
                    EXPECT_EQ(algoParam(p, other), othersBefore[other]) << what << ", corner " << other;
        }
}

// Calling onClick directly moves the combo at once, from index 3 to 4 or to 2. The parameter stays
// 3 until the message loop turns. Each pass resets corner 2 to 3.
TEST(AlgoArrows, TheSelectionMovesAtOnceAndTheParameterOnTheNextTurn)
{
    KivProcessor p;
    auto editor = openEditor(p);
    for (const bool next : { true, false })
    {
        setParam(p, params::algoTreeNames[2], 3.0f);
        arrow(*editor, 2, next).onClick();
        const int stepped = next ? 4 : 2;
        EXPECT_EQ(selector(*editor, 2).getSelectedItemIndex(), stepped);
        EXPECT_EQ(algoParam(p, 2), 3);
        runMessageLoop();
        EXPECT_EQ(algoParam(p, 2), stepped);
    }
}

TEST(AlgoArrows, QuickClicksNeverLoseAStep)
{
    struct Case
    {
        int from;
        int nextClicks;
        int prevClicks;
        int to;
    };
    // Traces: 3 + 14 = 17, which wraps to 5; 1 - 5 = -4, which wraps to 8; 6 + 7 - 3 = 10.
    const Case cases[] = {
        { 3, 2, 0, 5 },   // two fast clicks both step
        { 3, 14, 0, 5 },  // and wrap past SILENCE
        { 1, 0, 5, 8 },   // backwards past CELL
        { 6, 7, 3, 10 },  // mixed
    };

    for (const auto& c : cases)
    {
        KivProcessor p;
        auto editor = openEditor(p);
        for (int k = 0; k < 4; ++k)
            setParam(p, params::algoTreeNames[k], static_cast<float>(c.from));

        // Every corner gets the same burst, all clicks queued before any is handled.
        for (int k = 0; k < 4; ++k)
        {
            // Every posted click is queued before the loop runs, so each step has to build on the
            // previous one rather than on the stale parameter.
            for (int i = 0; i < c.nextClicks; ++i)
                arrow(*editor, k, true).triggerClick();
            for (int i = 0; i < c.prevClicks; ++i)
                arrow(*editor, k, false).triggerClick();
        }
        runMessageLoop();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(algoParam(p, k), c.to) << c.nextClicks << " next, " << c.prevClicks << " previous, corner " << k;

        // Handlers called back to back, with no turn of the loop between them.
        inside(*editor).algoNextButtons[1].onClick();
        // Two handler calls with no loop turn between them must still add two steps: a corner left
        // at 10 ends at (10 + 2) % 12 = 0.
        inside(*editor).algoNextButtons[1].onClick();
        runMessageLoop();
        EXPECT_EQ(algoParam(p, 1), (c.to + 2) % 12);
    }
}

TEST(Dice, EachParameterTakesItsOwnDrawInOrder)
{
    for (const bool locked : { false, true })
    {
        KivProcessor p;
        auto editor = openEditor(p);
        setParam(p, params::boolMixLockTreeName, locked ? 1.0f : 0.0f);
        setParam(p, params::potMixTreeName, 33.0f);

        // A copy of the shared generator foretells the values the dice will draw.
        juce::Random draws(juce::Random::getSystemRandom());
        inside(*editor).randomizeClicked();

        // While locked the mix is skipped without drawing, so the low-pass takes the second value.
        juce::StringArray ids = randomisedInOrder;
        if (locked)
            ids.removeString("mix");
        for (const auto& id : ids)
        {
            const float u = draws.nextFloat();
            // The low-pass draws in the top half of its normalised range and the high-pass in the
            // bottom half; all others use the draw as it is.
            const float normalised = id == "lpf" ? 1.0f - 0.5f * u : id == "hpf" ? 0.5f * u : u;
            auto* param = p.valueTreeState.getParameter(id);
            const float expected = param->convertFrom0to1(normalised);
            // Continuous parameters may snap to their interval, so one interval of slack is
            // allowed; with a step of 0 the algorithm choices must match exactly.
            const float step = id.startsWith("algo") ? 0.0f : param->getNormalisableRange().interval;
            EXPECT_NEAR(paramValue(p, id), expected, step) << id << (locked ? " locked" : " unlocked");
        }
        if (locked)
            EXPECT_EQ(paramValue(p, params::potMixTreeName), 33.0f);
    }
}

TEST(Dice, TellsTheHostOfEachChangeInsideAGestureThenUpdatesItsDisplay)
{
    for (const bool locked : { false, true })
    {
        KivProcessor p;
        auto editor = openEditor(p);
        setParam(p, params::boolMixLockTreeName, locked ? 1.0f : 0.0f);
        HostRecorder host(p);
        inside(*editor).randomizeClicked();

        // Each randomised parameter must appear as one begin, value and end group, in draw order,
        // followed by a single display update.
        juce::StringArray expected;
        for (const auto& id : randomisedInOrder)
            if (!(locked && id == "mix"))
                expected.addArray({ "begin " + id, "value " + id, "end " + id });
        expected.add("display");
        EXPECT_EQ(host.events, expected) << host.events.joinIntoString(", ");
        EXPECT_TRUE(host.details.latencyChanged);
        EXPECT_TRUE(host.details.parameterInfoChanged);
        EXPECT_TRUE(host.details.programChanged);
    }
}

TEST(Dice, KeepsTheFiltersApartAndLeavesBypassLevelAndLockAlone)
{
    KivProcessor p;
    auto editor = openEditor(p);
    setParam(p, params::boolBypassTreeName, 1.0f);
    setParam(p, params::potVolTreeName, 2.0f);
    // The level is read back after setting it, because the stored value may differ from 2.0; later
    // rolls must leave it exactly unchanged.
    const float vol = paramValue(p, params::potVolTreeName);

    for (const bool locked : { false, true })
    {
        setParam(p, params::boolMixLockTreeName, locked ? 1.0f : 0.0f);
        setParam(p, params::potMixTreeName, 33.0f);
        // Counts rolls that moved the mix. When unlocked, at most 9 of the 200 rolls may land on
        // the value the mix already had.
        int mixChanges = 0;
        for (int roll = 0; roll < 200; ++roll)
        {
            const float mixBefore = paramValue(p, params::potMixTreeName);
            inside(*editor).randomizeClicked();
            const float lpf = paramValue(p, params::potLpfTreeName);
            const float hpf = paramValue(p, params::potHpfTreeName);
            // 1 kHz and 20 kHz, give or take the float steps of the 0.1 Hz grid.
            ASSERT_GE(lpf, 999.99f) << "roll " << roll;
            ASSERT_LE(lpf, 20000.0f) << "roll " << roll;
            ASSERT_GE(hpf, 20.0f) << "roll " << roll;
            ASSERT_LE(hpf, 1000.01f) << "roll " << roll;
            ASSERT_LE(hpf, lpf) << "roll " << roll;
            // Bypass, level and the lock state are never randomised, so each roll must leave them
            // exactly as set.
            ASSERT_EQ(paramValue(p, params::boolBypassTreeName), 1.0f);
            ASSERT_EQ(paramValue(p, params::potVolTreeName), vol);
            ASSERT_EQ(paramValue(p, params::boolMixLockTreeName), locked ? 1.0f : 0.0f);
            mixChanges += paramValue(p, params::potMixTreeName) != mixBefore ? 1 : 0;
        }
        if (locked)
        {
            EXPECT_EQ(mixChanges, 0);
            EXPECT_EQ(paramValue(p, params::potMixTreeName), 33.0f);
        }
        else
        {
            EXPECT_GT(mixChanges, 190);
        }
    }
}

TEST(Dice, MarksThePresetChangedAndCrossfadesToTheNewAlgorithms)
{
    KivProcessor p;
    // The processor is prepared at 48 kHz so that processBlock can run the engine; all corners
    // start on 11 and are settled, giving a steady state with no reinit pending.
    p.setRateAndBufferSizeDetails(48000.0, 512);
    p.prepareToPlay(48000.0, 512);
    auto editor = openEditor(p);
    for (int k = 0; k < 4; ++k)
        setParam(p, params::algoTreeNames[k], 11.0f);
    settleEngine(p);
    ASSERT_EQ(p.manager.switchState.load(), kSteady);
    ASSERT_EQ(p.manager.reinitFlag.load(), 0);

    // An unchanged preset, shown as such.
    p.presetChanged = 0;
    p.presetChangedShown = 1;
    inside(*editor).timerCallback();
    ASSERT_TRUE(inside(*editor).changedMarker.getText().trim().isEmpty());

    // The dice as a click on its button; a roll that keeps all four choices is rolled again.
    bool choiceChanged = false;
    // Up to ten rolls are tried, stopping as soon as any corner's choice differs from 11.
    for (int roll = 0; roll < 10 && !choiceChanged; ++roll)
    {
        inside(*editor).diceButton.triggerClick();
        runMessageLoop();
        for (int k = 0; k < 4; ++k)
            choiceChanged = choiceChanged || algoParam(p, k) != 11;
    }
    ASSERT_TRUE(choiceChanged);

    EXPECT_EQ(p.presetChanged, 1);
    inside(*editor).timerCallback();
    EXPECT_EQ(inside(*editor).changedMarker.getText(), "*");

    EXPECT_EQ(p.manager.reinitFlag.load(), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(p.manager.pendingAlgo[k].load(), algoParam(p, k)) << "corner " << k;

    // A single-frame block is enough to see that processing starts the fade-out for the queued
    // switch.
    juce::AudioBuffer<float> frame(2, 1);
    juce::MidiBuffer midi;
    frame.clear();
    p.processBlock(frame, midi);
    EXPECT_EQ(p.manager.switchState.load(), kFadingOut);

    settleEngine(p);
    // Once settled, every corner's current algorithm equals its parameter.
    EXPECT_EQ(p.manager.switchState.load(), kSteady);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(p.manager.currentAlgo[k].load(), algoParam(p, k)) << "corner " << k;
}
