// The preset file without a window: the writer's text, the line edits, the
// mix-lock patch, loading a file into the store and the safe write.
#include <cmath>
#include <csignal>
#include <regex>

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <BinaryData.h>

#include "PluginTestSupport.h"
#include "PresetFile.h"

namespace
{
std::string factoryPreset(const juce::String& entry)
{
    juce::MemoryInputStream stream(BinaryData::presets_zip, static_cast<size_t>(BinaryData::presets_zipSize), false);
    juce::ZipFile zip(stream);
    const int index = zip.getIndexOfFileName(entry);
    if (index < 0)
        return {};
    std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(index));
    juce::MemoryBlock bytes;
    in->readIntoMemoryBlock(bytes);
    return bytes.toString().toStdString();
}

std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start))
    {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    EXPECT_EQ(start, text.size()) << "the last line ends in CR LF";
    return lines;
}

float valueOf(KivProcessor& p, const juce::String& id)
{
    auto* param = p.valueTreeState.getParameter(id);
    return param->convertFrom0to1(param->getValue());
}

std::string presetText(const std::string& body, const std::string& eol = "\r\n")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + eol + eol + "<QuillmereIdentifier2>" + eol + body
           + "</QuillmereIdentifier2>" + eol;
}

std::string paramLine(const std::string& id, const std::string& value, const std::string& eol = "\r\n")
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>" + eol;
}

// A folder of the test's own, unique across the test programs ctest runs at once.
struct TempFolder
{
    juce::File dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getChildFile("quillmere-presetfile-" + juce::String(getpid()) + "-"
                                       + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

juce::File writeTextFile(const juce::File& file, const std::string& text)
{
    file.replaceWithData(text.data(), text.size());
    return file;
}
} // namespace

TEST(PresetWriter, DefaultsGiveTheFactoryDefaultByteForByte)
{
    const auto factoryDefault = factoryPreset("Factory/Default.QuillmerePreset");
    ASSERT_FALSE(factoryDefault.empty());

    KivProcessor p;
    EXPECT_EQ(presetTextFor(p.valueTreeState.state), factoryDefault);

    // Neither the mix lock nor the bookkeeping the processor adds shows up,
    // apart from the mono-input line that the format keeps.
    setParam(p, params::boolMixLockTreeName, 1.0f);
    juce::MemoryBlock state;
    p.getStateInformation(state);
    auto withState = crlfLines(presetTextFor(p.valueTreeState.state));
    ASSERT_EQ(withState.size(), 18u);
    EXPECT_EQ(withState[16], "  <monoIn monoInState=\"0\"/>");
    withState.erase(withState.begin() + 16);
    EXPECT_EQ(withState, crlfLines(factoryDefault));
}

TEST(PresetWriter, LineCountsFollowTheTreesChildren)
{
    struct Case
    {
        const char* what;
        bool writeState;
        juce::String name;
        juce::String subdir;
        size_t lines;
        const char* continuation; // the line kept from a wrapped preset element, or nothing:
                                  // nine spaces of indent, then each attribute with its own space
    };
    const Case cases[] = {
        { "state never written", false, "Default", "Factory", 17, nullptr },
        { "preset and monoIn children", true, "Default", "Factory", 18, nullptr },
        { "name and folder of 18 bytes", true, "123456789", "abcdefghi", 18, nullptr },
        { "name and folder of 19 bytes wrap", true, "1234567890", "abcdefghi", 19, "          sizeY=\"775\"/>" },
        { "long name wraps more", true, "A rather long preset name here", "Plexo Varn", 19,
          "          sizeX=\"600\" sizeY=\"775\"/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        KivProcessor p;
        p.presetName = c.name;
        p.presetSubDir = c.subdir;
        if (c.writeState)
        {
            juce::MemoryBlock state;
            p.getStateInformation(state);
        }
        const auto lines = crlfLines(presetTextFor(p.valueTreeState.state));
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2], "<QuillmereIdentifier2>");
        EXPECT_EQ(lines[3], "  <PARAM id=\"algoa\" value=\"4.0\"/>");
        EXPECT_EQ(lines[15], "  <PARAM id=\"vol\" value=\"1.413000106811523\"/>");
        EXPECT_EQ(lines.back(), "</QuillmereIdentifier2>");
        for (const auto& line : lines)
            EXPECT_EQ(line.find("mixlock"), std::string::npos);
        if (c.continuation != nullptr)
            EXPECT_EQ(lines[16], c.continuation);
    }
}

TEST(PresetWriter, ElementsALoadedPresetBroughtAreKeptOrDropped)
{
    // A loaded file's order stays; its editor element goes like the bookkeeping.
    KivProcessor p;
    const auto crushed = factoryPreset("Plexo Varn/Lo-Fi - Crushed Particles.QuillmerePreset");
    ASSERT_NE(crushed.find("<editor"), std::string::npos);
    ASSERT_TRUE(applyPresetText(crushed, p.valueTreeState));

    auto expected = crushed;
    const auto editorLine = expected.find("  <editor");
    expected.erase(editorLine, expected.find("\r\n", editorLine) + 2 - editorLine);
    // The mix lock the store appended for the parameter the file does not name goes too.
    EXPECT_EQ(presetTextFor(p.valueTreeState.state), expected);
}

// The line edits give what the regular expressions of the same meaning give,
// on texts mixing the lines they look for with every kind of line end.
TEST(PresetLineEdits, MatchTheRegularExpressions)
{
    const std::vector<std::string> pieces = { "  <PARAM id=\"mix\" value=\"50.0\"/>",
                                              "  <PARAM id=\"mixlock\" value=\"1.0\"/>",
                                              "  <editor sizeX=\"600\"/>",
                                              "<preset name=\"a\"",
                                              "         sizeY=\"775\"/>",
                                              "<settings/>",
                                              "x<editor<preset",
                                              "",
                                              "plain" };
    const std::vector<std::string> ends = { "\r\n", "\n", "\r", "\r\r\n", "\n\r", "" };
    const std::vector<std::pair<std::string, std::string>> edits = {
        { "<editor", "" },
        { "<preset", "" },
        { "<settings", "" },
        { "<PARAM id=\"mixlock\"", "" },
        { "<PARAM id=\"mix\"", "<PARAM id=\"mix\" value=\"30.0000000000000000\"/>\n" },
    };

    juce::Random random(1234);
    for (int round = 0; round < 400; ++round)
    {
        std::string text;
        const int count = random.nextInt(8);
        for (int i = 0; i < count; ++i)
            text += pieces[static_cast<size_t>(random.nextInt(static_cast<int>(pieces.size())))]
                    + ends[static_cast<size_t>(random.nextInt(static_cast<int>(ends.size())))];
        for (const auto& [needle, replacement] : edits)
        {
            const std::regex pattern(".*" + needle + ".*\\r\\n");
            EXPECT_EQ(replaceLinesHolding(text, needle, replacement), std::regex_replace(text, pattern, replacement))
                << "needle " << needle << " in " << juce::String(text).replace("\r", "\\r").replace("\n", "\\n");
        }
    }
}

TEST(PresetLineEdits, LongLinesAreSafe)
{
    const std::string longLine = "  <editor note=\"" + std::string(100000, 'x') + "\"/>";
    const std::string text = presetText(longLine + "\r\n" + paramLine("dk", "12.0"));
    EXPECT_EQ(replaceLinesHolding(text, "<editor", ""), presetText(paramLine("dk", "12.0")));

    // The same line in a state tree and in a file read with the lock on.
    KivProcessor p;
    juce::ValueTree editor("editor");
    editor.setProperty("note", juce::String(std::string(100000, 'x')), nullptr);
    p.valueTreeState.state.appendChild(editor, nullptr);
    EXPECT_EQ(presetTextFor(p.valueTreeState.state), factoryPreset("Factory/Default.QuillmerePreset"));

    setParam(p, params::boolMixLockTreeName, 1.0f);
    p.manager.smoothers[ManagerCore::kMix].setTarget(0.25f);
    const std::string longMix = "  <PARAM id=\"mix\" value=\"80.0\" note=\"" + std::string(100000, 'y') + "\"/>\r\n";
    TempFolder folder;
    const auto file =
        writeTextFile(folder.dir.getChildFile("Long" + PRESET_EXT), presetText(longLine + "\r\n" + longMix));
    ASSERT_EQ(loadPresetFile(file, p.valueTreeState, 0.25f), PresetLoad::applied);
    EXPECT_FLOAT_EQ(valueOf(p, params::potMixTreeName), 25.0f);
}

TEST(PresetMixLock, PatchedTextExactly)
{
    const std::string crlf = presetText(paramLine("dk", "10.0") + paramLine("mix", "80.0"));
    EXPECT_EQ(patchPresetTextForMixLock(crlf, false, 0.3f),
              presetText(paramLine("dk", "10.0") + paramLine("mix", "80.0") + paramLine("mixlock", "0.0"))
                  + "\r\n");
    // 0.3 * 100 in float is 30.000001..., written to sixteen places.
    EXPECT_EQ(patchPresetTextForMixLock(crlf, true, 0.3f),
              presetText(paramLine("dk", "10.0") + "<PARAM id=\"mix\" value=\"30.0000019073486328\"/>\n"
                         + paramLine("mixlock", "1.0"))
                  + "\r\n");

    // LF only: the lock line still goes in, the mix line has no CR LF to match.
    const std::string lf = presetText(paramLine("mix", "80.0", "\n"), "\n");
    EXPECT_EQ(patchPresetTextForMixLock(lf, true, 0.5f),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<QuillmereIdentifier2>\n" + paramLine("mix", "80.0", "\n")
                  + paramLine("mixlock", "1.0") + "</QuillmereIdentifier2>\r\n\n");
}

struct PresetLoadTest : ::testing::Test
{
    TempFolder folder;
    KivProcessor p;

    PresetLoad load(const std::string& text, const char* name = "x")
    {
        const auto file = writeTextFile(folder.dir.getChildFile(juce::String(name) + PRESET_EXT), text);
        return loadPresetFile(file, p.valueTreeState, p.manager.smoothers[ManagerCore::kMix].getTarget());
    }
};

TEST_F(PresetLoadTest, MixLockHoldsWithEitherLineEnd)
{
    struct Case
    {
        const char* what;
        bool lock;
        const char* eol;
        bool fileCarriesLock;
        float mix;
    };
    const Case cases[] = {
        { "lock off, CR LF", false, "\r\n", false, 80.0f },
        { "lock off, LF", false, "\n", false, 80.0f },
        { "lock on, CR LF: the engine's mix", true, "\r\n", false, 35.0f },
        { "lock on, LF: no line to replace", true, "\n", false, 80.0f },
        { "lock off, file locks", false, "\r\n", true, 80.0f },
        { "lock on, file unlocks", true, "\r\n", true, 35.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        setParam(p, params::boolMixLockTreeName, c.lock ? 1.0f : 0.0f);
        setParam(p, params::potMixTreeName, 50.0f);
        setParam(p, params::potDkTreeName, 50.0f);
        p.manager.smoothers[ManagerCore::kMix].setTarget(0.35f);
        const std::string eol = c.eol;
        const std::string body = paramLine("dk", "20.0", eol) + paramLine("mix", "80.0", eol)
                                 + (c.fileCarriesLock ? paramLine("mixlock", c.lock ? "0.0" : "1.0", eol) : "");
        ASSERT_EQ(load(presetText(body, eol)), PresetLoad::applied);
        EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 20.0f);
        EXPECT_NEAR(valueOf(p, params::potMixTreeName), c.mix, 1e-4f);
        EXPECT_EQ(valueOf(p, params::boolMixLockTreeName), c.lock ? 1.0f : 0.0f);
    }
}

TEST_F(PresetLoadTest, LockedMixOfARestoredStateHoldsBeforeAnyAudio)
{
    KivProcessor saved;
    setParam(saved, params::potMixTreeName, 20.0f);
    setParam(saved, params::boolMixLockTreeName, 1.0f);
    juce::MemoryBlock state;
    saved.getStateInformation(state);

    // No prepare, no audio block: only the restore has read the parameters.
    p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_EQ(load(presetText(paramLine("dk", "20.0") + paramLine("mix", "80.0"))), PresetLoad::applied);
    EXPECT_NEAR(valueOf(p, params::potMixTreeName), 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 20.0f);
}

TEST_F(PresetLoadTest, OrderMissingIdsAndExtraElements)
{
    setParam(p, params::potHpfTreeName, 300.0f);
    setParam(p, params::potLpfTreeName, 9000.0f);
    setParam(p, "algoc", 3.0f);

    // Reversed order, no hpf, lpf named twice (the last wins), vol without a value
    // (its default), and elements the parameters know nothing of.
    const std::string body = paramLine("vol", "2.0") + "  <editor sizeX=\"600\" patchA=\"1\"/>\r\n"
                             + "  <monoIn monoInState=\"1\"/>\r\n" + paramLine("lpf", "1000.0")
                             + paramLine("dk", "70.0") + paramLine("lpf", "2000.0") + "  <PARAM id=\"vol\"/>\r\n"
                             + "  stray text\r\n" + paramLine("algoa", "7.0");
    ASSERT_EQ(load(presetText(body)), PresetLoad::applied);
    EXPECT_NEAR(valueOf(p, params::potHpfTreeName), 300.0f, 0.05f);
    EXPECT_NEAR(valueOf(p, params::potLpfTreeName), 2000.0f, 0.05f);
    EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 70.0f);
    EXPECT_NEAR(valueOf(p, params::potVolTreeName), 1.413f, 1e-6f);
    EXPECT_FLOAT_EQ(valueOf(p, "algoa"), 7.0f);
    EXPECT_FLOAT_EQ(valueOf(p, "algoc"), 3.0f);
    EXPECT_FALSE(p.monoInput.load()) << "a preset's monoIn element switches nothing";

    // The tree has the file's order with the unnamed parameters after it.
    const auto& state = p.valueTreeState.state;
    EXPECT_EQ(state.getChild(0).getProperty("id").toString(), "vol");
    EXPECT_TRUE(state.getChild(1).hasType("editor"));
    EXPECT_EQ(state.getChild(state.getNumChildren() - 1).getType().toString(), "PARAM");

    // The factory file with an editor element loads all its values.
    const auto crushed = factoryPreset("Plexo Varn/Lo-Fi - Crushed Particles.QuillmerePreset");
    ASSERT_EQ(load(crushed), PresetLoad::applied);
    EXPECT_FLOAT_EQ(valueOf(p, "algob"), 10.0f);
    EXPECT_NEAR(valueOf(p, params::potHpfTreeName), 280.0f, 0.05f);
}

TEST_F(PresetLoadTest, NonFiniteAndOutOfRangeValuesStayFinite)
{
    for (const char* bad : { "nan", "NaN", "inf", "-inf", "1e999", "-1e999", "", "abc" })
    {
        SCOPED_TRACE(bad);
        setParam(p, params::potLpfTreeName, 5000.0f);
        ASSERT_EQ(load(presetText(paramLine("lpf", bad) + paramLine("dk", "40.0"))), PresetLoad::applied);
        EXPECT_FLOAT_EQ(valueOf(p, params::potLpfTreeName), 20000.0f) << "missing value: the default";
        EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 40.0f);
    }
    ASSERT_EQ(load(presetText(paramLine("lpf", "1e300") + paramLine("hpf", "-5.0"))), PresetLoad::applied);
    EXPECT_FLOAT_EQ(valueOf(p, params::potLpfTreeName), 20000.0f);
    EXPECT_FLOAT_EQ(valueOf(p, params::potHpfTreeName), 20.0f);
    for (auto* param : p.getParameters())
        EXPECT_TRUE(std::isfinite(param->getValue()));
}

TEST_F(PresetLoadTest, TextsThatAreNoPresetChangeNothing)
{
    setParam(p, params::potDkTreeName, 33.0f);
    struct Case
    {
        const char* what;
        std::string text;
        PresetLoad result;
    };
    const Case cases[] = {
        { "empty file", "", PresetLoad::noText },
        { "not XML", "garbage, not a preset", PresetLoad::notApplied },
        { "broken XML", presetText(paramLine("dk", "10.0")).substr(0, 60), PresetLoad::notApplied },
        { "other root tag", "<Other>" + paramLine("dk", "10.0") + "</Other>", PresetLoad::notApplied },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(c.text), c.result);
        EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 33.0f);
    }

    // Malformed UTF-8 never reaches the parser. (A file of such bytes is read
    // as the framework reads any text file: as Windows-1252 characters.)
    EXPECT_FALSE(applyPresetText(presetText("  <PARAM id=\"dk\" value=\"10.0\" n=\"\xC3\x28\"/>\r\n"),
                                 p.valueTreeState));
    EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 33.0f);

    // A missing file and a folder in its place give no text either.
    EXPECT_EQ(loadPresetFile(folder.dir.getChildFile("missing" + PRESET_EXT), p.valueTreeState, 0.5f),
              PresetLoad::noText);
    EXPECT_EQ(loadPresetFile(folder.dir, p.valueTreeState, 0.5f), PresetLoad::noText);
}

TEST_F(PresetLoadTest, DeepOrSelfExpandingTextsAreNotLoaded)
{
    // Each of these overflows the stack in the framework's XML reader.
    std::string open, close;
    for (int i = 0; i < 30000; ++i)
    {
        open += "<a>";
        close += "</a>";
    }
    const struct { const char* what; std::string text; } cases[] = {
        { "30,000 levels", presetText(paramLine("dk", "10.0") + open + close + "\r\n") },
        { "30,000 levels never closed", presetText(paramLine("dk", "10.0") + open) },
        { "an entity holding itself",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE QuillmereIdentifier2 [<!ENTITY e \"x&e;\">]>\r\n"
          "<QuillmereIdentifier2>\r\n" + paramLine("dk", "10.0") + "&e;\r\n</QuillmereIdentifier2>\r\n" },
    };
    setParam(p, params::potDkTreeName, 33.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(applyPresetText(c.text, p.valueTreeState));
        EXPECT_EQ(load(c.text), PresetLoad::notApplied);
        EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 33.0f);
    }
}

TEST_F(PresetLoadTest, RootTagInOtherCaseLoadsWithoutTouchingTheLock)
{
    // The lock line goes only before the exact closing tag; the unnamed lock keeps its value anyway.
    setParam(p, params::boolMixLockTreeName, 1.0f);
    p.manager.smoothers[ManagerCore::kMix].setTarget(0.1f);
    const std::string text = "<quillmereidentifier2>\r\n" + paramLine("dk", "15.0") + paramLine("mix", "90.0")
                             + "</quillmereidentifier2>\r\n";
    ASSERT_EQ(load(text), PresetLoad::applied);
    EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 15.0f);
    EXPECT_NEAR(valueOf(p, params::potMixTreeName), 10.0f, 1e-4f);
    EXPECT_EQ(valueOf(p, params::boolMixLockTreeName), 1.0f);
}

TEST(PresetFileWrite, ReplacesTheTargetOrLeavesItAlone)
{
    TempFolder folder;
    const auto target = folder.dir.getChildFile("Pad" + PRESET_EXT);
    const auto temp = folder.dir.getChildFile(".Pad" + PRESET_EXT + ".saving");

    ASSERT_TRUE(writeFileReplacing(target, "first"));
    EXPECT_EQ(target.loadFileAsString(), "first");
    ASSERT_TRUE(writeFileReplacing(target, "second, longer"));
    EXPECT_EQ(target.loadFileAsString(), "second, longer");

    // A stale temporary of a crashed save does not get in the way.
    writeTextFile(temp, "stale");
    ASSERT_TRUE(writeFileReplacing(target, "third"));
    EXPECT_EQ(target.loadFileAsString(), "third");
    EXPECT_FALSE(temp.exists());

    // Something else where the temporary goes: nothing written, nothing removed.
    ASSERT_TRUE(temp.createDirectory());
    EXPECT_FALSE(writeFileReplacing(target, "fourth"));
    EXPECT_EQ(target.loadFileAsString(), "third");
    EXPECT_TRUE(temp.isDirectory());
    temp.deleteRecursively();

    // A folder whose path is a file, and a folder in the target's place.
    const auto notAFolder = writeTextFile(folder.dir.getChildFile("plain"), "file");
    EXPECT_FALSE(writeFileReplacing(notAFolder.getChildFile("Pad" + PRESET_EXT), "x"));
    const auto folderTarget = folder.dir.getChildFile("Dir" + PRESET_EXT);
    ASSERT_TRUE(folderTarget.createDirectory());
    EXPECT_FALSE(writeFileReplacing(folderTarget, "x"));
    EXPECT_TRUE(folderTarget.isDirectory());
    EXPECT_FALSE(folder.dir.getChildFile(".Dir" + PRESET_EXT + ".saving").exists());
}

TEST(PresetFileWrite, AWriteCutShortKeepsTheOldFile)
{
    // A file-size limit makes the write fail part-way, as a full disk does.
    TempFolder folder;
    const auto target = folder.dir.getChildFile("Pad" + PRESET_EXT);
    ASSERT_TRUE(writeFileReplacing(target, "old preset"));

    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = writeFileReplacing(target, std::string(100000, 'n'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(target.loadFileAsString(), "old preset");
    EXPECT_EQ(folder.dir.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1) << "no temporary left";
}

TEST(PresetNames, OnlyNamesThatStayInTheirFolder)
{
    const std::pair<const char*, bool> cases[] = {
        { "Warm Pad", true }, { "Pad 1.5", true },      { "", true },        { "...", true },
        { ".hidden", true },  { "..", false },          { ".", false },      { "../../etc/x", false },
        { "a/b", false },     { "a\\b", false },        { "line\nfeed", false },
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(isSafePresetName(name), safe) << name;

    EXPECT_EQ(presetSaveStartFile("/home/u/Quillmere/User", "Warm Pad").getFullPathName(),
              "/home/u/Quillmere/User/Warm Pad");
    for (const char* name : { "..", "../../etc/passwd", "x/../../y" })
        EXPECT_EQ(presetSaveStartFile("/home/u/Quillmere/User", name).getFullPathName(), "/home/u/Quillmere/User");
}
