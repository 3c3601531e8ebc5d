#include <cmath>
#include <limits>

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

// A restored state keeps of each parameter's element only the id and value
// that were read and checked, whatever else the element carried.
TEST(State, ParametersKeepOnlyTheirIdAndValue)
{
    KivProcessor p;
    setParam(p, "dk", 40.0f);
    restore(p, wrap("<QuillmereIdentifier2><PARAM id=\"mix\" value=\"12\" value=\"1e309\" id=\"dk\"/>"
                    "<PARAM id=\"srr\" value=\"30.0\" note=\"mine\" value=\"1e999999999999\"/>"
                    "<other id=\"zz\" value=\"1\" id=\"vol\" value=\"nan\" extra=\"x\"/>"
                    "<monoIn monoInState=\"1\" note=\"kept\"/></QuillmereIdentifier2>"));
    EXPECT_EQ(valueOf(p, "mix"), 12.0f);
    EXPECT_EQ(valueOf(p, "dk"), 40.0f);
    EXPECT_EQ(valueOf(p, "srr"), 30.0f);
    EXPECT_EQ(valueOf(p, "vol"), 1.4130001f);

    const auto text = textOf(stateOf(p));
    EXPECT_TRUE(text.contains("<PARAM id=\"mix\" value=\"12\"/>")) << text;
    EXPECT_TRUE(text.contains("<PARAM id=\"srr\" value=\"30.0\"/>")) << text;
    EXPECT_TRUE(text.contains("<other id=\"zz\" value=\"1\"/>")) << text;
    EXPECT_TRUE(text.contains("note=\"kept\"")) << text << "elements without an id are carried as they are";
    for (const char* gone : { "e309", "e9999", "nan", "mine", "extra" })
        EXPECT_FALSE(text.contains(gone)) << gone << " in " << text;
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

// Numbers that overflow the framework's readers (found by fuzzing under the
// undefined-behaviour sanitizer) read as the framework means them to.
TEST(State, OverlongNumbersReadWithoutOverflow)
{
    KivProcessor p;
    setParam(p, "lpf", 5000.0f);
    setParam(p, "dk", 40.0f);
    restore(p, wrap("<QuillmereIdentifier2><PARAM id=\"lpf\" value=\"1.4e13000106811523\"/>"
                    "<PARAM id=\"dk\" value=\"7e-000000000000000000001\"/>"
                    "<PARAM id=\"srr\" value=\"5e-99999999999\"/>"
                    "<other id=\"vol\" value=\"3e-77777777777\"/>" // the store reads any child with an id
                    "<preset name=\"x\" subdir=\"User\" changed=\"-2147483648\" sizeX=\"-2147483648\" "
                    "sizeY=\"99999999999999999999\"/><monoIn monoInState=\"-2147483648\"/></QuillmereIdentifier2>"));
    EXPECT_EQ(valueOf(p, "lpf"), 20000.0f); // infinite: missing, so the default
    EXPECT_FLOAT_EQ(valueOf(p, "dk"), 0.7f);
    EXPECT_EQ(valueOf(p, "srr"), 0.0f);
    EXPECT_EQ(valueOf(p, "vol"), 1.4130001f); // read safely, then the PARAM kept for the unnamed vol wins
    EXPECT_EQ(p.presetChanged, std::numeric_limits<int>::min());
    EXPECT_TRUE(p.monoInput.load());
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
    // A state whose text breaks off inside a multi-byte sequence near its end
    // is among the fuzz regressions (FuzzRegressionsRestoreSafely).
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
    // A damaged state on which the framework's parser never returns is among
    // the fuzz regressions (FuzzRegressionsRestoreSafely).
}

namespace
{
// n elements, each inside the one before, around `inner`.
std::string nested(int n, const std::string& inner = {}, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < n; ++i)
        text += close;
    return text;
}

std::string repeated(int n, const std::string& piece)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += piece;
    return text;
}
} // namespace

TEST(State, NestingAndAttributesAreCountedAsTheParserWouldRead)
{
    const int limit = maxXmlNesting;
    const std::string full = emptyAttributes(maxXmlAttributes), over = emptyAttributes(maxXmlAttributes + 1);
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    const struct { const char* what; std::string text; bool ok; } cases[] = {
        { "a fresh state", fresh.toStdString(), true },
        { "nesting at the limit", nested(limit), true },
        { "one level more", nested(limit + 1), false },
        { "after the declaration", decl + nested(limit + 1), false },
        { "inside a PARAM", "<R><PARAM id=\"dk\" value=\"1\">" + nested(limit) + "</PARAM></R>", false },
        { "self-closing siblings", "<R>" + repeated(500, "<PARAM id=\"x\" value=\"1\"/>") + "</R>", true },
        { "end tags of any name", "<R>" + repeated(500, "<a></b>") + "</R>", true },
        { "tags in a comment", "<R><!--" + nested(500) + repeated(500, "<a>") + "--></R>", true },
        { "tags in CDATA", "<R><![CDATA[" + repeated(500, "<a>") + "]]></R>", true },
        { "'<' and '>' in attribute values", "<R>" + repeated(500, "<P v=\"<a>\" w='>'/><Q v=\"a>b\" />") + "</R>", true },
        { "quotes of the other kind in values", "<R>" + repeated(500, "<P v=\"'<a>'\" w='\"'/>") + "</R>", true },
        { "escaped markup in text", "<R>" + repeated(500, "&lt;a&gt; &#60;a&#x3E; &AMP;") + "</R>", true },
        { "what follows the root is not read", "<R/>" + repeated(500, "<a>"), true },
        { "a text cut short", "<R>" + repeated(limit - 1, "<a>") + "<P v=\"", true },
        { "attributes at the bound", "<R><notes" + full + "/></R>", true },
        { "one attribute more", "<R><notes" + over + "/></R>", false },
        { "one attribute more on the root", "<R" + over + "></R>", false },
        { "one attribute more, all of one name", "<R><notes" + repeated(maxXmlAttributes + 1, " a=''") + "/></R>", false },
        { "one attribute more in a tag cut short", "<R><notes" + over, false },
        { "the bound on every element", "<R" + full + ">" + nested(3, {}, "<a" + full + ">") + "</R>", true },
        { "attributes in a value or text are none", "<R v=\"" + over + "\">" + over + "</R>", true },
        // Markup the parser would read differently from XML is refused.
        { "a quote without '='", "<R>" + repeated(limit + 1, "<a b\">"), false },
        { "an unknown entity, read as markup", "<R>&" + nested(limit + 1) + ";</R>", false },
        { "a DOCTYPE", "<!DOCTYPE R [<!ENTITY e \"x&e;\">]><R>&e;</R>", false },
        { "a stray '<'", "<R>a < b</R>", false },
        { "text before the root", "x<R/>", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWithinXmlLimits(c.text.data(), c.text.size()), c.ok) << c.what;
}

TEST(State, DeepSelfExpandingOrAttributeLadenTextsAreIgnored)
{
    // The first three overflow the stack in the framework's XML reader; the
    // last would be carried into every save, each taking half a minute.
    const struct { const char* what; juce::String text; } cases[] = {
        { "30,000 levels", "<QuillmereIdentifier2>" + nested(30000) + "</QuillmereIdentifier2>" },
        { "30,000 levels never closed", "<QuillmereIdentifier2>" + repeated(30000, "<PARAM id=\"dk\" value=\"1\">") },
        { "an entity holding itself",
          "<!DOCTYPE QuillmereIdentifier2 [<!ENTITY e \"x&e;\">]><QuillmereIdentifier2>&e;</QuillmereIdentifier2>" },
        { "100,000 attributes on one element",
          "<QuillmereIdentifier2><PARAM id=\"dk\" value=\"1\"/><notes" + emptyAttributes(100000)
              + "/></QuillmereIdentifier2>" },
    };
    for (const auto& c : cases)
    {
        KivProcessor p;
        p.presetName = "Keep";
        setParam(p, "dk", 12.0f);
        const auto before = stateOf(p);
        restore(p, wrap(c.text));
        EXPECT_EQ(p.presetName, "Keep") << c.what;
        EXPECT_EQ(valueOf(p, "dk"), 12.0f) << c.what;
        EXPECT_EQ(stateOf(p), before) << c.what;
    }
    // The fuzzer's seed, a state nested past the limit, is among the fuzz
    // regressions (FuzzRegressionsRestoreSafely).
}

// Every state the fuzzer once broke the program with, replayed: a new finding
// dropped into the folder is tested with no new code. None may crash or leave
// a parameter or smoother target non-finite. The name tells what a file is:
// one named valid-* is a valid state (a value out of reach, say) and is
// restored, to a state that restores to itself; any other is a damaged state
// (malformed UTF-8, a processing instruction inside the elements, nesting past
// the limit), which is refused and changes nothing, the preset name included.
TEST(State, FuzzRegressionsRestoreSafely)
{
    const juce::File folder(QUILLMERE_SOURCE_DIR "/tests/fuzz/regressions");
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*.bin");
    ASSERT_FALSE(files.isEmpty()) << folder.getFullPathName();
    files.sort();

    for (const auto& file : files)
    {
        const auto name = file.getFileName();
        const bool valid = name.startsWith("valid-");
        juce::MemoryBlock block;
        ASSERT_TRUE(file.loadFileAsData(block)) << name;

        KivProcessor p;
        setParam(p, "dk", 12.0f);
        p.presetName = "Keep";
        p.presetChanged = PresetFlag::unchanged;
        p.editorWidth = 500;
        const auto before = stateOf(p);

        restore(p, block);
        for (auto* param : p.getParameters())
            EXPECT_TRUE(std::isfinite(param->getValue())) << name << " " << param->getName(20);
        for (const auto& smoother : p.manager.smoothers)
            EXPECT_TRUE(std::isfinite(smoother.getTarget())) << name;

        const auto after = stateOf(p);
        if (valid)
        {
            EXPECT_NE(after, before) << name << " was refused";
            KivProcessor again;
            restore(again, after);
            EXPECT_EQ(stateOf(again), after) << name;
        }
        else
        {
            EXPECT_EQ(p.presetName, "Keep") << name;
            EXPECT_EQ(p.presetChanged, PresetFlag::unchanged) << name;
            EXPECT_EQ(after, before) << name;
        }
    }
}
