// The preset file without a window: the writer's text, the line edits, the
// mix-lock patch, loading a file into the store and the safe write.
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <future>
#include <regex>
#include <thread>

#include <fcntl.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <BinaryData.h>

#include "Disk.h"
#include "PluginTestSupport.h"
#include "PresetFile.h"
#include "StateText.h"

// Readable results in failure messages.
void PrintTo(PresetLoad load, std::ostream* os)
{
    *os << (load == PresetLoad::noText ? "noText" : load == PresetLoad::notApplied ? "notApplied" : "applied");
}

namespace
{
std::string factoryPreset(const juce::String& entry)
{
    // The false makes the stream read the embedded bytes where they are rather than copying them
    // into the stream.
    juce::MemoryInputStream stream(BinaryData::presets_zip, static_cast<size_t>(BinaryData::presets_zipSize), false);
    juce::ZipFile zip(stream);
    const int index = zip.getIndexOfFileName(entry);
    // A name not in the archive gives an empty string; the byte-for-byte check asserts against
    // that before it compares anything.
    if (index < 0)
        return {};
    std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(index));
    juce::MemoryBlock bytes;
    in->readIntoMemoryBlock(bytes);
    return bytes.toString().toStdString();
}

// Splits on CR LF only, so a lone CR or LF stays inside its line. The text must end in CR LF:
// "a\r\nb\r\n" gives {"a", "b"} with start at 6, the size. "a\r\nb" gives {"a"} with start 3
// against size 4, which fails the expectation and drops "b". An empty text gives no lines and
// passes.
std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start))
    {
        lines.push_back(text.substr(start, at - start));
        // Skips both bytes of the CR LF so the next search starts on the following line.
        start = at + 2;
    }
    EXPECT_EQ(start, text.size()) << "the last line ends in CR LF";
    return lines;
}

// The inverse of setParam: it reads the normalised 0..1 value and converts it back to the
// parameter's own units. Results therefore carry the rounding of that round trip, which is why
// several checks use EXPECT_NEAR.
float valueOf(KivProcessor& p, const juce::String& id)
{
    auto* param = p.valueTreeState.getParameter(id);
    return param->convertFrom0to1(param->getValue());
}

// Declaration, an empty line, the root's opening tag, the body, then the closing tag, each
// followed by eol. The body brings its own line ends, so passing "\n" for both gives a text with
// no CR in it.
std::string presetText(const std::string& body, const std::string& eol = "\r\n")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + eol + eol + "<QuillmereIdentifier2>" + eol + body
           + "</QuillmereIdentifier2>" + eol;
}

// The value goes in verbatim, so callers can write texts such as "nan", "1e999" or "" that no
// number formatting would produce.
std::string paramLine(const std::string& id, const std::string& value, const std::string& eol = "\r\n")
{
    return "  <PARAM id=\"" + id + "\" value=\"" + value + "\"/>" + eol;
}

// A folder of the test's own, unique across the test programs ctest runs at once.
struct TempFolder
{
    // The process id keeps programs run side by side apart, and the random 64-bit hex part keeps
    // two folders in one process apart.
    juce::File dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getChildFile("quillmere-presetfile-" + juce::String(getpid()) + "-"
                                       + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    TempFolder() { dir.createDirectory(); }
    // Removes the folder with whatever the case left in it when the object goes out of scope.
    ~TempFolder() { dir.deleteRecursively(); }
};

// Writes the exact bytes, with no line-end conversion, and returns the file so a call can sit
// inside an expression.
juce::File writeTextFile(const juce::File& file, const std::string& text)
{
    file.replaceWithData(text.data(), text.size());
    return file;
}

// Caps the process's address space at what it uses now plus `headroom` for
// the scope, so that a runaway allocation fails instead of taking the machine.
struct AddressSpaceLimit
{
    // The limits in force before the scope, put back by the destructor.
    rlimit old {};
    explicit AddressSpaceLimit(std::size_t headroom)
    {
        getrlimit(RLIMIT_AS, &old);
        // The first field of /proc/self/statm is the process's total virtual size in pages; if the
        // file cannot be opened or read, pages stays 0 and the limit is set to what it already
        // was.
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
        {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit capped = old;
        // Example: 50,000 pages of 4096 bytes is about 205 MB, so a headroom of 1 GiB caps the
        // address space near 1.28 GB.
        const auto wanted = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
        // The soft limit is only ever lowered: an existing limit already below the wanted size
        // stays in force.
        if (pages > 0 && (old.rlim_cur == RLIM_INFINITY || wanted < old.rlim_cur))
            capped.rlim_cur = wanted;
        setrlimit(RLIMIT_AS, &capped);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old); }
    // Copying is disabled so exactly one object puts the saved limit back.
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
};

// Files and folders whose names begin with a dot: temporary files left behind.
int hiddenEntriesIn(const juce::File& folder)
{
    int count = 0;
    // Not recursive: only direct children are counted, files and folders alike.
    for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        count += entry.getFileName().startsWithChar('.') ? 1 : 0;
    return count;
}
} // namespace

TEST(PresetWriter, DefaultsGiveTheFactoryDefaultByteForByte)
{
    // The archive's default preset is the reference: a fresh processor's parameters must write
    // exactly these bytes.
    const auto factoryDefault = factoryPreset("Factory/Default.QuillmerePreset");
    ASSERT_FALSE(factoryDefault.empty());

    KivProcessor p;
    EXPECT_EQ(presetTextFor(p.valueTreeState.state), factoryDefault);

    // Neither the mix lock nor the bookkeeping the processor adds shows up,
    // apart from the mono-input line that the format keeps.
    setParam(p, params::boolMixLockTreeName, 1.0f);
    juce::MemoryBlock state;
    // Called only for what it adds to the state tree; the block itself is never looked at.
    p.getStateInformation(state);
    auto withState = crlfLines(presetTextFor(p.valueTreeState.state));
    // The factory default has 17 lines; the extra one is the monoIn line at index 16, just before
    // the closing tag at 17, and erasing it must leave the default again.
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
    // Seventeen lines are the three header lines, thirteen PARAM lines and the closing tag, and
    // writing the state adds the monoIn line for 18. The preset element's own line is dropped.
    // Once its name and folder together reach 19 bytes, the writer wraps its attributes, and that
    // continuation line, holding no "<preset", stays. So 9 + 9 bytes keeps 18 lines and 10 + 9
    // gives 19.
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
        // Only a written state adds the preset and monoIn children; without it the text holds the
        // parameter lines alone.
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
        // The default volume 1.413 is a float, so its text carries that float's error rather than
        // 1.413 exactly.
        EXPECT_EQ(lines[15], "  <PARAM id=\"vol\" value=\"1.413000106811523\"/>");
        EXPECT_EQ(lines.back(), "</QuillmereIdentifier2>");
        // Whatever the lock's value, no line may name it.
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
    // A factory preset that carries an editor element; the asserts below make that and a
    // successful apply preconditions.
    const auto crushed = factoryPreset("Plexo Varn/Lo-Fi - Crushed Particles.QuillmerePreset");
    ASSERT_NE(crushed.find("<editor"), std::string::npos);
    ASSERT_TRUE(applyPresetText(crushed, p.valueTreeState));

    auto expected = crushed;
    const auto editorLine = expected.find("  <editor");
    // Erases from the editor line's indent through its CR LF; the +2 takes the CR LF with it, and
    // the assert at 249 guarantees the line is there.
    expected.erase(editorLine, expected.find("\r\n", editorLine) + 2 - editorLine);
    // The mix lock the store appended for the parameter the file does not name goes too.
    EXPECT_EQ(presetTextFor(p.valueTreeState.state), expected);
}

// The line edits give what the regular expressions of the same meaning give,
// on texts mixing the lines they look for with every kind of line end.
TEST(PresetLineEdits, MatchTheRegularExpressions)
{
    // Needles at the start of a line, inside one, or several on one line, plus empty and unrelated
    // lines, so matches and non-matches meet every line end.
    const std::vector<std::string> pieces = { "  <PARAM id=\"mix\" value=\"50.0\"/>",
                                              "  <PARAM id=\"mixlock\" value=\"1.0\"/>",
                                              "  <editor sizeX=\"600\"/>",
                                              "<preset name=\"a\"",
                                              "         sizeY=\"775\"/>",
                                              "<settings/>",
                                              "x<editor<preset",
                                              "",
                                              "plain" };
    // In std::regex's default grammar '.' matches neither CR nor LF. The reference therefore edits
    // only a run that holds the needle, contains no CR or LF, and is followed directly by CR LF.
    // Pieces ended by LF, a lone CR, LF CR, CR CR LF or nothing stay as they are, and the line
    // edit must agree.
    const std::vector<std::string> ends = { "\r\n", "\n", "\r", "\r\r\n", "\n\r", "" };
    const std::vector<std::pair<std::string, std::string>> edits = {
        { "<editor", "" },
        { "<preset", "" },
        { "<settings", "" },
        { "<PARAM id=\"mixlock\"", "" },
        { "<PARAM id=\"mix\"", "<PARAM id=\"mix\" value=\"30.0000000000000000\"/>\n" },
    };

    // A fixed seed makes the 400 texts the same on every run, so a failing text printed in the
    // message can be reproduced.
    juce::Random random(1234);
    for (int round = 0; round < 400; ++round)
    {
        std::string text;
        // Zero to seven pieces, so the empty text is among the inputs.
        const int count = random.nextInt(8);
        for (int i = 0; i < count; ++i)
            text += pieces[static_cast<size_t>(random.nextInt(static_cast<int>(pieces.size())))]
                    + ends[static_cast<size_t>(random.nextInt(static_cast<int>(ends.size())))];
        for (const auto& [needle, replacement] : edits)
        {
            // The needles hold only characters that are literal in a pattern, so each one matches
            // itself.
            const std::regex pattern(".*" + needle + ".*\\r\\n");
            EXPECT_EQ(replaceLinesHolding(text, needle, replacement), std::regex_replace(text, pattern, replacement))
                << "needle " << needle << " in " << juce::String(text).replace("\r", "\\r").replace("\n", "\\n");
        }
    }
}

TEST(PresetLineEdits, LongLinesAreSafe)
{
    // A line of over 100,000 characters holding the needle must go whole, leaving only the
    // parameter line between header and closing tag.
    const std::string longLine = "  <editor note=\"" + std::string(100000, 'x') + "\"/>";
    const std::string text = presetText(longLine + "\r\n" + paramLine("dk", "12.0"));
    EXPECT_EQ(replaceLinesHolding(text, "<editor", ""), presetText(paramLine("dk", "12.0")));

    // The same line in a state tree and in a file read with the lock on.
    KivProcessor p;
    // The writer drops an editor child of the tree just as it drops an editor line, so the text is
    // still the factory default.
    juce::ValueTree editor("editor");
    editor.setProperty("note", juce::String(std::string(100000, 'x')), nullptr);
    p.valueTreeState.state.appendChild(editor, nullptr);
    EXPECT_EQ(presetTextFor(p.valueTreeState.state), factoryPreset("Factory/Default.QuillmerePreset"));

    // With the lock on, the loader swaps the file's mix line, here also over 100,000 characters
    // long, for the mix passed in: 0.25 gives 25, not the file's 80.
    setParam(p, params::boolMixLockTreeName, 1.0f);
    p.manager.smoothers[ManagerCore::kMix].setTarget(0.25f);
    const std::string longMix = "  <PARAM id=\"mix\" value=\"80.0\" note=\"" + std::string(100000, 'y') + "\"/>\r\n";
    TempFolder folder;
    const auto file =
        writeTextFile(folder.dir.getChildFile("Long" + PRESET_EXT), presetText(longLine + "\r\n" + longMix));
    // Both long lines end in CR LF, which the swap of the mix line needs.
    ASSERT_EQ(loadPresetFile(file, p.valueTreeState, 0.25f), PresetLoad::applied);
    EXPECT_FLOAT_EQ(valueOf(p, params::potMixTreeName), 25.0f);
}

TEST(PresetMixLock, PatchedTextExactly)
{
    // With the lock off, the mix line stays and a mixlock line of 0.0 goes in just before the
    // closing tag. The closing tag gains a CR LF of its own, so the text ends in two line ends.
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
    // Only lines ended by CR LF are swapped, so the LF mix line keeps 80. The lock line still goes
    // in with CR LF, and the closing tag becomes the tag plus CR LF ahead of the file's own LF.
    EXPECT_EQ(patchPresetTextForMixLock(lf, true, 0.5f),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<QuillmereIdentifier2>\n" + paramLine("mix", "80.0", "\n")
                  + paramLine("mixlock", "1.0") + "</QuillmereIdentifier2>\r\n\n");
}

// Each case gets a fresh folder and processor; load writes the text to a preset file and loads it.
struct PresetLoadTest : ::testing::Test
{
    TempFolder folder;
    KivProcessor p;

    PresetLoad load(const std::string& text, const char* name = "x")
    {
        const auto file = writeTextFile(folder.dir.getChildFile(juce::String(name) + PRESET_EXT), text);
        // The mix smoother's target is passed as the mix a lock holds, in 0..1: a target of 0.35
        // gives a mix of 35.
        return loadPresetFile(file, p.valueTreeState, p.manager.smoothers[ManagerCore::kMix].getTarget());
    }

    // Loads on a thread of its own, so that a load that blocks fails the test
    // instead of hanging it. A reader stuck on a pipe is then let go by
    // opening and closing the pipe's other end.
    PresetLoad loadWithin(const juce::File& file, std::chrono::seconds timeout)
    {
        // The task captures file and p by reference; the join below runs on every path before this
        // function returns, so neither outlives the load.
        std::packaged_task<PresetLoad()> task([&] { return loadPresetFile(file, p.valueTreeState, 0.5f); });
        auto result = task.get_future();
        std::thread loader(std::move(task));
        const bool finished = result.wait_for(timeout) == std::future_status::ready;
        if (!finished)
        {
            // Opening the write end of a FIFO lets a reader blocked in its open go on, and closing
            // it gives that reader end of file. With O_NONBLOCK and no reader waiting, the open
            // fails and nothing happens. On a regular file it opens and closes without writing.
            const int writer = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        // Joins even after a timeout, so the thread never outlives the fixture; a load this cannot
        // free still hangs here.
        loader.join();
        EXPECT_TRUE(finished) << "the load blocked";
        // After the join the future is ready on every path.
        return result.get();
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
    // With the lock on and CR LF, the engine's 0.35 replaces the file's 80 and gives 35. With LF
    // there is no CR LF line to swap, so 80 comes through even though the lock is on. A mixlock
    // line in the file always carries the opposite of the processor's lock, which must keep its
    // own value.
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
        // One processor serves all cases, so each starts by resetting lock, mix, dk and the
        // engine's mix.
        setParam(p, params::boolMixLockTreeName, c.lock ? 1.0f : 0.0f);
        setParam(p, params::potMixTreeName, 50.0f);
        setParam(p, params::potDkTreeName, 50.0f);
        p.manager.smoothers[ManagerCore::kMix].setTarget(0.35f);
        const std::string eol = c.eol;
        const std::string body = paramLine("dk", "20.0", eol) + paramLine("mix", "80.0", eol)
                                 + (c.fileCarriesLock ? paramLine("mixlock", c.lock ? "0.0" : "1.0", eol) : "");
        ASSERT_EQ(load(presetText(body, eol)), PresetLoad::applied);
        EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 20.0f);
        // A tolerance, since 35 comes from the float 0.35 times 100 and a round trip through 0..1.
        EXPECT_NEAR(valueOf(p, params::potMixTreeName), c.mix, 1e-4f);
        EXPECT_EQ(valueOf(p, params::boolMixLockTreeName), c.lock ? 1.0f : 0.0f);
    }
}

TEST_F(PresetLoadTest, LockedMixOfARestoredStateHoldsBeforeAnyAudio)
{
    // A second processor holds a state saved with mix 20 and the lock on.
    KivProcessor saved;
    setParam(saved, params::potMixTreeName, 20.0f);
    setParam(saved, params::boolMixLockTreeName, 1.0f);
    juce::MemoryBlock state;
    saved.getStateInformation(state);

    // No prepare, no audio block: only the restore has read the parameters.
    p.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // The fixture passes the mix smoother's target. Mix 20 instead of 80 therefore needs the
    // restore itself to have set that target from the restored mix, with no prepareToPlay or audio
    // block in between.
    ASSERT_EQ(load(presetText(paramLine("dk", "20.0") + paramLine("mix", "80.0"))), PresetLoad::applied);
    EXPECT_NEAR(valueOf(p, params::potMixTreeName), 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 20.0f);
}

TEST_F(PresetLoadTest, OrderMissingIdsAndExtraElements)
{
    // Values away from the defaults, so a parameter the file leaves out shows whether it kept its
    // value or was reset.
    setParam(p, params::potHpfTreeName, 300.0f);
    setParam(p, params::potLpfTreeName, 9000.0f);
    setParam(p, "algoc", 3.0f);

    // Reversed order, no hpf, lpf named twice (the last wins), vol without a value
    // (its default), and elements the parameters know nothing of.
    const std::string body = paramLine("vol", "2.0") + "  <editor sizeX=\"600\" patchA=\"1\"/>\r\n"
                             + "  <monoIn monoInState=\"1\"/>\r\n" + paramLine("lpf", "1000.0")
                             + paramLine("dk", "70.0") + paramLine("lpf", "2000.0") + "  <PARAM id=\"vol\"/>\r\n"
                             + "  stray text\r\n" + paramLine("algoa", "7.0");
    // hpf is not named and keeps 300, and lpf takes the later of its two lines, 2000. The second
    // vol line has no value and brings the default 1.413 over the 2.0 before it. algoc is not
    // named and keeps 3.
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
    // The file's first element comes first and the editor element stays second; parameters the
    // file does not name are appended after them, so the last child is a PARAM.
    EXPECT_EQ(state.getChild(0).getProperty("id").toString(), "vol");
    EXPECT_TRUE(state.getChild(1).hasType("editor"));
    EXPECT_EQ(state.getChild(state.getNumChildren() - 1).getType().toString(), "PARAM");

    // The factory file with an editor element loads all its values.
    const auto crushed = factoryPreset("Plexo Varn/Lo-Fi - Crushed Particles.QuillmerePreset");
    // This load replaces the state of the one above; the file's editor element does not stop its
    // values being read.
    ASSERT_EQ(load(crushed), PresetLoad::applied);
    EXPECT_FLOAT_EQ(valueOf(p, "algob"), 10.0f);
    EXPECT_NEAR(valueOf(p, params::potHpfTreeName), 280.0f, 0.05f);
}

TEST_F(PresetLoadTest, NonFiniteAndOutOfRangeValuesStayFinite)
{
    // Each bad lpf text must leave lpf at 20000 while the dk line after it still loads.
    for (const char* bad : { "nan", "NaN", "inf", "-inf", "1e999", "-1e999", "", "abc" })
    {
        SCOPED_TRACE(bad);
        setParam(p, params::potLpfTreeName, 5000.0f);
        ASSERT_EQ(load(presetText(paramLine("lpf", bad) + paramLine("dk", "40.0"))), PresetLoad::applied);
        EXPECT_FLOAT_EQ(valueOf(p, params::potLpfTreeName), 20000.0f) << "missing value: the default";
        EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 40.0f);
    }
    // Finite values outside the range: 1e300 comes out as 20000 and -5 as 20.
    ASSERT_EQ(load(presetText(paramLine("lpf", "1e300") + paramLine("hpf", "-5.0"))), PresetLoad::applied);
    EXPECT_FLOAT_EQ(valueOf(p, params::potLpfTreeName), 20000.0f);
    EXPECT_FLOAT_EQ(valueOf(p, params::potHpfTreeName), 20.0f);
    // Every parameter's normalised value is checked, not only the two written.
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
    // An empty text gives noText and any other text that does not load gives notApplied. The first
    // 60 bytes of the broken case end inside the root's opening tag: 38 of declaration, two CR
    // LFs, then the tag.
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
        // The dk of 33 set before the loop must survive every case.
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
    // A folder passed where the file goes.
    EXPECT_EQ(loadPresetFile(folder.dir, p.valueTreeState, 0.5f), PresetLoad::noText);
}

TEST_F(PresetLoadTest, OnlyRegularFilesOfPresetSizeAreRead)
{
    // A reader without a size cap fails here instead of eating the machine's memory.
    const AddressSpaceLimit limit(std::size_t(1) << 30);

    setParam(p, params::potDkTreeName, 33.0f);
    const std::string good = presetText(paramLine("dk", "20.0"));
    // The good preset grown to a given size by blanks, which the reader drops.
    const auto grown = [&](size_t size) {
        const std::string end = "</QuillmereIdentifier2>\r\n";
        // Pads with spaces before the closing tag so the text is exactly size bytes; size must be
        // at least the good text's size.
        std::string text = good.substr(0, good.size() - end.size());
        text.append(size - good.size(), ' ');
        return text + end;
    };
    const auto at = [&](const char* name) { return folder.dir.getChildFile(juce::String(name) + PRESET_EXT); };
    // A relative link target is resolved from the link's own folder, the case folder.
    const auto link = [&](const char* name, const juce::String& to) {
        EXPECT_EQ(::symlink(to.toRawUTF8(), at(name).getFullPathName().toRawUTF8()), 0);
        return at(name);
    };
    writeTextFile(at("Good"), good);

    struct Case
    {
        const char* what;
        std::function<juce::File()> make;
        PresetLoad result;
    };
    // Cases run in order and lean on earlier ones: the link to a pipe needs the pipe made by the
    // first case, and the link to a link needs "Link" made just before it.
    const Case cases[] = {
        { "a pipe",
          [&] {
              // A named pipe with no writer: opening it for reading blocks until a writer appears,
              // which loadWithin supplies after the timeout.
              EXPECT_EQ(::mkfifo(at("Pipe").getFullPathName().toRawUTF8(), 0644), 0);
              return at("Pipe");
          },
          PresetLoad::noText },
        { "a link to a device without end", [&] { return link("Zero", "/dev/zero"); }, PresetLoad::noText },
        { "a link to a pipe", [&] { return link("ToPipe", "Pipe" + PRESET_EXT); }, PresetLoad::noText },
        { "a folder named like a preset",
          [&] {
              at("Folder").createDirectory();
              return at("Folder");
          },
          PresetLoad::noText },
        { "a dangling link", [&] { return link("Dangling", "Missing" + PRESET_EXT); }, PresetLoad::noText },
        { "one byte over the size limit",
          [&] { return writeTextFile(at("Over"), grown(kPresetFileSizeLimit + 1)); },
          PresetLoad::noText },
        { "exactly the size limit",
          [&] { return writeTextFile(at("Limit"), grown(kPresetFileSizeLimit)); },
          PresetLoad::applied },
        { "a link to a preset", [&] { return link("Link", at("Good").getFullPathName()); }, PresetLoad::applied },
        { "a link to a link to a preset",
          [&] { return link("LinkLink", "Link" + PRESET_EXT); },
          PresetLoad::applied },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        setParam(p, params::potDkTreeName, 33.0f);
        // Each case gets ten seconds before the pipe's other end is opened.
        EXPECT_EQ(loadWithin(c.make(), std::chrono::seconds(10)), c.result);
        // dk moves to 20 only when the file was applied; every refused file leaves the 33 set just
        // before.
        EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), c.result == PresetLoad::applied ? 20.0f : 33.0f);
    }
}

TEST_F(PresetLoadTest, DeepSelfExpandingOrAttributeLadenTextsAreNotLoaded)
{
    // The first three overflow the stack in the framework's XML reader; the
    // fourth's element would be carried into every save, each taking half a
    // minute, and a parameter's element is held to the same bound.
    std::string open, close;
    // 30,000 opening tags and as many closing ones.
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
        { "100,000 attributes on one element",
          presetText(paramLine("dk", "10.0") + "  <notes" + emptyAttributes(100000) + "/>\r\n") },
        { "100,000 attributes on a parameter",
          presetText("  <PARAM id=\"dk\" value=\"10.0\"" + emptyAttributes(100000) + "/>\r\n") },
    };
    setParam(p, params::potDkTreeName, 33.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A deep copy, so the later comparison sees any change made through the tree.
        const auto before = p.valueTreeState.state.createCopy();
        // Both the text path and the file path must refuse, and neither may touch the tree.
        EXPECT_FALSE(applyPresetText(c.text, p.valueTreeState));
        EXPECT_EQ(load(c.text), PresetLoad::notApplied);
        EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 33.0f);
        EXPECT_TRUE(p.valueTreeState.state.isEquivalentTo(before));
    }

    // An element that is no parameter, with attributes up to the bound, is
    // carried as it is.
    for (const int n : { 5, maxXmlAttributes })
    {
        SCOPED_TRACE(n);
        // One parameter line and a notes element of n empty attributes, from 5 up to
        // maxXmlAttributes itself.
        ASSERT_EQ(load(presetText(paramLine("dk", "10.0") + "  <notes" + emptyAttributes(n) + "/>\r\n")),
                  PresetLoad::applied);
        const auto notes = p.valueTreeState.state.getChildWithName("notes");
        EXPECT_EQ(notes.getNumProperties(), n);
        // emptyAttributes numbers from a0, so the last of n is a(n-1): n = 5 ends at a4.
        EXPECT_TRUE(notes.hasProperty(juce::Identifier("a" + juce::String(n - 1))));
    }
}

TEST_F(PresetLoadTest, RootTagInOtherCaseLoadsWithoutTouchingTheLock)
{
    // The lock line goes only before the exact closing tag; the unnamed lock keeps its value anyway.
    setParam(p, params::boolMixLockTreeName, 1.0f);
    // An engine mix of 0.1, which the swapped mix line turns into 10.
    p.manager.smoothers[ManagerCore::kMix].setTarget(0.1f);
    const std::string text = "<quillmereidentifier2>\r\n" + paramLine("dk", "15.0") + paramLine("mix", "90.0")
                             + "</quillmereidentifier2>\r\n";
    ASSERT_EQ(load(text), PresetLoad::applied);
    EXPECT_FLOAT_EQ(valueOf(p, params::potDkTreeName), 15.0f);
    // The mix line is swapped whatever the root's case, so the engine's 0.1 gives 10 and not the
    // file's 90.
    EXPECT_NEAR(valueOf(p, params::potMixTreeName), 10.0f, 1e-4f);
    // No lock line goes in and the file names none, so the lock keeps 1.
    EXPECT_EQ(valueOf(p, params::boolMixLockTreeName), 1.0f);
}

TEST(PresetFileWrite, ReplacesTheTargetOrLeavesItAlone)
{
    TempFolder folder;
    const auto target = folder.dir.getChildFile("Pad" + PRESET_EXT);
    // temp(n) is the name the writer tries on attempt n in this folder.
    const auto temp = [&](int attempt) { return folder.dir.getChildFile(temporaryFileName(attempt)); };

    ASSERT_TRUE(writeFileReplacing(target, "first"));
    EXPECT_EQ(target.loadFileAsString(), "first");
    ASSERT_TRUE(writeFileReplacing(target, "second, longer"));
    EXPECT_EQ(target.loadFileAsString(), "second, longer");
    // After two saves nothing dot-named remains.
    EXPECT_EQ(hiddenEntriesIn(folder.dir), 0);

    // Whatever already holds a temporary name (a leftover of a crashed save, a
    // folder, a link) is neither written through nor removed: the next name is taken.
    writeTextFile(temp(0), "stale");
    // The first three names are taken by a stale file, a folder and a link to a file outside; the
    // save must pass over each of them.
    ASSERT_TRUE(temp(1).createDirectory());
    const auto outside = writeTextFile(folder.dir.getChildFile("outside"), "outside");
    ASSERT_EQ(::symlink(outside.getFullPathName().toRawUTF8(), temp(2).getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(writeFileReplacing(target, "third"));
    EXPECT_EQ(target.loadFileAsString(), "third");
    // None of them is written through or removed: the stale text, the empty folder, the link and
    // the outside file's text all remain.
    EXPECT_EQ(temp(0).loadFileAsString(), "stale");
    EXPECT_EQ(temp(1).getNumberOfChildFiles(juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles), 0);
    EXPECT_TRUE(temp(2).isSymbolicLink());
    EXPECT_EQ(outside.loadFileAsString(), "outside");
    // temp(3), the first free name, is gone again after the save.
    EXPECT_FALSE(temp(3).exists());

    // With every name taken nothing is written.
    for (int attempt = 3; attempt < kTemporaryFileAttempts; ++attempt)
        ASSERT_TRUE(temp(attempt).createDirectory());
    // With all kTemporaryFileAttempts names taken the save fails and the target keeps "third".
    EXPECT_FALSE(writeFileReplacing(target, "fourth"));
    EXPECT_EQ(target.loadFileAsString(), "third");
    // Links are removed with deleteFile, so the file they lead to stays; the rest go with
    // deleteRecursively.
    for (int attempt = 0; attempt < kTemporaryFileAttempts; ++attempt)
        ASSERT_TRUE(temp(attempt).isSymbolicLink() ? temp(attempt).deleteFile() : temp(attempt).deleteRecursively());

    // A folder whose path is a file, and a folder in the target's place.
    const auto notAFolder = writeTextFile(folder.dir.getChildFile("plain"), "file");
    // The parent path is a regular file, so no file can be made under it.
    EXPECT_FALSE(writeFileReplacing(notAFolder.getChildFile("Pad" + PRESET_EXT), "x"));
    const auto folderTarget = folder.dir.getChildFile("Dir" + PRESET_EXT);
    ASSERT_TRUE(folderTarget.createDirectory());
    EXPECT_FALSE(writeFileReplacing(folderTarget, "x"));
    // The refused save leaves the folder in the target's place.
    EXPECT_TRUE(folderTarget.isDirectory());
    EXPECT_EQ(hiddenEntriesIn(folder.dir), 0);
}

TEST(PresetFileWrite, SavingOverALinkWritesTheFileItLeadsTo)
{
    // Links in the folder "User" (the first is the one saved over); "{dir}"
    // stands for the test's folder. "Real" in "Other" holds "old" at first.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;
        const char* written; // the file that then holds the new text, or nothing: the save fails
    };
    const Case cases[] = {
        { "absolute link", { { "Pad", "{dir}/Other/Real.QuillmerePreset" } }, "Other/Real.QuillmerePreset" },
        { "relative link", { { "Pad", "../Other/Real.QuillmerePreset" } }, "Other/Real.QuillmerePreset" },
        { "link to a link",
          { { "Pad", "Mid.QuillmerePreset" }, { "Mid", "../Other/Real.QuillmerePreset" } },
          "Other/Real.QuillmerePreset" },
        { "dangling link: the file it names is made", { { "Pad", "../Other/New.QuillmerePreset" } },
          "Other/New.QuillmerePreset" },
        { "link to a folder", { { "Pad", "../Other/Folder" } }, nullptr },
        { "link to a missing folder", { { "Pad", "../Missing/New.QuillmerePreset" } }, nullptr },
        { "loop", { { "Pad", "Loop.QuillmerePreset" }, { "Loop", "Pad.QuillmerePreset" } }, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const auto user = folder.dir.getChildFile("User");
        const auto other = folder.dir.getChildFile("Other");
        ASSERT_TRUE(user.createDirectory());
        ASSERT_TRUE(other.getChildFile("Folder").createDirectory());
        const auto real = writeTextFile(other.getChildFile("Real" + PRESET_EXT), "old");
        for (const auto& [name, to] : c.links)
        {
            // {dir} becomes the case folder's absolute path.
            const auto linkTarget = juce::String(to).replace("{dir}", folder.dir.getFullPathName());
            const auto link = user.getChildFile(juce::String(name) + PRESET_EXT);
            ASSERT_EQ(::symlink(linkTarget.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        }
        const auto pad = user.getChildFile("Pad" + PRESET_EXT);

        // The save succeeds exactly when a file is to be written; the loop, the folder and the
        // missing folder fail.
        EXPECT_EQ(writeFileReplacing(pad, "new"), c.written != nullptr);
        // The save writes through the link instead of replacing it with a file.
        EXPECT_TRUE(pad.isSymbolicLink()) << "the link stays a link";
        if (c.written != nullptr)
            EXPECT_EQ(folder.dir.getChildFile(c.written).loadFileAsString(), "new");
        else
            EXPECT_EQ(real.loadFileAsString(), "old");
        // The link to a folder must not leave a file inside that folder.
        EXPECT_EQ(other.getChildFile("Folder").getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ(hiddenEntriesIn(user) + hiddenEntriesIn(other), 0);
    }
}

TEST(PresetFileWrite, KeepsTheModeOfTheFileItReplaces)
{
    TempFolder folder;
    // The permission bits, set-id and sticky bits included.
    const auto modeOf = [](const juce::File& file) {
        struct stat info {};
        ::stat(file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    };

    // A new file gets what any new file gets.
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    const auto fresh = folder.dir.getChildFile("Fresh" + PRESET_EXT);
    ASSERT_TRUE(writeFileReplacing(fresh, "new"));
    // The umask was read above by setting it to 0 and putting it back; with a umask of 022 a new
    // file gets 0644.
    EXPECT_EQ(modeOf(fresh), 0666u & ~umaskNow);

    // Includes a read-only 0444 and an executable 0755; each must come back after the replace.
    for (const mode_t mode : { 0600, 0640, 0444, 0664, 0755 })
    {
        SCOPED_TRACE(mode);
        const auto file = writeTextFile(folder.dir.getChildFile("Pad" + PRESET_EXT), "old");
        ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), mode), 0);
        ASSERT_TRUE(writeFileReplacing(file, "new"));
        EXPECT_EQ(file.loadFileAsString(), "new");
        EXPECT_EQ(modeOf(file), mode);
        ::chmod(file.getFullPathName().toRawUTF8(), 0644);
    }

    // Through a link, the mode of the file it leads to.
    const auto real = writeTextFile(folder.dir.getChildFile("Real" + PRESET_EXT), "old");
    // The mode set on the real file, which a save through the link must keep.
    ASSERT_EQ(::chmod(real.getFullPathName().toRawUTF8(), 0604), 0);
    const auto link = folder.dir.getChildFile("Link" + PRESET_EXT);
    // A relative target, resolved in the link's folder.
    ASSERT_EQ(::symlink("Real.QuillmerePreset", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(writeFileReplacing(link, "new"));
    EXPECT_EQ(modeOf(real), 0604u);
}

TEST(PresetFileWrite, NamesUpToTheFileSystemsLimitAreSaved)
{
    // The limit is 255 bytes for the whole file name, extension included; the
    // temporary file's name must not be what runs over it.
    juce::String cjk;
    // 78 copies of a three-byte character make 234 bytes, 250 with the 16-byte extension, so it
    // fits.
    for (int i = 0; i < 78; ++i)
        cjk += juce::String(juce::CharPointer_UTF8("\xe9\x9f\xb3"));
    std::vector<std::pair<juce::String, bool>> cases = { { cjk, true } };
    // Names of 232 to 239 bytes plus 16 stay within 255 and must save; 240 gives 256 and must fail
    // both times.
    for (int bytes = 232; bytes <= 240; ++bytes)
        cases.emplace_back(juce::String::repeatedString("n", bytes), bytes + PRESET_EXT.length() <= 255);

    TempFolder folder;
    for (const auto& [name, fits] : cases)
    {
        SCOPED_TRACE(name.getNumBytesAsUTF8());
        const auto file = folder.dir.getChildFile(name + PRESET_EXT);
        EXPECT_EQ(writeFileReplacing(file, "first"), fits);
        // The second write replaces an existing file, so the temporary name must also fit beside
        // the longest name.
        EXPECT_EQ(writeFileReplacing(file, "second"), fits);
        if (fits)
            EXPECT_EQ(file.loadFileAsString(), "second");
        // Even a refused name leaves no temporary behind.
        EXPECT_EQ(hiddenEntriesIn(folder.dir), 0);
    }
}

TEST(PresetFileWrite, AWriteCutShortKeepsTheOldFile)
{
    // A file-size limit makes the write fail part-way, as a full disk does.
    TempFolder folder;
    const auto target = folder.dir.getChildFile("Pad" + PRESET_EXT);
    ASSERT_TRUE(writeFileReplacing(target, "old preset"));

    // A process writing past RLIMIT_FSIZE gets SIGXFSZ, which ends it by default; with the signal
    // ignored, the write fails with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // 4096 bytes, far under the 100,000 about to be written.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = writeFileReplacing(target, std::string(100000, 'n'));
    // Both are restored before any expectation runs, so a failure below does not leave them in
    // force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(target.loadFileAsString(), "old preset");
    // One entry: the target itself.
    EXPECT_EQ(folder.dir.getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1) << "no temporary left";
}

TEST(PresetNames, OnlyNamesThatStayInTheirFolder)
{
    // Every character a file name may hold passes; only what leaves the folder does not.
    const std::pair<const char*, bool> cases[] = {
        { "Warm Pad", true },  { "Pad 1.5", true },     { "", true },          { "...", true },
        { ".hidden", true },   { "a\\b", true },        { "AC\\DC", true },    { "line\nfeed", true },
        { "tab\there", true }, { "~tilde", true },      { "..", false },       { ".", false },
        { "a/b", false },      { "../../etc/x", false }, { "/abs", false },
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(isSafePresetName(name), safe) << name;

    // A name that stays in the folder is joined to it as it is, backslash and tilde included.
    EXPECT_EQ(presetSaveStartFile("/home/u/Quillmere/User", "Warm Pad").getFullPathName(),
              "/home/u/Quillmere/User/Warm Pad");
    EXPECT_EQ(presetSaveStartFile("/home/u/Quillmere/User", "AC\\DC").getFullPathName(),
              "/home/u/Quillmere/User/AC\\DC");
    EXPECT_EQ(presetSaveStartFile("/home/u/Quillmere/User", "~tilde").getFullPathName(),
              "/home/u/Quillmere/User/~tilde");
    // A name that leaves the folder gives the folder itself as the start.
    for (const char* name : { "..", "../../etc/passwd", "x/../../y" })
        EXPECT_EQ(presetSaveStartFile("/home/u/Quillmere/User", name).getFullPathName(), "/home/u/Quillmere/User");
}

TEST(PresetNames, RefusedNamesSayWhy)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
    // 255 bytes is the longest file name here; the extension takes 16 of them.
    const juce::String longest = juce::String::repeatedString("x", 255 - 16);
    struct Case
    {
        juce::String name;
        const char* saying; // empty: the name may be saved
    };
    // longest is 239 bytes, and 239 + 16 is 255; 78 three-byte characters make 234 bytes and fit,
    // while 80 make 240, one over the 239 left.
    const Case cases[] = {
        { "Warm Pad", "" },
        { "AC\\DC", "" },
        { "tab\there", "" },
        { "new\nline", "" },
        { " leading space", "" },
        { "...", "" },
        { ".hidden", "" },
        { "a~b", "" },
        { juce::CharPointer_UTF8("\xe6\xb7\xb1\xe3\x81\x84"), "" },
        { juce::String::repeatedString(juce::CharPointer_UTF8("\xe6\xb7\xb1"), 78), "" }, // 234 bytes
        { longest, "" },
        { longest + "x", "too long" },
        { juce::String::repeatedString(juce::CharPointer_UTF8("\xe6\xb7\xb1"), 80), "too long" }, // 240 bytes
        { "", "needs a name" },
        { ".", "names a folder" },
        { "..", "names a folder" },
        { "a/b", "cannot contain" },
        { "~", "home folder" },
        { "~tilde", "home folder" },
    };
    for (const auto& c : cases)
    {
        // An empty refusal means the name may be saved; otherwise the text must contain the words
        // expected.
        const auto refusal = presetNameRefusal(c.name, folder);
        if (juce::String(c.saying).isEmpty())
            EXPECT_EQ(refusal, "") << c.name;
        else
            EXPECT_TRUE(refusal.contains(c.saying)) << c.name << ": " << refusal;
    }
    // A folder that is not there yet gets the usual limit.
    EXPECT_EQ(presetNameRefusal(longest, folder.getChildFile("not-there-yet/deeper")), "");
    // A folder that does not exist yet still allows 239 bytes and refuses 240.
    EXPECT_NE(presetNameRefusal(longest + "x", folder.getChildFile("not-there-yet/deeper")), "");
}

TEST(PresetNames, FileNameBytesShowAsValidText)
{
    const std::string replacement = "\xef\xbf\xbd";
    // Each invalid byte becomes one replacement character, so the two-byte cases give two, the
    // three-byte ones three and the four-byte one four, while valid text passes unchanged.
    const std::pair<std::string, std::string> cases[] = {
        { "Warm Pad", "Warm Pad" },
        { "AC\\DC\ttab", "AC\\DC\ttab" },
        { "caf\xc3\xa9 \xe6\xb7\xb1 \xf0\x9f\x8e\xb9", "caf\xc3\xa9 \xe6\xb7\xb1 \xf0\x9f\x8e\xb9" }, // valid stays
        { "caf\xe9", "caf" + replacement },                         // Latin-1
        { "a\x80" "b", "a" + replacement + "b" },                   // lone continuation byte
        { "\xc0\x80", replacement + replacement },                  // overlong NUL
        { "\xc1\x81", replacement + replacement },                  // overlong "A"
        { "\xe0\x80\xaf", replacement + replacement + replacement }, // overlong "/"
        { "\xed\xa0\x80", replacement + replacement + replacement }, // a surrogate
        { "\xf4\x90\x80\x80", replacement + replacement + replacement + replacement }, // above U+10FFFF
        { "\xe6\xb7", replacement + replacement },                  // cut short
        { "\xff\xfe", replacement + replacement },
        { "", "" },
    };
    for (const auto& [bytes, shown] : cases)
    {
        const auto name = displayNameOfFileName(bytes);
        EXPECT_EQ(std::string(name.toRawUTF8()), shown) << bytes;
        // shown.size() is the expected byte length, equal to the name's own once the line above
        // passes.
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(name.toRawUTF8(), static_cast<int>(shown.size())));
    }
}
