// Feeds arbitrary bytes to the state restore, then writes the state again:
// nothing may crash, trip a sanitizer or leave a parameter non-finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Processor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set up once and never torn down: libFuzzer ends the process with exit(),
    // where static teardown order would run JUCE's shutdown after its own lists.
    static KivProcessor& processor = []() -> KivProcessor& {
        juce::initialiseJuce_GUI();
        return *new KivProcessor();
    }();

    processor.setStateInformation(data, static_cast<int>(size));
    juce::MemoryBlock block;
    processor.getStateInformation(block);

    for (auto* p : processor.getParameters())
        if (!std::isfinite(p->getValue()))
            std::abort();
    // A restore refreshes the smoother targets from the parameters.
    for (const auto& smoother : processor.manager.smoothers)
        if (!std::isfinite(smoother.getTarget()))
            std::abort();
    return 0;
}
