/*
 * Every parameter change marks the preset changed; an algorithm choice also goes to the engine as
 * a request for its corner.
 */
#include "Controls.h"

#include "Params.h"
#include "Processor.h"

void Controls::parameterChanged(const juce::String& parameterID, float newValue)
{
    processor->markPresetChanged();
    const int v = static_cast<int>(newValue);
    for (int k = 0; k < 4; ++k)
        if (parameterID == params::algoTreeNames[k])
            manager->requestAlgo(k, v);
}
