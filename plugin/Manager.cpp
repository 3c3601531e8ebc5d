#include "Manager.h"

#include "Params.h"

Manager::Manager(KivProcessor* owner, juce::AudioProcessorValueTreeState* store)
    : processor(owner), valueTreeState(store)
{
    controls.processor = owner;
    controls.valueTreeState = store;
    controls.manager = this;
    presetHelper = { owner, store, this };
}

void Manager::bindSmoothers()
{
    const juce::String ids[kNumSmoothers] = { params::boolBypassTreeName, params::potDkTreeName,
                                              params::potVolTreeName,     params::potMixTreeName,
                                              params::potLpfTreeName,     params::potHpfTreeName,
                                              params::potSrrTreeName,     params::potBlendXTreeName,
                                              params::potBlendYTreeName };
    for (int i = 0; i < kNumSmoothers; ++i)
        smoothers[i].param = valueTreeState->getParameter(ids[i]);
    vol = dynamic_cast<juce::AudioParameterFloat*>(smoothers[kVol].param);
    lpf = dynamic_cast<juce::AudioParameterFloat*>(smoothers[kLpf].param);
    hpf = dynamic_cast<juce::AudioParameterFloat*>(smoothers[kHpf].param);
}

void Manager::readTargets()
{
    for (int i = 0; i < kNumSmoothers; ++i)
    {
        if (i == kVol)
            smoothers[i].setTarget(vol->get());
        else if (i == kLpf)
            smoothers[i].setTarget(lpf->get());
        else if (i == kHpf)
            smoothers[i].setTarget(hpf->get());
        else
            smoothers[i].setTarget(smoothers[i].param->getValue());
    }
}

void Manager::prepare()
{
    readTargets();
    ManagerCore::prepare();
}
