// The preset row of the window: the menu built from the preset folders, the
// selection of the current preset, loading, stepping, rescanning and saving.
#include <cstdlib>

#include <unistd.h>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "MessageLoop.h"
#include "PresetFile.h"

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

struct PresetBrowserTest : ::testing::Test
{
    ScopedHome home;
    std::unique_ptr<KivProcessor> processor;
    std::unique_ptr<GenericEditor> editor;

    void SetUp() override
    {
        processor = std::make_unique<KivProcessor>();
        editor = openEditor(*processor);
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    juce::ComboBox& combo() { return editor->presetCombo; }

    // What a pick from the drop-down menu does: select, then the change handler runs.
    void choose(int id)
    {
        combo().setSelectedId(id, juce::sendNotificationAsync);
        runMessageLoop();
    }
    void rescan() { choose(2); }
    void next()
    {
        editor->presetNextClicked();
        runMessageLoop();
    }
    void prev()
    {
        editor->presetPrevClicked();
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
        editor->presetSelectByNameAndSubDir(combo());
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
    editor->timerCallback();
    EXPECT_EQ(editor->changedMarker.getText(), "*");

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
    editor->timerCallback();
    EXPECT_EQ(editor->changedMarker.getText(), " ");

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
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        processor->presetChanged = 1;
        editor->presetsSaveToChosenFile(user.getChildFile(c.typed), combo());
        const auto file = presetFile("User", c.name);
        ASSERT_TRUE(file.existsAsFile());
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        EXPECT_EQ(bytes.toString().toStdString(), presetTextFor(processor->valueTreeState.state));
        EXPECT_TRUE(bytes.toString().contains("<PARAM id=\"dk\" value=\"64.0\"/>"));
        EXPECT_EQ(processor->presetName, c.name);
        EXPECT_EQ(processor->presetSubDir, "User");
        EXPECT_EQ(processor->presetChanged, 0);
        EXPECT_EQ(selectedText(), c.name);
        EXPECT_GE(combo().getSelectedId(), 100);
        EXPECT_LT(combo().getSelectedId(), 1000000);
    }
    EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 4) << "one file per save, no other";

    // The saved preset loads back.
    setParam(*processor, params::potDkTreeName, 1.0f);
    choose(idOf("Classic"));
    choose(idOf("Pad 1.5"));
    EXPECT_FLOAT_EQ(value(params::potDkTreeName), 64.0f);
}

TEST_F(PresetBrowserTest, SavingElsewhere)
{
    // Another direct sub-folder of the root: listed there and selected.
    editor->presetsSaveToChosenFile(presetRoot().getChildFile("Quandrel").getChildFile("Mine"), combo());
    EXPECT_EQ(processor->presetSubDir, "Quandrel");
    EXPECT_EQ(selectedText(), "Mine");
    EXPECT_EQ(combo().getSelectedId() / 1000000, 3);
    EXPECT_EQ(processor->presetChanged, 0);

    // Outside the root: written, but not in the menu, so shown as changed.
    const auto outside = uniqueTempFolder("quillmere-outside");
    outside.createDirectory();
    editor->presetsSaveToChosenFile(outside.getChildFile("Far"), combo());
    EXPECT_TRUE(outside.getChildFile("Far" + PRESET_EXT).existsAsFile());
    EXPECT_EQ(combo().getSelectedId(), 0);
    EXPECT_EQ(processor->presetChanged, 1);
    outside.deleteRecursively();
}

TEST_F(PresetBrowserTest, CancelledOrUnusableDialogResultWritesNothing)
{
    const auto user = presetRoot().getChildFile("User");
    const int defaultId = idOf("Default");
    const auto dotted = [&](const char* name) { return juce::File(user.getFullPathName() + "/" + name); };
    for (const auto& chosen : { juce::File(), dotted(".."), dotted(".") })
    {
        SCOPED_TRACE(chosen.getFullPathName());
        // The menu's "Save As..." stays selected while the dialog is open.
        combo().setSelectedId(1, juce::dontSendNotification);
        processor->presetChanged = 0;
        if (chosen == juce::File())
        {
            juce::FileChooser neverShown("Enter file name to save", user, "*" + PRESET_EXT);
            editor->presetsSaveToFile(neverShown, combo());
        }
        else
        {
            editor->presetsSaveToChosenFile(chosen, combo());
        }
        EXPECT_EQ(combo().getSelectedId(), defaultId);
        EXPECT_EQ(processor->presetName, "Default");
        EXPECT_EQ(processor->presetSubDir, "Factory");
        EXPECT_EQ(processor->presetChanged, 0);
        EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
        EXPECT_EQ(presetRoot().getNumberOfChildFiles(juce::File::findFiles), 0);
    }
}

TEST_F(PresetBrowserTest, AFailedSaveKeepsTheOldFileAndShowsChanged)
{
    const juce::String old = presetWithDecay(21.0f);
    writePreset("User", "Keep", old);
    rescan();
    editor->timerCallback();

    // Something in the way of every temporary file makes the write fail.
    const auto user = presetRoot().getChildFile("User");
    for (int attempt = 0; attempt < kTemporaryFileAttempts; ++attempt)
        ASSERT_TRUE(user.getChildFile(temporaryFileName(attempt)).createDirectory());
    setParam(*processor, params::potDkTreeName, 80.0f);
    processor->presetChanged = 0;
    editor->presetsSaveToChosenFile(user.getChildFile("Keep"), combo());
    EXPECT_EQ(presetFile("User", "Keep").loadFileAsString(), old);
    EXPECT_EQ(processor->presetChanged, 1);
    EXPECT_EQ(selectedText(), "Keep");
    editor->timerCallback();
    EXPECT_EQ(editor->changedMarker.getText(), "*");

    // A folder that is a file: nothing written, nothing selected.
    const auto plain = presetRoot().getChildFile("plain");
    plain.replaceWithText("a file");
    processor->presetChanged = 0;
    editor->presetsSaveToChosenFile(plain.getChildFile("New"), combo());
    EXPECT_EQ(processor->presetChanged, 1);
    EXPECT_EQ(combo().getSelectedId(), 0);
}
