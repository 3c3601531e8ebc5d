#pragma once
// The plug-in processor that the standalone shell drives.

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

#include "Manager.h"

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

    // Sets the four corner-weight targets (slot order A, B, D, C) from the pad position.
    void setWeightTargets(float blendX, float blendY);

    juce::AudioProcessorValueTreeState valueTreeState;
    Manager manager;
    juce::String presetName;
    juce::String presetSubDir;
    int presetChangedShown = 0;
    int presetChanged = 0; // 0 unchanged, 1 changed, 2 restored without the flag
    int editorWidth = 600;
    int editorHeight = 775;
    std::atomic<bool> monoInput { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KivProcessor)
};
