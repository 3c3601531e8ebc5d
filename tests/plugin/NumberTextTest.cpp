/*
 * Checks three reading helpers from NumberText.h against fixed expected results.
 * withBoundedExponents caps long exponents in number text so that parsing still overflows or
 * underflows as expected. intOfStateValue and boolOfStateValue read state values, and their
 * results are compared with juce::var's own conversions.
 */
#include <limits>

#include <gtest/gtest.h>

#include "NumberText.h"

// Exponents with up to eight significant digits stay as written, while longer ones become 99999999
// with their sign and the text around them kept. "1e123456789" has nine digits and so becomes
// "1e99999999", while "2e00000000000000000003" has one significant digit and stays.
TEST(NumberText, BoundedExponentsReadAsTheFrameworkMeantThem)
{
    const struct
    {
        const char* text;
        const char* bounded;
    } cases[] = {
        { "0.5", "0.5" },
        { "1.5e3", "1.5e3" },
        { "1E-05", "1E-05" },
        { "2e00000000000000000003", "2e00000000000000000003" }, // leading zeros are no digits
        { "1e12345678", "1e12345678" },
        { "1e123456789", "1e99999999" },
        { "-3.25e+98765432109876", "-3.25e+99999999" },
        { "7e-13000106811523 kHz", "7e-99999999 kHz" },
        { "e99999999999", "e99999999" },
        { "x1e9999999999y2E-9999999999", "x1e99999999y2E-99999999" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto bounded = withBoundedExponents(c.text);
        EXPECT_EQ(bounded, juce::String(c.bounded));
    }
    // A clamped exponent still overflows to an infinity of the right sign, or underflows to zero.
    EXPECT_EQ(withBoundedExponents("1e9999999999").getDoubleValue(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(withBoundedExponents("-1e9999999999").getDoubleValue(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(withBoundedExponents("1e-9999999999").getDoubleValue(), 0.0);
}

// "4294967297" is 2^32 + 1, which wraps to 1; "-4294967296" is -2^32, which wraps to 0 and so
// reads as false.
TEST(NumberText, StateIntegersAndSwitchesReadAsTheFrameworkReadsThem)
{
    const struct
    {
        juce::var value;
        int asInt;
        bool asBool;
    } cases[] = {
        { "600", 600, true },
        { " 42px", 42, true },
        { "-17.9", -17, true },
        { "abc", 0, false },
        { "", 0, false },
        { "0", 0, false },
        { " yes ", 0, true },
        { "TRUE", 0, true },
        { "-2147483648", std::numeric_limits<int>::min(), true },
        { "4294967297", 1, true },           // wraps past 32 bits, as the framework's does
        { "-4294967296", 0, false },
        { 775, 775, true },
        { false, 0, false },
        { 2.5, 2, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(intOfStateValue(c.value), c.asInt);
        EXPECT_EQ(boolOfStateValue(c.value), c.asBool);
        // Each case is also compared with juce::var's own int and bool conversions, except INT_MIN
        // as text.
        if (c.value.toString() != "-2147483648") // the one the framework cannot read without overflow
        {
            EXPECT_EQ(intOfStateValue(c.value), static_cast<int>(c.value));
            EXPECT_EQ(boolOfStateValue(c.value), static_cast<bool>(c.value));
        }
    }
}
