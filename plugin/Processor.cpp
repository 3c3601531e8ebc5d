/*
 * Builds the processor and drives the engine (the manager) from the host. The constructor creates
 * stereo buses, the parameter store and the manager, registers the manager's controls as listener,
 * and replays every parameter value to it once. prepareToPlay hands the engine the sample rate and
 * the stored algorithm choices before manager.prepare. processBlock reads the smoothed targets,
 * derives four corner weights from the blend pad and runs the engine sample by sample. The preset
 * flags are plain ints that only the bookkeeping methods below and a restored state change.
 */
#include "Processor.h"

#include "Editor.h"
#include "Params.h"
#include "ParameterLayout.h"

KivProcessor::KivProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState(*this, nullptr, juce::Identifier(JUCE_IDENT), createParameterLayout()),
      manager(this, &valueTreeState),
      presetName(PRESET_DEFAULT_NAME),
      presetSubDir(PRESET_DIR_FACTORY)
{
    manager.disk.initDiskAndDirs();

    // Only the four algorithm choices and the eight pots reach the controls listener; bypass and
    // mix lock are not registered.
    for (const auto& id : params::algoTreeNames)
        valueTreeState.addParameterListener(id, &manager.controls);
    for (const auto* id : { &params::potBlendXTreeName, &params::potBlendYTreeName, &params::potHpfTreeName,
                            &params::potLpfTreeName, &params::potVolTreeName, &params::potMixTreeName,
                            &params::potSrrTreeName, &params::potDkTreeName })
        valueTreeState.addParameterListener(*id, &manager.controls);

    manager.bindSmoothers();
    // The preset loader keeps a locked mix from this target; without it, a
    // preset loaded before any audio has run would set the mix to 0.
    manager.readTargets();

    // Hand every parameter's value to the listener once, as the store would:
    // the preset starts marked changed and the choices pending.
    for (const auto& child : valueTreeState.state)
    {
        // State children without an "id" property give an empty id, which names no parameter and
        // is skipped.
        const juce::String id = child.getProperty("id").toString();
        if (auto* p = valueTreeState.getParameter(id))
            manager.controls.parameterChanged(id, p->convertFrom0to1(p->getValue()));
    }
}

const juce::String KivProcessor::getName() const { return DAW_PLUGIN_NAME; }

void KivProcessor::prepareToPlay(double, int)
{
    manager.sampleRate = static_cast<float>(getSampleRate());
    // The engine's rate relative to 48 kHz: 96000 gives 2.0 and 44100 gives 0.91875.
    manager.ratio = manager.sampleRate / 48000.0f;
    // Each corner's pending algorithm is loaded from the stored choice index, so prepare starts
    // from the current choices.
    for (int k = 0; k < 4; ++k)
        manager.pendingAlgo[k].exchange(
            static_cast<int>(valueTreeState.getParameterAsValue(params::algoTreeNames[k]).getValue()));
    manager.prepare();
}

void KivProcessor::setWeightTargets(float blendX, float blendY)
{
    // Bilinear weights that always sum to 1. For example, x = 0.25 and y = 1 give 0.75, 0.25, 0
    // and 0.
    const float x = std::max(0.0f, std::min(1.0f, blendX));
    const float y = std::max(0.0f, std::min(1.0f, blendY));
    manager.weightTargets[0] = y * (1.0f - x);
    manager.weightTargets[1] = y * x;
    manager.weightTargets[2] = (1.0f - y) * (1.0f - x);
    manager.weightTargets[3] = (1.0f - y) * x;
}

void KivProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Decaying tails sink into denormal numbers, which cost the CPU many times
    // a normal one; flushing them to zero for the block changes nothing audible.
    juce::ScopedNoDenormals noDenormals;
    manager.readTargets();
    // This uses the targets, not the current smoothed values.
    setWeightTargets(manager.smoothers[ManagerCore::kBlendx].getTarget(),
                     manager.smoothers[ManagerCore::kBlendy].getTarget());

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const bool standalone = juce::JUCEApplicationBase::isStandaloneApp();
    float* left = buffer.getWritePointer(0);
    // Right is null only when both buses are mono. With a mono input and a stereo output, the
    // second channel is written but never read.
    float* right = outs >= 2 || ins >= 2 ? buffer.getWritePointer(1) : nullptr;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        float l = left[i];
        float r = ins >= 2 ? right[i] : l;
        // Summing to mono applies only in the standalone app.
        if (standalone && monoInput.load(std::memory_order_relaxed))
            l = r = (l + r) * 0.5f;
        manager.doAlgo(l, r);
        left[i] = manager.outL;
        if (outs >= 2)
            right[i] = manager.outR;
    }
}

void KivProcessor::markPresetChanged() { presetChanged = PresetFlag::changed; }

void KivProcessor::presetLoaded() { presetChanged = PresetFlag::unchanged; }

void KivProcessor::presetSaved(const juce::String& name, const juce::String& folder)
{
    presetName = name;
    presetSubDir = folder;
    presetChanged = PresetFlag::unchanged;
}

void KivProcessor::presetMissingFromMenu()
{
    // Resetting the shown flag makes the next updatePresetMarker return showChanged, even when the
    // marker already showed it.
    markPresetChanged();
    showPresetChangeAgain();
}

void KivProcessor::showPresetChangeAgain() { presetChangedShown = PresetFlag::unchanged; }

KivProcessor::MarkerUpdate KivProcessor::updatePresetMarker()
{
    // Both flags are reported by a single call. With changed = 1 and shown = 0 the result is
    // showChanged, and the next tick returns keep. A restored value such as 2 always gives keep.
    const int changed = presetChanged;
    const int shown = presetChangedShown;
    presetChangedShown = changed;

    if (changed == PresetFlag::changed && shown == PresetFlag::unchanged)
        return MarkerUpdate::showChanged;
    if (changed == PresetFlag::unchanged && shown == PresetFlag::changed)
        return MarkerUpdate::showUnchanged;
    return MarkerUpdate::keep;
}

bool KivProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto monoOrStereo = [](const juce::AudioChannelSet& set) {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };
    // Input and output are checked separately, so mono in with stereo out is accepted.
    return monoOrStereo(in) && monoOrStereo(out);
}

juce::AudioProcessorEditor* KivProcessor::createEditor()
{
    return new GenericEditor(*this, valueTreeState);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new KivProcessor(); }
