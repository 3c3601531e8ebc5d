#pragma once
// The plug-in processor that the standalone shell drives.

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "Manager.h"

// The values of KivProcessor::presetChanged, and of presetChangedShown, the
// one the window's marker last showed. A restored state may carry any other
// integer: it is kept and written back as it is, and counts as none of these.
struct PresetFlag
{
    static constexpr int unchanged = 0;
    static constexpr int changed = 1;
    static constexpr int restoredWithoutFlag = 2;
};

class KivProcessor : public juce::AudioProcessor
{
public:
    KivProcessor();
    ~KivProcessor() override = default;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "None"; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    // The preset bookkeeping: apart from a restored state (setStateInformation),
    // every change of presetChanged and presetChangedShown goes through these.
    // A setting differs from the current preset's (or a preset could not be loaded).
    void markPresetChanged();
    // A preset file's settings replaced the parameters.
    void presetLoaded();
    // The settings were written as the preset `name` in `folder`, which is now
    // the current one.
    void presetSaved(const juce::String& name, const juce::String& folder);
    // The current preset is not in the preset menu: its settings count as changed.
    void presetMissingFromMenu();
    // A new window or menu shows a changed preset's marker again at its next tick.
    void showPresetChangeAgain();

    // What the window's changed marker does at a tick. Only a step from
    // unchanged to changed or back shows; anything else leaves the marker.
    enum class MarkerUpdate
    {
        keep,
        showChanged,
        showUnchanged,
    };
    // The marker's update for the flag now, which it records as shown.
    MarkerUpdate updatePresetMarker();

    juce::AudioProcessorValueTreeState valueTreeState;
    Manager manager;
    juce::String presetName;
    juce::String presetSubDir;
    // Plain ints with the PresetFlag values rather than an enum: a restored
    // state may carry any integer, which is kept and written back unchanged.
    int presetChangedShown = PresetFlag::unchanged;
    int presetChanged = PresetFlag::unchanged;
    int editorWidth = 600;
    int editorHeight = 775;
    std::atomic<bool> monoInput { false };

private:
    // Sets the four corner-weight targets (slot order A, B, D, C) from the pad position.
    void setWeightTargets(float blendX, float blendY);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KivProcessor)
};
