/*
 * Tests drive KivProcessor through the calls a host makes: construction, prepareToPlay,
 * processBlock and the parameter listener. After each call they read back state in its manager
 * core, such as pending algorithm choices per pad corner, the reinit flag, smoother targets and
 * pad weight targets. Most tests set parameters with setParam and then run one block so the
 * processor hands parameter values to its smoothers. Where exact samples must match, the processor
 * is bypassed, because the bypass ramp starts at 0 and the output is then exactly what the engine
 * was given.
 */
#include <limits>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"

TEST(Processor, FreshProcessorFields)
{
    // Default-constructed and never prepared, so every value below is what a fresh instance holds
    // before any host call.
    KivProcessor p;
    EXPECT_EQ(p.presetName, "Default");
    EXPECT_EQ(p.presetSubDir, "Factory");
    EXPECT_EQ(p.presetChanged, 1);
    EXPECT_EQ(p.presetChangedShown, 0);
    EXPECT_EQ(p.editorWidth, 600);
    EXPECT_EQ(p.editorHeight, 775);
    EXPECT_FALSE(p.monoInput.load());
    // One pending choice per pad corner, in the slot order the listener uses: algoa writes slot 0
    // and algoc writes slot 2.
    const int pending[4] = { 4, 5, 8, 9 };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(p.manager.pendingAlgo[k].load(), pending[k]);
    // The flag starts raised, at the same value the listener sets when a corner's choice changes.
    EXPECT_EQ(p.manager.reinitFlag.load(), 1);
    // The mix target holds the parameter before any audio has run (the mix lock reads it).
    EXPECT_EQ(p.manager.smoothers[ManagerCore::kMix].getTarget(), 0.5f);

    EXPECT_EQ(p.getName(), "Quillmere 1.4");
    // The window's version is the one the framework reports for the program.
    EXPECT_EQ(VERSION_STRING, "v" JucePlugin_VersionString);
    // Any index gets "None", including 5, which is past the single program.
    EXPECT_EQ(p.getProgramName(5), "None");
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(p.acceptsMidi());
    EXPECT_FALSE(p.producesMidi());
    EXPECT_TRUE(p.hasEditor());
    EXPECT_EQ(p.getLatencySamples(), 0);
}

TEST(Processor, PrepareReadsTheFrameworkRateAndTheChoices)
{
    KivProcessor p;
    setParam(p, "algob", 11.0f);
    p.valueTreeState.copyState(); // the store writes parameter values into its tree lazily
    // The framework rate (96 kHz) differs from the prepareToPlay argument (48 kHz), and the checks
    // below show that the manager takes the framework value.
    p.setRateAndBufferSizeDetails(96000.0, 512);
    p.prepareToPlay(48000.0, 512);
    EXPECT_EQ(p.manager.sampleRate, 96000.0f);
    // At 96000 the ratio is 2, and each fv1 engine is given the same ratio.
    EXPECT_EQ(p.manager.ratio, 2.0f);
    // algob's value 11 reaches pending slot 1 during prepare, read from the tree that copyState
    // filled.
    EXPECT_EQ(p.manager.pendingAlgo[1].load(), 11);
    EXPECT_EQ(p.manager.fv1[0].ratio, 2.0f);
    EXPECT_GT(p.manager.fv1[0].memSize, 0u);
}

// A device may report any rate: one the engine cannot size passes the input
// through, and a usable rate afterwards brings the effect back.
TEST(Processor, UnusableDeviceRatesPassTheInputUntilAUsableOne)
{
    // Negative, zero, far too large, NaN and infinite rates; SCOPED_TRACE labels any failure with
    // the rate in use.
    for (const double rate : { -48000.0, 0.0, 1e9, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE(rate);
        KivProcessor p;
        // Both the framework rate and the argument are set, since prepare reads the framework's.
        p.setRateAndBufferSizeDetails(rate, 64);
        p.prepareToPlay(rate, 64);
        juce::AudioBuffer<float> buffer(2, 64);
        juce::MidiBuffer midi;
        // Forty blocks of constant input: ASSERT_EQ stops at the first sample that differs from
        // the input, so pass-through must hold on every block, not just the first.
        for (int block = 0; block < 40; ++block)
        {
            for (int i = 0; i < 64; ++i)
            {
                buffer.setSample(0, i, 0.25f);
                buffer.setSample(1, i, -0.5f);
            }
            p.processBlock(buffer, midi);
            for (int i = 0; i < 64; ++i)
            {
                ASSERT_EQ(buffer.getSample(0, i), 0.25f);
                ASSERT_EQ(buffer.getSample(1, i), -0.5f);
            }
        }

        // The same instance is prepared again at a usable rate, with no new processor.
        p.setRateAndBufferSizeDetails(48000.0, 64);
        p.prepareToPlay(48000.0, 64);
        bool changed = false;
        // Up to 40 blocks are tried and the loop stops at the first changed one, so output that
        // appears only after some blocks still counts.
        for (int block = 0; block < 40 && !changed; ++block)
        {
            // A single impulse at sample 0 on the left channel; any nonzero value at samples 1 to
            // 63 shows the engine has changed the signal.
            buffer.clear();
            buffer.setSample(0, 0, 1.0f);
            p.processBlock(buffer, midi);
            for (int i = 1; i < 64; ++i)
                changed = changed || buffer.getSample(0, i) != 0.0f;
        }
        EXPECT_TRUE(changed) << "the effect came back at 48 kHz";
    }
}

TEST(Processor, WeightTargetsFromThePad)
{
    // Pad coordinates run 0 to 100 and the weights sum to 1 in every case: the centre gives each
    // slot a quarter, and each corner of the square gives all weight to one slot.
    const struct { float x, y; float w[4]; } cases[] = {
        { 50, 50, { 0.25f, 0.25f, 0.25f, 0.25f } },
        { 100, 100, { 0, 1, 0, 0 } }, // B alone
        { 0, 0, { 0, 0, 1, 0 } },     // D alone, slot 2
        { 100, 0, { 0, 0, 0, 1 } },   // C alone, slot 3
        { 0, 100, { 1, 0, 0, 0 } },   // A alone
    };
    for (const auto& c : cases)
    {
        // A fresh processor per case, so no target carries over from the previous position.
        auto p = preparedProcessor();
        setParam(*p, "blendx", c.x);
        setParam(*p, "blendy", c.y);
        juce::AudioBuffer<float> buffer(2, 0); // a block of no frames still sets the targets
        juce::MidiBuffer midi;
        p->processBlock(buffer, midi);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(p->manager.weightTargets[j], c.w[j]) << c.x << "," << c.y << " slot " << j;
        // The blendx smoother is given the pad value scaled to 0..1, for example 50 becomes 0.5.
        EXPECT_EQ(p->manager.smoothers[ManagerCore::kBlendx].getTarget(), c.x / 100.0f);
    }
}

TEST(Processor, SmootherTargetsInTheirUnits)
{
    auto p = preparedProcessor();
    setParam(*p, "lpf", 5000.0f);
    setParam(*p, "dk", 25.0f);
    juce::AudioBuffer<float> buffer(2, 1);
    juce::MidiBuffer midi;
    p->processBlock(buffer, midi);
    const auto& s = p->manager.smoothers;
    // lpf is given in Hz, and dk 25 becomes 0.25; the parameters left untouched show their
    // defaults (hpf 20, vol 1.4130001, srr 1, bp 0).
    EXPECT_EQ(s[ManagerCore::kLpf].getTarget(), 5000.0f);
    EXPECT_EQ(s[ManagerCore::kHpf].getTarget(), 20.0f);
    EXPECT_EQ(s[ManagerCore::kVol].getTarget(), 1.4130001f);
    EXPECT_EQ(s[ManagerCore::kDk].getTarget(), 0.25f);
    EXPECT_EQ(s[ManagerCore::kSrr].getTarget(), 1.0f);
    EXPECT_EQ(s[ManagerCore::kBp].getTarget(), 0.0f);
}

// Each smoother follows its own parameter, in its own unit: distinct values
// everywhere, so two crossed bindings or a wrong unit show.
TEST(Processor, EverySmootherFollowsItsOwnParameter)
{
    // With ownUnits true the smoother target is the plain value (Hz for the filters, the vol value
    // as set); otherwise it is the parameter's normalised 0..1 value from getValue.
    const struct { ManagerCore::SmootherIndex index; const char* id; float value; bool ownUnits; } cases[] = {
        { ManagerCore::kBp, "bp", 1.0f, false },         { ManagerCore::kDk, "dk", 25.0f, false },
        { ManagerCore::kVol, "vol", 2.0f, true },        { ManagerCore::kMix, "mix", 60.0f, false },
        { ManagerCore::kLpf, "lpf", 5000.0f, true },     { ManagerCore::kHpf, "hpf", 300.0f, true },
        { ManagerCore::kSrr, "srr", 70.0f, false },      { ManagerCore::kBlendx, "blendx", 10.0f, false },
        { ManagerCore::kBlendy, "blendy", 80.0f, false },
    };
    auto p = preparedProcessor();
    for (const auto& c : cases)
        setParam(*p, c.id, c.value);
    juce::AudioBuffer<float> buffer(2, 1);
    juce::MidiBuffer midi;
    p->processBlock(buffer, midi);

    for (const auto& c : cases)
    {
        auto* param = p->valueTreeState.getParameter(c.id);
        const float expected = c.ownUnits ? c.value : param->getValue();
        // This guards that each set value survives the round trip through its normalised form, so
        // a mismatch on the next lines points to a binding and not to rounding.
        ASSERT_EQ(param->convertFrom0to1(param->getValue()), c.value) << c.id;
        EXPECT_EQ(p->manager.smoothers[c.index].getTarget(), expected) << c.id;
        // Each smoother holds a pointer to the parameter object it follows.
        EXPECT_EQ(p->manager.smoothers[c.index].param, param) << c.id;
    }
}

namespace
{
// Runs one frame through a bypassed processor (the bypass ramp starts at 0, so
// the output is exactly what the engine was given) and returns both channels.
struct FrameResult
{
    float left, right;
};

// ins and outs of 1 mean mono and any other count means stereo; the buffer has max(ins, outs)
// channels, and -99 is returned for a right channel that does not exist.
FrameResult bypassedFrame(int ins, int outs, float l, float r, bool mono)
{
    auto p = std::make_unique<KivProcessor>();
    KivProcessor::BusesLayout layout;
    layout.inputBuses.add(ins == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add(outs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    // The frame means nothing unless the layout is accepted, so this is checked first.
    EXPECT_TRUE(p->setBusesLayout(layout));
    p->setRateAndBufferSizeDetails(48000.0, 1);
    p->prepareToPlay(48000.0, 1);
    // bp at 1 engages bypass, so the output equals the engine's input.
    setParam(*p, "bp", 1.0f);
    p->monoInput = mono;
    juce::AudioBuffer<float> buffer(std::max(ins, outs), 1);
    buffer.setSample(0, 0, l);
    if (buffer.getNumChannels() > 1)
        buffer.setSample(1, 0, r);
    juce::MidiBuffer midi;
    p->processBlock(buffer, midi);
    return { buffer.getSample(0, 0), buffer.getNumChannels() > 1 ? buffer.getSample(1, 0) : -99.0f };
}
} // namespace

TEST(Processor, ChannelsAndMonoInput)
{
    // The mono switch acts only while this scope is alive; MonoInputOnlyInTheStandalone shows that
    // it is ignored otherwise.
    ScopedStandalone standalone;
    // With mono on, both engine inputs are (0.5 + -0.25) / 2 = 0.125.
    const struct { int ins, outs; bool mono; float outL, outR; } cases[] = {
        { 2, 2, false, 0.5f, -0.25f },  // engine gets (ch0, ch1), outputs go back in place
        { 2, 2, true, 0.125f, 0.125f }, // both inputs are the average
        { 1, 2, false, 0.5f, 0.5f },    // one input channel feeds both engine inputs
        { 1, 2, true, 0.5f, 0.5f },     // and the mono switch changes nothing
        { 2, 1, false, 0.5f, -99.0f },  // one output: only the left result is written
    };
    for (const auto& c : cases)
    {
        const auto r = bypassedFrame(c.ins, c.outs, 0.5f, -0.25f, c.mono);
        EXPECT_EQ(r.left, c.outL) << c.ins << " in, " << c.outs << " out, mono " << c.mono;
        if (c.outs == 2)
            EXPECT_EQ(r.right, c.outR) << c.ins << " in, " << c.outs << " out, mono " << c.mono;
    }
}

TEST(Processor, MonoInputOnlyInTheStandalone)
{
    // No standalone scope here, so monoInput set to true still leaves both channels as given.
    const auto r = bypassedFrame(2, 2, 0.5f, -0.25f, true);
    EXPECT_EQ(r.left, 0.5f);
    EXPECT_EQ(r.right, -0.25f);
}

TEST(Processor, BusLayouts)
{
    KivProcessor p;
    using Set = juce::AudioChannelSet;
    // Only mono and stereo are accepted on each side; discreteChannels(2) is rejected despite its
    // two channels, so the check compares channel sets, not counts.
    const struct { Set in, out; bool ok; } cases[] = {
        { Set::mono(), Set::mono(), true },          { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), true },        { Set::stereo(), Set::stereo(), true },
        { Set::disabled(), Set::stereo(), false },   { Set::stereo(), Set::disabled(), false },
        { Set::create5point1(), Set::stereo(), false }, { Set::stereo(), Set::discreteChannels(2), false },
    };
    for (const auto& c : cases)
    {
        KivProcessor::BusesLayout layout;
        layout.inputBuses.add(c.in);
        layout.outputBuses.add(c.out);
        EXPECT_EQ(p.isBusesLayoutSupported(layout), c.ok) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
    // A layout with no input bus at all is rejected.
    KivProcessor::BusesLayout none;
    none.outputBuses.add(Set::stereo());
    EXPECT_FALSE(p.isBusesLayoutSupported(none));
}

TEST(Processor, ListenerMarksChangesAndPassesChoices)
{
    KivProcessor p;
    auto& m = p.manager;
    // A corner of -1 marks an id that is not a corner choice: mix is not an algorithm, and ALGOB
    // shows that ids are case-sensitive; 10.9 lands as 10.
    const struct { const char* id; float value; int corner; int pending; } cases[] = {
        { "algoc", 7.0f, 2, 7 }, { "algoa", 10.9f, 0, 10 }, { "mix", 42.5f, -1, 0 }, { "ALGOB", 3.0f, -1, 0 },
    };
    for (const auto& c : cases)
    {
        // Starting from both 0 and 2 shows presetChanged is set to 1 rather than incremented or
        // toggled.
        for (int start : { 0, 2 })
        {
            p.presetChanged = start;
            // Cleared first, so only this call can raise it.
            m.reinitFlag = 0;
            int before[4];
            for (int k = 0; k < 4; ++k)
                before[k] = m.pendingAlgo[k].load();
            // The listener is called directly with the plain value, bypassing the parameter store.
            m.controls.parameterChanged(c.id, c.value);
            EXPECT_EQ(p.presetChanged, 1) << c.id;
            EXPECT_EQ(m.reinitFlag.load(), c.corner >= 0 ? 1 : 0) << c.id;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(m.pendingAlgo[k].load(), k == c.corner ? c.pending : before[k]) << c.id << " corner " << k;
        }
    }

    // Bypass and the mix lock are not listened to.
    p.presetChanged = 0;
    setParam(p, "bp", 1.0f);
    setParam(p, "mixlock", 1.0f);
    EXPECT_EQ(p.presetChanged, 0);
    // srr is listened to, so setParam does reach the listener and the zero above is not an
    // artefact.
    setParam(p, "srr", 20.0f);
    EXPECT_EQ(p.presetChanged, 1);
}
