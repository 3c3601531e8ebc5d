#pragma once
// Runs the framework's message loop from inside a test, so that notifications
// posted for later (asynchronous slider and selector changes, button clicks)
// are delivered before the test looks at their effects.

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own loop body on Linux; the timed loop that wraps it is
// compiled only where modal loops are permitted, which this build is not.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

// Delivers messages until none is waiting (those that handlers post while
// running included), or the time runs out.
inline void runMessageLoop(int maxMilliseconds = 1000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(maxMilliseconds);
    while (juce::Time::getMillisecondCounter() < end && juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}
