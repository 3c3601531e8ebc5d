/*
 * Checks the processor's host-facing parameters: their order, ids, names and flags, their ranges
 * and defaults, and how gain, frequency and percent texts are written and read. Each test builds
 * its own KivProcessor. Text conversions are tested as free functions, then again through a
 * parameter, which also limits results to its range. Later tests make sure no NaN or infinity from
 * a host call reaches a stored value or the engine's smoother targets.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "ParameterLayout.h"
#include "PluginTestSupport.h"

TEST(ParameterLayout, HostOrderIdsAndMetaFlags)
{
    KivProcessor p;
    const auto& list = p.getParameters();
    const char* ids[] = { "bp", "dk", "vol", "mix", "lpf", "hpf", "srr", "blendx", "blendy",
                          "algoa", "algob", "algoc", "algod", "mixlock" };
    const char* names[] = { "BYPASS", "DECAY", "LEVEL", "X-MIX", "LPF", "HPF", "WARP", "X", "Y",
                            "ALGORITHM A", "ALGORITHM B", "ALGORITHM C", "ALGORITHM D", "MIX LOCK" };
    ASSERT_EQ(list.size(), 14);
    for (int i = 0; i < 14; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(list[i]);
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->getParameterID(), ids[i]);
        EXPECT_EQ(ranged->getName(100), names[i]);
        // All fourteen parameters are meta except the first (bypass) and the last (mix lock).
        EXPECT_EQ(ranged->isMetaParameter(), i != 0 && i != 13) << ids[i];
        EXPECT_EQ(ranged->getLabel(), "") << ids[i];
        EXPECT_EQ(ranged->getCategory(), juce::AudioProcessorParameter::genericParameter) << ids[i];
        EXPECT_TRUE(ranged->isAutomatable()) << ids[i];
        EXPECT_FALSE(ranged->isOrientationInverted()) << ids[i];
        EXPECT_EQ(ranged->getVersionHint(), 1) << ids[i];
    }
    EXPECT_EQ(p.valueTreeState.getParameter("BP"), nullptr); // ids are case-sensitive
}

TEST(ParameterLayout, RangesAndDefaults)
{
    KivProcessor p;
    const struct { const char* id; float start, end, interval, skew, def; } cases[] = {
        { "dk", 0, 100, 0.01f, 1, 50 },
        { "vol", 0.25f, 4, 0.001f, 0.43067655f, 1.4130001f },
        { "lpf", 20, 20000, 0.1f, 0.22990455f, 20000 },
        { "hpf", 20, 20000, 0.1f, 0.22990455f, 20 },
        { "srr", 0, 100, 0.01f, 1, 100 },
    };
    for (const auto& c : cases)
    {
        auto* f = dynamic_cast<juce::AudioParameterFloat*>(p.valueTreeState.getParameter(c.id));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->range.start, c.start) << c.id;
        EXPECT_EQ(f->range.end, c.end) << c.id;
        EXPECT_EQ(f->range.interval, c.interval) << c.id;
        EXPECT_EQ(f->range.skew, c.skew) << c.id;
        EXPECT_EQ(f->get(), c.def) << c.id;
    }
    // The skews put unity gain and 1 kHz at half travel.
    auto* vol = p.valueTreeState.getParameter("vol");
    // The skew places the range's geometric middle at half travel: 0.25 × 4 gives a middle of 1,
    // and 20 × 20000 gives a middle of 1000.
    EXPECT_NEAR(vol->convertFrom0to1(0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(p.valueTreeState.getParameter("lpf")->convertFrom0to1(0.5f), 1000.0f, 0.01f);

    auto* algo = p.valueTreeState.getParameter("algoc");
    EXPECT_EQ(algo->getCurrentValueAsText(), "SHIMDOWN");
    // A choice's normalised value is index / (count - 1), so 8/11 puts SHIMDOWN at index 8 of 12
    // choices.
    EXPECT_FLOAT_EQ(algo->getValue(), 8.0f / 11.0f);
    EXPECT_EQ(p.valueTreeState.getParameter("dk")->getCurrentValueAsText(), "50.00");
}

TEST(ParameterLayout, GainTexts)
{
    const struct { float value; const char* text; } toText[] = {
        { 1.0f, "0.00 dB" }, { 4.0f, "12.04 dB" }, { 0.25f, "-12.04 dB" }, { 0.0f, "-100.00 dB" },
        { -1.0f, "-100.00 dB" }, { 1e-9f, "-100.00 dB" }, { 1.4130001f, "3.00 dB" },
    };
    // Gains of 0, negative values and tiny values all show the -100 dB floor; 1.4130001 gives
    // 20·log10 ≈ 3.00 dB.
    for (const auto& c : toText)
        EXPECT_EQ(gainToText(c.value, 2), c.text) << c.value; // the length limit never shortens

    // Finite readings follow the arithmetic bit for bit; a NaN reading is no
    // number (0 dB); an overflow or infinity is the range's end on its side.
    const struct { const char* text; float gain; } fromText[] = {
        { "-100", 0.0f }, { "3 dB", std::pow(10.0f, 0.05f * 3.0f) }, { "-12.04 dB", std::pow(10.0f, 0.05f * -12.04f) },
        { "770", std::pow(10.0f, 0.05f * 770.0f) }, { "loud", 1.0f }, { "", 1.0f },
        { "nan", 1.0f }, { "NaN dB", 1.0f }, { "-nan", 1.0f }, { " nan", 1.0f },
        { "771", 4.0f }, { "inf", 4.0f }, { "1e999", 4.0f }, { "-inf", 0.0f }, { "-1e999", 0.0f },
    };
    for (const auto& c : fromText)
        EXPECT_EQ(textToGain(c.text), c.gain) << c.text;

    // Through the parameter, as a value box or a host reads a text.
    KivProcessor p;
    auto* vol = p.valueTreeState.getParameter("vol");
    const struct { const char* text; float gain; } typed[] = {
        { "inf", 4.0f }, { "-inf", 0.25f }, { "1e999", 4.0f }, { "771", 4.0f }, { "nan", 1.0f },
        { "-100", 0.25f }, { "0 dB", 1.0f }, { "garbage", 1.0f },
        { "1e9999999999", 4.0f }, { "-1e9999999999 dB", 0.25f }, { "1e-9999999999", 1.0f },
    };
    // The parameter limits results to 0.25–4, so "-100" becomes 0.25. "1e-9999999999" has its
    // exponent clamped and reads as 0 dB, which is a gain of 1.
    for (const auto& c : typed)
        EXPECT_EQ(vol->convertFrom0to1(vol->getValueForText(c.text)), c.gain) << c.text;
    EXPECT_EQ(vol->getText(vol->getValueForText("inf"), 0), "12.04 dB");
    EXPECT_EQ(vol->getText(vol->getValueForText("-inf"), 0), "-12.04 dB");
}

TEST(ParameterLayout, FrequencyTexts)
{
    const struct { float value; const char* text; } toText[] = {
        { 20.0f, "20.0 Hz" }, { 999.9f, "999.9 Hz" }, { 999.96f, "1000.0 Hz" },
        { 1000.0f, "1.00 kHz" }, { 20000.0f, "20.00 kHz" },
    };
    for (const auto& c : toText)
        EXPECT_EQ(frequencyToText(c.value, 3), c.text) << c.value;

    // Only a lowercase " kHz" after a space multiplies by 1000, so "2.5kHz" and "2.5 KHZ" read as
    // 2.5. Finite values such as 1e30 are left unclamped, and only infinities or overflows map to
    // the range's ends.
    const struct { const char* text; float value; } fromText[] = {
        { "2.5 kHz", 2500.0f }, { "2.5kHz", 2.5f }, { "2.5 KHZ", 2.5f }, { "500 Hz", 500.0f }, { "1e30", 1e30f },
        { "", 0.0f }, { "nan", 0.0f }, { "nan kHz", 0.0f }, { "-nan Hz", 0.0f },
        { "inf", 20000.0f }, { "1e999", 20000.0f }, { "inf kHz", 20000.0f }, { "1e36 kHz", 20000.0f },
        { "-inf", 20.0f }, { "-1e999", 20.0f }, { "-1e36 kHz", 20.0f },
    };
    for (const auto& c : fromText)
        EXPECT_EQ(textToFrequency(c.text), c.value) << c.text;

    KivProcessor p;
    auto* lpf = p.valueTreeState.getParameter("lpf");
    // Through lpf, results are limited to 20–20000, so "2.5kHz" (2.5) and "nan" (0) both become
    // 20.
    const struct { const char* text; float value; } typed[] = {
        { "2.5kHz", 20.0f }, { "inf", 20000.0f }, { "1e999", 20000.0f }, { "1e36 kHz", 20000.0f },
        { "-inf", 20.0f }, { "nan", 20.0f }, { "", 20.0f }, { "1e38 kHz", 20000.0f },
        { "1e9999999999 kHz", 20000.0f }, { "-1e9999999999", 20.0f },
    };
    for (const auto& c : typed)
        EXPECT_EQ(lpf->convertFrom0to1(lpf->getValueForText(c.text)), c.value) << c.text;
}

TEST(ParameterLayout, PercentTextsReadNanAsNoNumber)
{
    KivProcessor p;
    const struct { const char* text; float value; } typed[] = {
        { "42.5", 42.5f }, { "garbage", 0.0f }, { "nan", 0.0f }, { "NaN", 0.0f }, { "-nan", 0.0f },
        { " nan", 0.0f }, { "inf", 100.0f }, { "-inf", 0.0f }, { "1e999", 100.0f },
        { "1e9999999999", 100.0f }, { "5e-9999999999", 0.0f },
    };
    // The five percent parameters share one set of text rules and are all checked with the same
    // cases.
    for (const auto* id : { "dk", "mix", "srr", "blendx", "blendy" })
    {
        auto* param = p.valueTreeState.getParameter(id);
        for (const auto& c : typed)
            EXPECT_EQ(param->convertFrom0to1(param->getValueForText(c.text)), c.value) << id << " " << c.text;
        EXPECT_EQ(param->getText(param->convertTo0to1(42.5f), 0), "42.50") << id;
    }
}

TEST(ParameterLayout, NoHostCallMakesAParameterNonFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    KivProcessor p;
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(param);
        ASSERT_NE(ranged, nullptr);
        const auto& id = ranged->paramID;
        // A normalised value near a third, snapped through the range, so that setting it back
        // returns exactly this value.
        const float start = ranged->convertTo0to1(ranged->convertFrom0to1(1.0f / 3.0f));
        const struct { const char* how; std::function<void(float)> call; } calls[] = {
            { "setValue", [&](float v) { param->setValue(v); } },
            { "setValueNotifyingHost", [&](float v) { param->setValueNotifyingHost(v); } },
        };
        for (const auto& call : calls)
            for (const float bad : { nan, -nan, inf, -inf })
            {
                param->setValueNotifyingHost(start);
                call.call(bad);
                const float now = param->getValue();
                ASSERT_TRUE(std::isfinite(now)) << id << " " << call.how << " " << bad;
                // A NaN must leave the value untouched, while an infinity need only end up finite.
                if (std::isnan(bad))
                    EXPECT_EQ(now, start) << id << " " << call.how << ": a NaN leaves the value as it was";
                // The raw atomic value is what the engine reads, so it must stay finite too.
                EXPECT_TRUE(std::isfinite(p.valueTreeState.getRawParameterValue(id)->load())) << id;
            }

        // What listeners do with a value they were told of: convert it back.
        param->setValueNotifyingHost(start);
        // The guarded range reads a NaN as the current value, which is start here, in both
        // directions.
        EXPECT_EQ(ranged->convertFrom0to1(nan), ranged->convertFrom0to1(start)) << id;
        EXPECT_EQ(ranged->convertTo0to1(nan), start) << id;
        EXPECT_TRUE(std::isfinite(param->getValueForText("nan"))) << id;
    }

    // The engine reads finite targets after all that.
    p.manager.readTargets();
    for (const auto& smoother : p.manager.smoothers)
        EXPECT_TRUE(std::isfinite(smoother.getTarget()));
}

TEST(ParameterLayout, GuardedRangesConvertFiniteValuesAsThePlainOnes)
{
    KivProcessor p;
    const struct { const char* id; juce::NormalisableRange<float> plain; } cases[] = {
        { "dk", { 0.0f, 100.0f, 0.01f } },
        { "vol", { 0.25f, 4.0f, 0.001f, 0.43067655f } },
        { "lpf", { 20.0f, 20000.0f, 0.1f, 0.22990455f } },
    };
    for (const auto& c : cases)
    {
        auto* param = p.valueTreeState.getParameter(c.id);
        const auto& range = param->getNormalisableRange();
        EXPECT_EQ(range.interval, c.plain.interval) << c.id;
        EXPECT_EQ(range.skew, c.plain.skew) << c.id;
        // Checks 1001 proportions from 0 to 1 in steps of 0.001, requiring bit-identical results,
        // so the NaN guard changes nothing for finite input.
        for (int i = 0; i <= 1000; ++i)
        {
            const float proportion = static_cast<float>(i) / 1000.0f;
            const float value = c.plain.convertFrom0to1(proportion);
            ASSERT_EQ(range.convertFrom0to1(proportion), value) << c.id << " " << proportion;
            ASSERT_EQ(range.convertTo0to1(value), c.plain.convertTo0to1(value)) << c.id << " " << value;
            ASSERT_EQ(range.snapToLegalValue(value), c.plain.snapToLegalValue(value)) << c.id << " " << value;
        }
    }
}
