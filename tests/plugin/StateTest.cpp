#include <cmath>

#include <gtest/gtest.h>

#include "PluginTestSupport.h"
#include "StateText.h"

namespace
{
juce::MemoryBlock stateOf(KivProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

juce::String textOf(const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, static_cast<int>(block.getSize()) - 9);
}

// A block in the framework's layout: magic, length, text, zero byte.
juce::MemoryBlock wrap(const juce::String& text, int64_t length = -1, uint32_t magic = 0x21324356)
{
    juce::MemoryOutputStream out;
    out.writeInt(static_cast<int>(magic));
    const auto utf8 = text.toRawUTF8();
    const auto size = static_cast<int>(std::strlen(utf8));
    out.writeInt(length < 0 ? size : static_cast<int>(length));
    out.write(utf8, static_cast<size_t>(size));
    out.writeByte(0);
    return out.getMemoryBlock();
}

void restore(KivProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

float valueOf(KivProcessor& p, const char* id)
{
    auto* param = p.valueTreeState.getParameter(id);
    return param->convertFrom0to1(param->getValue());
}

const juce::String fresh =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QuillmereIdentifier2>"
    "<PARAM id=\"algoa\" value=\"4.0\"/><PARAM id=\"algob\" value=\"5.0\"/><PARAM id=\"algoc\" value=\"8.0\"/>"
    "<PARAM id=\"algod\" value=\"9.0\"/><PARAM id=\"blendx\" value=\"50.0\"/><PARAM id=\"blendy\" value=\"50.0\"/>"
    "<PARAM id=\"bp\" value=\"0.0\"/><PARAM id=\"dk\" value=\"50.0\"/><PARAM id=\"hpf\" value=\"20.0\"/>"
    "<PARAM id=\"lpf\" value=\"20000.0\"/><PARAM id=\"mix\" value=\"50.0\"/><PARAM id=\"mixlock\" value=\"0.0\"/>"
    "<PARAM id=\"srr\" value=\"100.0\"/><PARAM id=\"vol\" value=\"1.413000106811523\"/>"
    "<preset name=\"Default\" subdir=\"Factory\" changed=\"1\" sizeX=\"600\" sizeY=\"775\"/>"
    "<monoIn monoInState=\"0\"/></QuillmereIdentifier2>";
} // namespace

TEST(State, FreshProcessorWritesTheExactBlock)
{
    KivProcessor p;
    const auto block = stateOf(p);
    const auto* bytes = static_cast<const uint8_t*>(block.getData());
    ASSERT_GT(block.getSize(), 9u);
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    const uint32_t n = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
    EXPECT_EQ(n, block.getSize() - 9);
    EXPECT_EQ(bytes[block.getSize() - 1], 0);
    EXPECT_EQ(textOf(block), fresh);

    // Writing again gives the same block and no second preset or monoIn child.
    EXPECT_EQ(stateOf(p), block);
    EXPECT_EQ(p.valueTreeState.state.getNumChildren(), 16);
}

TEST(State, RoundTripCarriesEverything)
{
    KivProcessor a;
    setParam(a, "dk", 73.5f);
    setParam(a, "algod", 2.0f);
    setParam(a, "lpf", 3150.0f);
    a.presetName = "Mine";
    a.presetSubDir = "User";
    a.presetChanged = 0;
    a.editorWidth = 480;
    a.editorHeight = 620;
    a.monoInput = true;
    const auto block = stateOf(a);

    KivProcessor b;
    restore(b, block);
    EXPECT_EQ(valueOf(b, "dk"), 73.5f);
    EXPECT_EQ(valueOf(b, "algod"), 2.0f);
    EXPECT_EQ(valueOf(b, "lpf"), 3150.0f);
    EXPECT_EQ(b.presetName, "Mine");
    EXPECT_EQ(b.presetSubDir, "User");
    EXPECT_EQ(b.presetChanged, 0); // the restored flag wins over the parameter notifications
    EXPECT_EQ(b.editorWidth, 480);
    EXPECT_EQ(b.editorHeight, 620);
    EXPECT_TRUE(b.monoInput.load());
    EXPECT_EQ(b.manager.pendingAlgo[3].load(), 2);
    EXPECT_EQ(stateOf(b), block);
}

TEST(State, BlocksThatChangeNothing)
{
    KivProcessor good;
    setParam(good, "dk", 10.0f);
    const auto valid = stateOf(good);
    const auto text = textOf(valid);

    std::vector<std::pair<const char*, juce::MemoryBlock>> cases;
    cases.emplace_back("empty", juce::MemoryBlock());
    cases.emplace_back("eight bytes", juce::MemoryBlock(valid.getData(), 8));
    cases.emplace_back("wrong magic", wrap(text, -1, 0x21324357));
    cases.emplace_back("length 0", wrap(text, 0));
    cases.emplace_back("negative length", wrap(text, -5 & 0xffffffff));
    cases.emplace_back("not XML", wrap("this is not xml"));
    cases.emplace_back("truncated", juce::MemoryBlock(valid.getData(), valid.getSize() / 2));
    cases.emplace_back("zero byte first", wrap(juce::String(), 10));
    juce::MemoryBlock notUtf8 = wrap("<QuillmereIdentifier2><PARAM id=\"dk\" value=\"1\"/></QuillmereIdentifier2>");
    static_cast<uint8_t*>(notUtf8.getData())[30] = 0xff;
    cases.emplace_back("not UTF-8", notUtf8);

    for (const auto& [name, block] : cases)
    {
        KivProcessor p;
        p.presetName = "Keep";
        p.presetChanged = 0;
        p.editorWidth = 500;
        restore(p, block);
        EXPECT_EQ(valueOf(p, "dk"), 50.0f) << name;
        EXPECT_EQ(p.presetName, "Keep") << name;
        EXPECT_EQ(p.presetChanged, 0) << name;
        EXPECT_EQ(p.editorWidth, 500) << name;
    }
}

TEST(State, LengthLargerThanTheBlockOnlyShortensTheText)
{
    KivProcessor good;
    setParam(good, "dk", 10.0f);
    auto block = stateOf(good);
    static_cast<uint8_t*>(block.getData())[5] = 0x7f; // a huge length
    KivProcessor p;
    restore(p, block);
    EXPECT_EQ(valueOf(p, "dk"), 10.0f);
}

TEST(State, RootTagAndChildrenRules)
{
    // Another letter case of the root tag is accepted.
    {
        KivProcessor p;
        restore(p, wrap("<quillmereidentifier2><PARAM id=\"dk\" value=\"12.0\"/></quillmereidentifier2>"));
        EXPECT_EQ(valueOf(p, "dk"), 12.0f);
        EXPECT_EQ(p.presetChanged, 1); // no preset child: the parameter change's 1 remains
        EXPECT_EQ(p.presetName, "Default");
    }
    // Another root tag: the parameters stay, the fields are re-read from the live tree.
    {
        KivProcessor p;
        stateOf(p); // adds preset and monoIn children to the live tree
        p.presetName = "Changed";
        p.presetChanged = 0;
        restore(p, wrap("<Other><PARAM id=\"dk\" value=\"12.0\"/></Other>"));
        EXPECT_EQ(valueOf(p, "dk"), 50.0f);
        EXPECT_EQ(p.presetName, "Default");
        EXPECT_EQ(p.presetChanged, 1);
    }
    // A preset child without changed gives 2; missing properties give their defaults.
    {
        KivProcessor p;
        restore(p, wrap("<QuillmereIdentifier2><preset name=\"X\"/><monoIn/></QuillmereIdentifier2>"));
        EXPECT_EQ(p.presetChanged, 2);
        EXPECT_EQ(p.presetName, "X");
        EXPECT_EQ(p.presetSubDir, "Factory");
        EXPECT_EQ(p.editorWidth, 600);
        EXPECT_EQ(p.editorHeight, 775);
        EXPECT_FALSE(p.monoInput.load());
    }
    // Duplicated PARAM elements: the last wins; a PARAM without value resets to the default;
    // a parameter no child names keeps its value.
    {
        KivProcessor p;
        setParam(p, "srr", 30.0f);
        setParam(p, "mix", 80.0f);
        restore(p, wrap("<QuillmereIdentifier2><PARAM id=\"dk\" value=\"1.0\"/><PARAM id=\"dk\" value=\"2.0\"/>"
                        "<PARAM id=\"mix\"/></QuillmereIdentifier2>"));
        EXPECT_EQ(valueOf(p, "dk"), 2.0f);
        EXPECT_EQ(valueOf(p, "mix"), 50.0f);
        EXPECT_EQ(valueOf(p, "srr"), 30.0f);
    }
}

TEST(State, NonFiniteValuesCountAsMissing)
{
    for (const char* bad : { "nan", "inf", "-inf", "1e999", "", "abc" })
    {
        KivProcessor p;
        setParam(p, "lpf", 5000.0f);
        setParam(p, "vol", 2.0f);
        restore(p, wrap(juce::String("<QuillmereIdentifier2><PARAM id=\"lpf\" value=\"") + bad
                        + "\"/><PARAM id=\"vol\" value=\"" + bad + "\"/></QuillmereIdentifier2>"));
        EXPECT_EQ(valueOf(p, "lpf"), 20000.0f) << bad;
        EXPECT_EQ(valueOf(p, "vol"), 1.4130001f) << bad;
        for (auto* param : p.getParameters())
            EXPECT_TRUE(std::isfinite(param->getValue())) << bad;
    }
    // Out of range but finite: limited by the range.
    KivProcessor p;
    restore(p, wrap("<QuillmereIdentifier2><PARAM id=\"lpf\" value=\"1e30\"/></QuillmereIdentifier2>"));
    EXPECT_EQ(valueOf(p, "lpf"), 20000.0f);
}

TEST(State, MalformedUtf8IsRejectedBeforeParsing)
{
    const struct { const char* bytes; bool ok; } cases[] = {
        { "plain", true }, { "caf\xc3\xa9", true }, { "\xe2\x82\xac", true }, { "\xf0\x9f\x8e\xb5", true },
        { "\xc3", false }, { "\xc3(", false }, { "\x84", false }, { "\xff", false }, { "\xc0\xaf", false },
        { "\xe2\x82", false }, { "\xf5\x80\x80\x80", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWellFormedUtf8(c.bytes, std::strlen(c.bytes)), c.ok) << c.bytes;
    EXPECT_TRUE(isWellFormedUtf8("ab\0\xff", 4)); // the text ends at its zero byte

    // A state whose text breaks off inside a multi-byte sequence near its end.
    const juce::File file(QUILLMERE_SOURCE_DIR "/tests/fuzz/regressions/malformed-utf8-at-end.bin");
    juce::MemoryBlock block;
    ASSERT_TRUE(file.loadFileAsData(block));
    KivProcessor p;
    p.presetName = "Keep";
    restore(p, block);
    EXPECT_EQ(p.presetName, "Keep");
}

TEST(State, ProcessingInstructionsInsideTheElementsAreRejected)
{
    const struct { const char* text; bool ok; } cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <A><B/></A>", true },
        { "  <?xml version=\"1.0\"?>\r\n<A/>", true },
        { "<A><B/></A>", true },
        { "<A><?B x?></A>", false },
        { "<?xml version=\"1.0\"?><A><?PARAM id=\"x\"/></A>", false },
        { "<?xml version=\"1.0\"", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isParsableText(c.text, std::strlen(c.text)), c.ok) << c.text;

    // A damaged state on which the framework's parser never returns.
    const juce::File file(QUILLMERE_SOURCE_DIR "/tests/fuzz/regressions/processing-instruction-in-content.bin");
    juce::MemoryBlock block;
    ASSERT_TRUE(file.loadFileAsData(block));
    KivProcessor p;
    p.presetName = "Keep";
    restore(p, block);
    EXPECT_EQ(p.presetName, "Keep");
}
