// The preset row of the window: the menu built from the preset folders, the
// selection of the current preset, loading, stepping, rescanning and saving.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "MessageLoop.h"
#include "PresetFile.h"
#include "StateText.h"

namespace
{
// Unique across processes: ctest runs many test programs at once.
juce::File uniqueTempFolder(const juce::String& prefix)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile(prefix + "-" + juce::String(getpid()) + "-"
                      + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
}

// A home folder of the test's own, so its preset root is its own too.
struct ScopedHome
{
    juce::String old = juce::SystemStats::getEnvironmentVariable("HOME", {});
    juce::File dir = uniqueTempFolder("quillmere-presets-home");
    ScopedHome()
    {
        dir.createDirectory();
        setenv("HOME", dir.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedHome()
    {
        setenv("HOME", old.toRawUTF8(), 1);
        dir.deleteRecursively();
    }
};

juce::File presetRoot()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("Quillmere");
}

juce::File presetFile(const juce::String& folder, const juce::String& name)
{
    return presetRoot().getChildFile(folder).getChildFile(name + PRESET_EXT);
}

void writePreset(const juce::String& folder, const juce::String& name, const juce::String& text)
{
    presetRoot().getChildFile(folder).createDirectory();
    presetFile(folder, name).replaceWithText(text);
}

juce::String presetWithDecay(float dk)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QuillmereIdentifier2>\r\n  <PARAM id=\"dk\" value=\""
           + juce::String(dk, 1) + "\"/>\r\n</QuillmereIdentifier2>\r\n";
}

// Files and folders made with names of exact bytes (which the framework's own
// calls would decode), removed again in reverse order: the framework's folder
// search overruns its buffer on some of these names, so they must be gone
// before the home folder is deleted through it.
struct RawEntries
{
    std::vector<std::string> paths;
    ~RawEntries()
    {
        for (auto it = paths.rbegin(); it != paths.rend(); ++it)
            if (::unlink(it->c_str()) != 0)
                ::rmdir(it->c_str());
    }
    void folder(const std::string& path)
    {
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
        paths.push_back(path);
    }
    void file(const std::string& path, const std::string& text)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path;
        paths.push_back(path);
        ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    }
};

struct PresetBrowserTest : ::testing::Test
{
    ScopedHome home;
    std::unique_ptr<KivProcessor> processor;
    std::unique_ptr<GenericEditor> editor;
    std::vector<juce::String> messages; // what the window told the user

    void SetUp() override
    {
        processor = std::make_unique<KivProcessor>();
        editor = openEditor(*processor);
        ASSERT_NE(editor, nullptr);
        inside(*editor).showMessage = [this](const juce::String& title, const juce::String& message) {
            messages.push_back(title + ": " + message);
        };
    }
    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    juce::ComboBox& combo() { return inside(*editor).presetCombo; }

    // What a pick from the drop-down menu does: select, then the change handler runs.
    void choose(int id)
    {
        combo().setSelectedId(id, juce::sendNotificationAsync);
        runMessageLoop();
    }
    void rescan() { choose(2); }
    void next()
    {
        inside(*editor).presetNextClicked();
        runMessageLoop();
    }
    void prev()
    {
        inside(*editor).presetPrevClicked();
        runMessageLoop();
    }
    int idOf(const juce::String& text)
    {
        for (int i = 0; i < combo().getNumItems(); ++i)
            if (combo().getItemText(i) == text)
                return combo().getItemId(i);
        return 0;
    }
    juce::String selectedText() { return combo().getItemText(combo().getSelectedItemIndex()); }
    float value(const juce::String& id) { return paramValue(*processor, id); }
};

// The top level of the menu, one word per entry.
std::vector<juce::String> topLevel(juce::ComboBox& combo)
{
    std::vector<juce::String> entries;
    for (juce::PopupMenu::MenuItemIterator it(*combo.getRootMenu(), false); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            entries.push_back("---");
        else if (item.isSectionHeader)
            entries.push_back("[" + item.text + "]");
        else if (item.subMenu != nullptr)
            entries.push_back(item.text + ">");
        else
            entries.push_back(item.text + "=" + juce::String(item.itemID));
    }
    return entries;
}
} // namespace

TEST_F(PresetBrowserTest, MenuListsEveryFolder)
{
    using V = std::vector<juce::String>;
    EXPECT_EQ(topLevel(combo()), (V { "[Actions:]", "Save As...=1", "Rescan Presets=2", "---", "[Predefined presets]",
                                      "Factory>", "Plexo Varn>", "Quandrel>", "---", "[User presets:]", "---" }));
    ASSERT_EQ(combo().getNumItems(), 2 + 5 + 34 + 5);
    const std::pair<int, int> indexToId[] = { { 0, 1 },        { 1, 2 },        { 2, 1000000 }, { 6, 1000004 },
                                              { 7, 2000000 }, { 40, 2000033 }, { 41, 3000000 }, { 45, 3000004 } };
    for (const auto& [index, id] : indexToId)
        EXPECT_EQ(combo().getItemId(index), id) << index;
    EXPECT_EQ(combo().getItemText(3), "Default");

    const auto& folders = processor->manager.dirToSubMenus;
    ASSERT_EQ(folders.size(), 4u);
    const std::tuple<int, const char*, int> expected[] = {
        { 100, "User", 0 }, { 1000000, "Factory", 5 }, { 2000000, "Plexo Varn", 34 }, { 3000000, "Quandrel", 5 }
    };
    for (size_t i = 0; i < folders.size(); ++i)
    {
        EXPECT_EQ(folders[i].idBase, std::get<0>(expected[i]));
        EXPECT_EQ(folders[i].dirName, std::get<1>(expected[i]));
        EXPECT_EQ(folders[i].presetNames.size(), std::get<2>(expected[i]));
    }

    // Folders sort ignoring case and renumber; user presets stand at the top level.
    writePreset("User", "b", presetWithDecay(1));
    writePreset("User", "A", presetWithDecay(2));
    writePreset("User", "Pad 1.5", presetWithDecay(3));
    presetRoot().getChildFile("User").getChildFile("notes.txt").replaceWithText("not a preset");
    writePreset("aaa", "first", presetWithDecay(4));
    presetRoot().getChildFile("zz").createDirectory();
    rescan();
    EXPECT_EQ(topLevel(combo()),
              (V { "[Actions:]", "Save As...=1", "Rescan Presets=2", "---", "[Predefined presets]", "aaa>", "Factory>",
                   "Plexo Varn>", "Quandrel>", "zz>", "---", "[User presets:]", "A=100", "b=101", "Pad 1.5=102",
                   "---" }));
    EXPECT_EQ(idOf("first"), 1000000);
    EXPECT_EQ(idOf("Classic"), 2000000);
    // The rescan shows the current preset again, under its new id.
    EXPECT_EQ(combo().getSelectedId(), 2000001);
}

TEST_F(PresetBrowserTest, SelectionShowsTheCurrentPreset)
{
    writePreset("User", "Default", presetWithDecay(5));
    writePreset("User", "Save As...", presetWithDecay(6));
    rescan();

    struct Case
    {
        const char* name;
        const char* subdir;
        int changed;
        int selectedId;
        int changedAfter;
        int shownAfter; // 9: left alone
    };
    const Case cases[] = {
        { "Default", "Factory", 0, 1000001, 0, 9 },
        { "Default", "User", 0, 100, 0, 9 },
        { "Default", "Nowhere", 0, 1000001, 0, 9 }, // no such folder: the first of that name
        { "Space", "User", 0, 1000004, 0, 9 },       // not in the folder named: found where it is
        { "Default", "Factory", 1, 1000001, 1, 0 },
        { "Default", "Factory", 2, 0, 2, 9 },
        { "Save As...", "User", 0, 101, 0, 9 },    // the user's preset, not the action...
        { "Save As...", "Factory", 0, 1, 0, 9 },   // ...which comes first in menu order
        { "Missing", "User", 0, 0, 1, 0 },
        { "Missing", "User", 2, 0, 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.name) + " in " + c.subdir + " changed " + juce::String(c.changed));
        processor->presetName = c.name;
        processor->presetSubDir = c.subdir;
        processor->presetChanged = c.changed;
        processor->presetChangedShown = 9;
        inside(*editor).presetSelectByNameAndSubDir(combo());
        EXPECT_EQ(combo().getSelectedId(), c.selectedId);
        EXPECT_EQ(processor->presetChanged, c.changedAfter);
        EXPECT_EQ(processor->presetChangedShown, c.shownAfter);
        if (c.changed == 2 && c.selectedId == 0 && c.changedAfter == 2)
        {
            EXPECT_EQ(combo().getTextWhenNothingSelected(), c.name);
            EXPECT_EQ(combo().getText(), "");
        }
    }
}

TEST_F(PresetBrowserTest, ChoosingAPresetLoadsIt)
{
    // A new processor's preset is marked changed: the first tick shows the marker.
    inside(*editor).timerCallback();
    EXPECT_EQ(inside(*editor).changedMarker.getText(), "*");

    setParam(*processor, params::boolBypassTreeName, 1.0f);
    setParam(*processor, params::potDkTreeName, 99.0f);
    choose(idOf("Space"));
    EXPECT_EQ(processor->presetName, "Space");
    EXPECT_EQ(processor->presetSubDir, "Factory");
    EXPECT_EQ(processor->presetChanged, 0);
    EXPECT_EQ(combo().getSelectedId(), 1000004);
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 75.0f);
    EXPECT_NEAR(value(params::potHpfTreeName), 160.0f, 0.05f);
    EXPECT_FLOAT_EQ(value("algoc"), 5.0f);
    EXPECT_FLOAT_EQ(value(params::boolBypassTreeName), 0.0f) << "the preset's bp ends a bypass";
    inside(*editor).timerCallback();
    EXPECT_EQ(inside(*editor).changedMarker.getText(), " ");

    // The selected preset is not loaded again, even when changed...
    setParam(*processor, params::potDkTreeName, 10.0f);
    choose(idOf("Space"));
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 10.0f);
    EXPECT_EQ(processor->presetChanged, 1);
    // ...until another one was chosen in between.
    choose(idOf("Classic"));
    choose(idOf("Space"));
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 75.0f);

    // With the lock on, the mix stays where the engine has it.
    setParam(*processor, params::boolMixLockTreeName, 1.0f);
    processor->manager.smoothers[ManagerCore::kMix].setTarget(0.2f);
    choose(idOf("Lo-Fi"));
    EXPECT_NEAR(value(params::potMixTreeName), 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(value(params::boolMixLockTreeName), 1.0f);
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 25.0f);
    setParam(*processor, params::boolMixLockTreeName, 0.0f);
    choose(idOf("Classic"));
    EXPECT_FLOAT_EQ(value(params::potMixTreeName), 50.0f);
    EXPECT_FLOAT_EQ(value(params::boolMixLockTreeName), 0.0f);
}

TEST_F(PresetBrowserTest, EmptyAndBrokenFiles)
{
    writePreset("User", "Broken", "garbage, not a preset");
    writePreset("User", "Empty", "");
    rescan();
    setParam(*processor, params::potDkTreeName, 42.0f);
    processor->presetChanged = 0;

    // An empty file: the name shows, nothing is selected, nothing else changes.
    choose(idOf("Empty"));
    EXPECT_EQ(processor->presetName, "Empty");
    EXPECT_EQ(processor->presetSubDir, "User");
    EXPECT_EQ(combo().getSelectedId(), 0);
    EXPECT_EQ(combo().getTextWhenNothingSelected(), "Empty");
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 42.0f);
    EXPECT_EQ(processor->presetChanged, 0);

    // Choosing it again tries again.
    writePreset("User", "Empty", presetWithDecay(12.0f));
    choose(idOf("Empty"));
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 12.0f);
    EXPECT_EQ(combo().getSelectedId(), 101);

    // A text that is no preset leaves the settings, which then differ from the preset named.
    choose(idOf("Broken"));
    EXPECT_EQ(processor->presetName, "Broken");
    EXPECT_EQ(combo().getSelectedId(), 100);
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 12.0f);
    EXPECT_EQ(processor->presetChanged, 1);
}

TEST_F(PresetBrowserTest, EveryListedPresetLoads)
{
    const std::string root = presetRoot().getFullPathName().toStdString();
    presetRoot().getChildFile("User").createDirectory();
    const std::string bad = "\xef\xbf\xbd"; // U+FFFD, shown for each byte that is no UTF-8
    struct Case
    {
        std::string path; // under the preset root, exact bytes
        std::string shown;
        const char* folder;
    };
    const Case cases[] = {
        { "User/AC\\DC.QuillmerePreset", "AC\\DC", "User" },
        { "User/tab\tname.QuillmerePreset", "tab\tname", "User" },
        { "User/new\nline.QuillmerePreset", "new\nline", "User" },
        { "User/caf\xe9.QuillmerePreset", "caf" + bad, "User" },
        { "User/Room 90\x80 with a tail long enough to overrun.QuillmerePreset",
          "Room 90" + bad + " with a tail long enough to overrun", "User" },
        { "User/\xc1\x81\xc1\x81\xc1\x81.QuillmerePreset", bad + bad + bad + bad + bad + bad, "User" },
        { "User/..QuillmerePreset", ".", "User" },
        { "User/...QuillmerePreset", "..", "User" },
        { "User/.QuillmerePreset", "", "User" },
        { "User/~home.QuillmerePreset", "~home", "User" },
        { "User/lower.quillmerepreset", "lower", "User" },
        { "Caf\xe9/inside.QuillmerePreset", "inside", "Caf\xef\xbf\xbd" },
    };
    RawEntries entries;
    entries.folder(root + "/Caf\xe9");
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.file(root + "/" + cases[i].path, presetWithDecay(10.0f + static_cast<float>(i)).toStdString());
    rescan();

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        const juce::String shown = juce::String::fromUTF8(c.shown.data(), static_cast<int>(c.shown.size()));
        SCOPED_TRACE(shown);
        const int id = idOf(shown);
        ASSERT_GT(id, 2) << "listed";
        choose(id);
        EXPECT_FLOAT_EQ(value(params::potDkTreeName), 10.0f + static_cast<float>(i));
        EXPECT_EQ(processor->presetName, shown);
        EXPECT_EQ(processor->presetSubDir, juce::String(juce::CharPointer_UTF8(c.folder)));
        EXPECT_EQ(combo().getSelectedId(), id);
        EXPECT_EQ(processor->presetChanged, 0);
    }

    // Two names that show alike still load their own files.
    entries.file(root + "/User/twin\xfe.QuillmerePreset", presetWithDecay(70.0f).toStdString());
    entries.file(root + "/User/twin\xff.QuillmerePreset", presetWithDecay(71.0f).toStdString());
    rescan();
    std::vector<float> loaded;
    for (int i = 0; i < combo().getNumItems(); ++i)
        if (combo().getItemText(i) == juce::String::fromUTF8(("twin" + bad).c_str()))
        {
            choose(combo().getItemId(i));
            loaded.push_back(value(params::potDkTreeName));
        }
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<float> { 70.0f, 71.0f }));
}

TEST_F(PresetBrowserTest, ArrowsStepAcrossFolders)
{
    struct Step
    {
        bool forward;
        int index;
        const char* name;
        const char* subdir;
    };
    choose(idOf("Space"));
    const Step steps[] = {
        { true, 7, "Ambient - Cold Outer Space", "Plexo Varn" }, // Factory's last to Plexo Varn's first
        { false, 6, "Space", "Factory" },
        { true, 7, "Ambient - Cold Outer Space", "Plexo Varn" },
        { false, 6, "Space", "Factory" },
        { false, 5, "Shimmer", "Factory" },
    };
    for (const auto& s : steps)
    {
        s.forward ? next() : prev();
        EXPECT_EQ(combo().getSelectedItemIndex(), s.index);
        EXPECT_EQ(processor->presetName, s.name);
        EXPECT_EQ(processor->presetSubDir, s.subdir);
        EXPECT_EQ(processor->presetChanged, 0);
    }

    // Wrapping skips the two actions, both ways.
    choose(combo().getItemId(45));
    next();
    EXPECT_EQ(combo().getSelectedItemIndex(), 2);
    EXPECT_EQ(processor->presetName, "Classic");
    prev();
    EXPECT_EQ(combo().getSelectedItemIndex(), 45);
    EXPECT_EQ(processor->presetSubDir, "Quandrel");

    // From nothing selected: the first preset forward, the last one back,
    // which is a user preset once there is one.
    combo().setSelectedId(0, juce::dontSendNotification);
    next();
    EXPECT_EQ(combo().getSelectedItemIndex(), 2);
    writePreset("User", "Mine", presetWithDecay(66.0f));
    rescan();
    combo().setSelectedId(0, juce::dontSendNotification);
    prev();
    EXPECT_EQ(selectedText(), "Mine");
    EXPECT_EQ(processor->presetSubDir, "User");
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 66.0f);
    next();
    EXPECT_EQ(processor->presetName, "Classic");
}

// Attributes the program does not read, as many as an element may carry, and
// second copies of those it reads, stay out of the state: thousands of them
// made every later save of the state take a minute, and a second value
// slipped past the number checks into every state and preset written
// afterwards.
TEST_F(PresetBrowserTest, APresetBringsOnlyTheIdAndValueOfEachParameter)
{
    const std::string many = emptyAttributes(maxXmlAttributes - 2); // besides its id and value
    writePreset("User", "Odd",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QuillmereIdentifier2>\r\n"
                "  <PARAM id=\"mix\" value=\"12.0\" value=\"1e309\" id=\"dk\"/>\r\n"
                "  <PARAM value=\"1e99999999999\" id=\"hpf\" value=\"300.0\" id=\"hpf\"/>\r\n"
                "  <PARAM id=\"lpf\" value=\"5000.0\""
                    + juce::String(many) + "/>\r\n</QuillmereIdentifier2>\r\n");
    ASSERT_LT(presetFile("User", "Odd").getSize(), static_cast<juce::int64>(kPresetFileSizeLimit));
    rescan();
    setParam(*processor, params::potDkTreeName, 40.0f);
    choose(idOf("Odd"));

    // What was read is what counts: the first id and value of each.
    EXPECT_FLOAT_EQ(value(params::potMixTreeName), 12.0f);
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 40.0f);
    EXPECT_FLOAT_EQ(value(params::potLpfTreeName), 5000.0f);
    EXPECT_EQ(processor->presetChanged, 0);

    juce::MemoryBlock state;
    processor->getStateInformation(state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    ASSERT_NE(xml, nullptr);
    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator("PARAM"))
    {
        ++params;
        SCOPED_TRACE(child->toString().substring(0, 80));
        // A value that is no finite number counts as missing, and goes.
        ASSERT_LE(child->getNumAttributes(), 2);
        EXPECT_EQ(child->getAttributeName(0), "id");
        if (child->getNumAttributes() == 2)
            EXPECT_EQ(child->getAttributeName(1), "value");
        EXPECT_NE(processor->valueTreeState.getParameter(child->getStringAttribute("id")), nullptr);
    }
    EXPECT_EQ(params, processor->getParameters().size());
    EXPECT_FALSE(xml->toString().contains("e309"));
    EXPECT_FALSE(xml->toString().contains("e9999"));

    // Nor do they reach a preset saved from it.
    inside(*editor).presetsSaveToChosenFile(presetRoot().getChildFile("User").getChildFile("Saved"), combo());
    const auto saved = presetFile("User", "Saved").loadFileAsString();
    EXPECT_TRUE(saved.contains("<PARAM id=\"mix\" value=\"12.0\"/>")) << saved;
    EXPECT_FALSE(saved.contains("a0=")) << saved;
    EXPECT_FALSE(saved.contains("e309")) << saved;
}

// A 0-byte preset (an interrupted copy) selects nothing: the arrows still
// step from its place, so the presets after it can be reached.
TEST_F(PresetBrowserTest, ArrowsStepPastAPresetThatDoesNotLoad)
{
    writePreset("User", "A", presetWithDecay(10.0f));
    writePreset("User", "B", "");
    writePreset("User", "C", presetWithDecay(30.0f));
    rescan();
    choose(idOf("A"));

    struct Step
    {
        bool forward;
        const char* name; // the current preset after the click
        float dk;
        bool loaded;
    };
    const Step steps[] = {
        { true, "B", 10.0f, false }, { true, "C", 30.0f, true }, { false, "B", 30.0f, false },
        { false, "A", 10.0f, true }, { true, "B", 10.0f, false }, { false, "A", 10.0f, true },
    };
    for (const auto& s : steps)
    {
        s.forward ? next() : prev();
        SCOPED_TRACE(s.name);
        EXPECT_EQ(processor->presetName, s.name);
        EXPECT_EQ(processor->presetSubDir, "User");
        EXPECT_FLOAT_EQ(value(params::potDkTreeName), s.dk);
        EXPECT_EQ(combo().getSelectedId(), s.loaded ? idOf(s.name) : 0);
    }
}

TEST_F(PresetBrowserTest, TwentyThousandPresets)
{
    constexpr int count = 20000;
    const auto user = presetRoot().getChildFile("User");
    RawEntries entries; // empty files: only the last one is ever loaded
    for (int i = 0; i < count; ++i)
        entries.file(presetFile("User", "p" + juce::String(i).paddedLeft('0', 5)).getFullPathName().toStdString(), {});
    processor->presetName = "p19999";
    processor->presetSubDir = "User";
    processor->presetChanged = 0;
    rescan();

    ASSERT_EQ(combo().getNumItems(), 2 + 44 + count);
    EXPECT_EQ(combo().getSelectedId(), 100 + count - 1);
    EXPECT_EQ(combo().getSelectedItemIndex(), 2 + 44 + count - 1);
    EXPECT_EQ(processor->presetChanged, 0);

    // From the last item forward to the first preset, and back again.
    next();
    EXPECT_EQ(combo().getSelectedItemIndex(), 2);
    prev();
    EXPECT_EQ(processor->presetName, "p19999");

    // A save among them is found again in its place.
    inside(*editor).presetsSaveToChosenFile(user.getChildFile("p10000x"), combo());
    entries.paths.push_back(presetFile("User", "p10000x").getFullPathName().toStdString());
    EXPECT_EQ(combo().getSelectedId(), 100 + 10001);
    EXPECT_EQ(selectedText(), "p10000x");
    EXPECT_EQ(processor->presetChanged, 0);
}

TEST_F(PresetBrowserTest, OneOrNoPresets)
{
    presetRoot().deleteRecursively();
    writePreset("User", "Only", presetWithDecay(30.0f));
    rescan();
    ASSERT_EQ(combo().getNumItems(), 3);
    choose(100);
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 30.0f);

    // The one preset selected: both arrows select it again and load nothing.
    setParam(*processor, params::potDkTreeName, 11.0f);
    next();
    prev();
    EXPECT_EQ(combo().getSelectedId(), 100);
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 11.0f);

    // No preset at all: the arrows empty the selection, and the handler then
    // runs with no name and no folder.
    presetFile("User", "Only").deleteFile();
    rescan();
    EXPECT_EQ(combo().getNumItems(), 2);
    EXPECT_EQ(processor->presetChanged, 1);
    next();
    EXPECT_EQ(combo().getSelectedId(), 0);
    EXPECT_EQ(processor->presetName, "");
    EXPECT_EQ(processor->presetSubDir, "");
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 11.0f);
    prev();
    EXPECT_EQ(combo().getSelectedId(), 0);
}

TEST_F(PresetBrowserTest, SavingWritesTheFileAndSelectsIt)
{
    const auto user = presetRoot().getChildFile("User");
    setParam(*processor, params::potDkTreeName, 64.0f); // saved at once, before the store's timer ran

    struct Case
    {
        const char* typed;
        const char* name;
    };
    const Case cases[] = {
        { "My Pad", "My Pad" },
        { "Pad 1.5", "Pad 1.5" }, // a dot in the name is no extension
        { "Bright.quillmerepreset", "Bright" },
        { "Warm.QuillmerePreset", "Warm" },
        // Whatever a file name may hold but "/" and NUL.
        { "AC\\DC", "AC\\DC" },
        { "tab\there", "tab\there" },
        { "new\nline", "new\nline" },
        { " spaced ", " spaced " },
        { "...", "..." },
        { ".hidden", ".hidden" },
        { "a~b", "a~b" },
        { "\xe6\xb7\xb1\xe3\x81\x84\xe9\x9f\xbf\xe3\x81\x8d", "\xe6\xb7\xb1\xe3\x81\x84\xe9\x9f\xbf\xe3\x81\x8d" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        processor->presetChanged = 1;
        inside(*editor).presetsSaveToChosenFile(user.getChildFile(juce::CharPointer_UTF8(c.typed)), combo());
        const auto file = presetFile("User", juce::CharPointer_UTF8(c.name));
        ASSERT_TRUE(file.existsAsFile());
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        EXPECT_EQ(bytes.toString().toStdString(), presetTextFor(processor->valueTreeState.state));
        EXPECT_TRUE(bytes.toString().contains("<PARAM id=\"dk\" value=\"64.0\"/>"));
        EXPECT_EQ(processor->presetName, juce::String(juce::CharPointer_UTF8(c.name)));
        EXPECT_EQ(processor->presetSubDir, "User");
        EXPECT_EQ(processor->presetChanged, 0);
        EXPECT_EQ(selectedText(), juce::String(juce::CharPointer_UTF8(c.name)));
        EXPECT_GE(combo().getSelectedId(), 100);
        EXPECT_LT(combo().getSelectedId(), 1000000);
    }
    EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findFilesAndDirectories), static_cast<int>(std::size(cases)))
        << "one file per save, no other";
    EXPECT_TRUE(messages.empty());

    // The saved presets load back.
    for (const char* name : { "Pad 1.5", "AC\\DC", "tab\there" })
    {
        setParam(*processor, params::potDkTreeName, 1.0f);
        choose(idOf("Classic"));
        choose(idOf(name));
        EXPECT_FLOAT_EQ(value(params::potDkTreeName), 64.0f) << name;
    }
}

TEST_F(PresetBrowserTest, SavingElsewhere)
{
    // Another direct sub-folder of the root: listed there and selected.
    inside(*editor).presetsSaveToChosenFile(presetRoot().getChildFile("Quandrel").getChildFile("Mine"), combo());
    EXPECT_EQ(processor->presetSubDir, "Quandrel");
    EXPECT_EQ(selectedText(), "Mine");
    EXPECT_EQ(combo().getSelectedId() / 1000000, 3);
    EXPECT_EQ(processor->presetChanged, 0);

    // Outside the root: written, but not in the menu, so shown as changed.
    const auto outside = uniqueTempFolder("quillmere-outside");
    outside.createDirectory();
    inside(*editor).presetsSaveToChosenFile(outside.getChildFile("Far"), combo());
    EXPECT_TRUE(outside.getChildFile("Far" + PRESET_EXT).existsAsFile());
    EXPECT_EQ(combo().getSelectedId(), 0);
    EXPECT_EQ(processor->presetChanged, 1);
    outside.deleteRecursively();
}

TEST_F(PresetBrowserTest, CancelledOrRefusedSavesWriteNothing)
{
    const auto user = presetRoot().getChildFile("User");
    const int defaultId = idOf("Default");
    const auto inUser = [&](const juce::String& name) { return juce::File(user.getFullPathName() + "/" + name); };
    struct Case
    {
        juce::File chosen;
        const char* saying; // empty: no message
    };
    const Case cases[] = {
        { juce::File(), "" }, // cancelled
        { inUser(".."), "names a folder" },
        { inUser("."), "names a folder" },
        { juce::File("/"), "needs a name" },
        { inUser(juce::String::repeatedString("x", 240)), "too long" },
        // The framework's dialog turns a typed "~tilde" into this.
        { juce::File("/~tilde"), "home folder" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosen.getFullPathName());
        messages.clear();
        // The menu's "Save As..." stays selected while the dialog is open.
        combo().setSelectedId(1, juce::dontSendNotification);
        processor->presetChanged = 0;
        if (c.chosen == juce::File())
        {
            juce::FileChooser neverShown("Enter file name to save", user, "*" + PRESET_EXT);
            inside(*editor).presetsSaveToFile(neverShown, combo());
        }
        else
        {
            inside(*editor).presetsSaveToChosenFile(c.chosen, combo());
        }
        EXPECT_EQ(combo().getSelectedId(), defaultId);
        EXPECT_EQ(processor->presetName, "Default");
        EXPECT_EQ(processor->presetSubDir, "Factory");
        EXPECT_EQ(processor->presetChanged, 0);
        EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ(presetRoot().getNumberOfChildFiles(juce::File::findFiles), 0);
        EXPECT_FALSE(juce::File("/~tilde" + PRESET_EXT).exists());
        if (juce::String(c.saying).isEmpty())
        {
            EXPECT_TRUE(messages.empty());
        }
        else
        {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].startsWith("Preset not saved: ")) << messages[0];
            EXPECT_TRUE(messages[0].contains(c.saying)) << messages[0];
        }
    }
}

// Ways a save fails that stop root too: the folder gone or a file in its
// place (renamed while the dialog was open), a file-size limit (a full disk),
// every temporary name taken. Each says so, and the current preset stays.
TEST_F(PresetBrowserTest, AFailedSaveSaysSoAndKeepsTheCurrentPreset)
{
    const juce::String old = presetWithDecay(21.0f);
    writePreset("User", "Keep", old);
    rescan();
    inside(*editor).timerCallback(); // as the window's timer does before any click
    choose(idOf("Keep"));
    inside(*editor).timerCallback();
    ASSERT_EQ(inside(*editor).changedMarker.getText(), " ");
    const auto user = presetRoot().getChildFile("User");
    const auto aside = presetRoot().getChildFile("User aside");

    struct Case
    {
        const char* what;
        const char* saveAs;
        const char* reason;
        std::function<void()> breakIt, mendIt;
    };
    rlimit unlimited {};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    void (*sizeSignal)(int) = SIG_DFL;
    const Case cases[] = {
        { "folder renamed", "New", "No such file or directory", [&] { user.moveFileTo(aside); },
          [&] { aside.moveFileTo(user); } },
        { "a file where the folder was", "New", "Not a directory",
          [&] {
              user.moveFileTo(aside);
              user.replaceWithText("a file");
          },
          [&] {
              user.deleteFile();
              aside.moveFileTo(user);
          } },
        { "file-size limit", "New", "File too large",
          [&] {
              sizeSignal = std::signal(SIGXFSZ, SIG_IGN);
              const rlimit tiny { 16, unlimited.rlim_max };
              setrlimit(RLIMIT_FSIZE, &tiny);
          },
          [&] {
              setrlimit(RLIMIT_FSIZE, &unlimited);
              std::signal(SIGXFSZ, sizeSignal);
          } },
        { "every temporary name taken", "Keep", "File exists",
          [&] {
              for (int attempt = 0; attempt < kTemporaryFileAttempts; ++attempt)
                  user.getChildFile(temporaryFileName(attempt)).createDirectory();
          },
          [&] {
              for (int attempt = 0; attempt < kTemporaryFileAttempts; ++attempt)
                  user.getChildFile(temporaryFileName(attempt)).deleteRecursively();
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        messages.clear();
        const auto target = user.getChildFile(juce::String(c.saveAs) + PRESET_EXT);

        c.breakIt();
        inside(*editor).presetsSaveToChosenFile(user.getChildFile(c.saveAs), combo());
        c.mendIt();

        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].startsWith("Preset not saved: ")) << messages[0];
        EXPECT_TRUE(messages[0].contains(target.getFullPathName())) << messages[0];
        EXPECT_TRUE(messages[0].contains(c.reason)) << messages[0];
        EXPECT_EQ(processor->presetName, "Keep");
        EXPECT_EQ(processor->presetSubDir, "User");
        EXPECT_EQ(processor->presetChanged, 0);
        EXPECT_EQ(selectedText(), "Keep");
        inside(*editor).timerCallback();
        EXPECT_EQ(inside(*editor).changedMarker.getText(), " ");
        EXPECT_EQ(presetFile("User", "Keep").loadFileAsString(), old);
        EXPECT_FALSE(presetFile("User", "New").exists());
        EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1) << "no temporary file left";
    }
}
