/*
 * Reads numbers from outside text the way the framework does, without its overflows. Long
 * exponents are cut before the framework's double reading sees them, and whole numbers are summed
 * in a wrapping unsigned value. A state value that is not text goes through the var's own
 * conversion.
 */
#include "NumberText.h"

#include <cstdint>
#include <string>

namespace
{
bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr size_t kMaxExponentDigits = 8;

// The framework's whole-number reading, with its wrap made explicit: the
// magnitude wraps modulo 2^32 and is negated as an unsigned value.
int leadingInt(const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    uint32_t magnitude = 0;
    for (auto c = p.getAndAdvance(); c >= '0' && c <= '9'; c = p.getAndAdvance())
        magnitude = magnitude * 10u + static_cast<uint32_t>(c - '0');
    return static_cast<int>(negative ? 0u - magnitude : magnitude);
}
} // namespace

// Zeros after the sign are skipped before digits are counted. "1e-0000012" keeps its 2 digits and
// is copied unchanged, while "1e+123456789" has 9 digits and becomes "1e+99999999". When nothing
// is cut, the original text is returned.
juce::String withBoundedExponents(const juce::String& text)
{
    if (!text.containsAnyOf("eE"))
        return text;
    const std::string in = text.toStdString();
    std::string out;
    out.reserve(in.size());
    bool changed = false;
    for (size_t i = 0; i < in.size();)
    {
        out += in[i];
        if (in[i] != 'e' && in[i] != 'E')
        {
            ++i;
            continue;
        }
        size_t digits = i + 1;
        if (digits < in.size() && (in[digits] == '+' || in[digits] == '-'))
            out += in[digits++];
        size_t significant = digits;
        while (significant < in.size() && in[significant] == '0')
            ++significant;
        size_t end = significant;
        while (end < in.size() && isDigit(in[end]))
            ++end;
        if (end - significant > kMaxExponentDigits)
        {
            out.append(kMaxExponentDigits, '9');
            changed = true;
        }
        else
        {
            out.append(in, digits, end - digits);
        }
        i = end;
    }
    return changed ? juce::String::fromUTF8(out.data(), static_cast<int>(out.size())) : text;
}

int intOfStateValue(const juce::var& value)
{
    return value.isString() ? leadingInt(value.toString()) : static_cast<int>(value);
}

bool boolOfStateValue(const juce::var& value)
{
    if (!value.isString())
        return static_cast<bool>(value);
    const auto text = value.toString().trim();
    // The text is trimmed first, so " yes " counts; "2" is true and "0" or "no" is false.
    return leadingInt(text) != 0 || text.equalsIgnoreCase("true") || text.equalsIgnoreCase("yes");
}
