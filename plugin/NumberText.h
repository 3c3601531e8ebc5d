#pragma once
// Numbers read from text that came from outside (a saved state, a preset
// file, a typed value) the way the framework reads them, without the two
// overflows of its readers: it adds up an exponent's digits in an int, and it
// negates a whole number's value as an int, both undefined behaviour on texts
// like "1e9999999999" or "-2147483648" that no real state holds.

#include <juce_core/juce_core.h>

// The text with every exponent of more than eight significant digits cut to
// 99999999. Such an exponent reads as infinity or zero either way, so the
// framework's double reading of the result is the same, and safe.
juce::String withBoundedExponents(const juce::String& text);

// (int) value and (bool) value of a state property, read as the framework
// reads them (a text's leading whole number, wrapping past 32 bits; for a
// bool also "true" and "yes"), without its overflow.
int intOfStateValue(const juce::var& value);
bool boolOfStateValue(const juce::var& value);
