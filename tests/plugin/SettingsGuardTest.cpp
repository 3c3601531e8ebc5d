// The standalone program's settings file checked before the shell opens it:
// which files pass, what the guard does with one that fails, and what it says.
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include "PluginTestSupport.h"
#include "SettingsGuard.h"
#include "StateText.h"

// Lets gtest print a SettingsFault as a word in failure messages; none is spelled out here instead
// of asking settingsFaultWord.
void PrintTo(SettingsFault fault, std::ostream* os)
{
    *os << (fault == SettingsFault::none ? "none" : settingsFaultWord(fault).toStdString());
}

namespace
{
// A fresh folder of its own under the test's private HOME.
juce::File freshFolder(const juce::String& name)
{
    // "~" is the test's HOME; the folder is deleted and recreated so leftovers from a previous run
    // cannot change the child counts checked later.
    const auto folder = juce::File("~").getChildFile("settings-guard").getChildFile(name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// Builds levels opening tags followed by as many closings, so nested(2) gives "<a><a></a></a>";
// with escaped tags the same nesting lives inside attribute text.
std::string nested(int levels, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

std::string settingsText(const std::string& values)
{
    // The PROPERTIES root adds one level of nesting to whatever values are placed inside it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + values + "</PROPERTIES>\n";
}

// A settings file as the shell writes it, with values of every kind it keeps
// and a file name full of what markup escapes.
void writeAsTheShellDoes(const juce::File& file, juce::PropertiesFile::StorageFormat format)
{
    // The file is written through juce::PropertiesFile itself, so its layout and escaping match
    // what the shell produces.
    juce::PropertiesFile::Options options;
    options.storageFormat = format;
    juce::PropertiesFile settings(file, options);
    juce::XmlElement setup("DEVICESETUP");
    setup.setAttribute("deviceType", "JACK");
    setup.setAttribute("audioOutputDeviceName", "system <out> & \"more\"");
    settings.setValue("audioSetup", &setup);
    settings.setValue("shouldMuteInput", false);
    juce::MemoryBlock state;
    // One byte of each counter value, 3000 bytes in all, Base64-encoded into one long value.
    for (int i = 0; i < 3000; ++i)
        state.append(&i, 1);
    settings.setValue("filterState", state.toBase64Encoding());
    settings.setValue("lastStateFile", juce::String(juce::CharPointer_UTF8("/home/u/<a>&b \"c\"\n\xc3\xa9.xml")));
    settings.setValue("windowX", 120);
    ASSERT_TRUE(settings.save());
}

juce::String modeOf(const juce::File& file)
{
    // lstat reads a link's own mode rather than its target's; info starts zeroed, so a failed call
    // yields "0".
    struct stat info {};
    ::lstat(file.getFullPathName().toRawUTF8(), &info);
    return juce::String::toHexString(static_cast<int>(info.st_mode));
}
} // namespace

TEST(SettingsGuard, FilesTheShellCanUsePassAndOthersFailForTheirReason)
{
    const auto folder = freshFolder("check");
    const auto file = folder.getChildFile("Quillmere.settings");
    const int limit = maxXmlNesting;
    // Under the root, nested(limit - 1) reaches exactly maxXmlNesting levels and nested(limit)
    // goes one past it. A value's text is parsed on its own without the root, so it may nest the
    // full limit. Text with a leading space is still parsed, but text that starts with a letter is
    // not, even when deep tags follow.
    const struct { const char* what; std::string text; SettingsFault fault; } cases[] = {
        { "nesting at the limit", settingsText(nested(limit - 1)), SettingsFault::none },
        { "one level more", settingsText(nested(limit)), SettingsFault::unparsable },
        { "30,000 levels under the root", settingsText(nested(30000)), SettingsFault::unparsable },
        { "30,000 levels inside a VALUE",
          settingsText("<VALUE name=\"audioSetup\">" + nested(30000) + "</VALUE>\n"), SettingsFault::unparsable },
        // The shell parses a value again when it reads the audio setup and
        // whenever it saves, so a value's text may not nest deeper either.
        { "a value's text at the limit",
          settingsText("<VALUE name=\"x\" val=\"" + nested(limit, "&lt;a&gt;", "&lt;/a&gt;") + "\"/>\n"),
          SettingsFault::none },
        { "a value's text one level more",
          settingsText("<VALUE name=\"x\" val=\" " + nested(limit + 1, "&lt;a&gt;", "&lt;/a&gt;") + "\"/>\n"),
          SettingsFault::unparsable },
        { "an element with 100,000 attributes",
          settingsText("<VALUE name=\"x\" val=\"1\"" + emptyAttributes(100000) + "/>\n"), SettingsFault::unparsable },
        { "a value's text with attributes at the bound",
          settingsText("<VALUE name=\"x\" val=\"&lt;a" + emptyAttributes(maxXmlAttributes) + "/&gt;\"/>\n"),
          SettingsFault::none },
        { "a value's text with one attribute more",
          settingsText("<VALUE name=\"x\" val=\"&lt;a" + emptyAttributes(maxXmlAttributes + 1) + "/&gt;\"/>\n"),
          SettingsFault::unparsable },
        { "a value with '<' after its start, never parsed",
          settingsText("<VALUE name=\"x\" val=\"a" + nested(limit + 1, "&lt;a&gt;", "&lt;/a&gt;") + "\"/>\n"),
          SettingsFault::none },
        { "an instruction the parser loops on", settingsText("<VALUE name=\"x\"><a><?b?></a></VALUE>\n"),
          SettingsFault::unparsable },
        { "malformed UTF-8", settingsText("<VALUE name=\"x\" val=\"\xc3\"/>\n"), SettingsFault::unparsable },
        { "text that is not XML", "settings", SettingsFault::unparsable },
        // The shell starts with its defaults, and there is nothing to keep.
        { "empty", "", SettingsFault::none },
    };
    for (const auto& c : cases)
    {
        // Each case overwrites the same file with its raw bytes.
        ASSERT_TRUE(file.replaceWithData(c.text.data(), c.text.size())) << c.what;
        EXPECT_EQ(checkSettingsFile(file), c.fault) << c.what;
    }

    writeAsTheShellDoes(file, juce::PropertiesFile::storeAsXML);
    // The file's text is printed if a file written by the shell is ever refused.
    EXPECT_EQ(checkSettingsFile(file), SettingsFault::none) << file.loadFileAsString();
    // The binary form, which the shell never writes, is not read.
    file.deleteFile();
    writeAsTheShellDoes(file, juce::PropertiesFile::storeAsBinary);
    EXPECT_EQ(checkSettingsFile(file), SettingsFault::unparsable);

    ASSERT_TRUE(file.deleteFile());
    // A missing file is the first start and passes.
    EXPECT_EQ(checkSettingsFile(file), SettingsFault::none) << "missing: the first start";
    ASSERT_TRUE(file.createDirectory());
    EXPECT_EQ(checkSettingsFile(file), SettingsFault::none) << "a folder, which the shell never reads or writes";
    ASSERT_TRUE(file.deleteRecursively());
    // A FIFO at the path is refused as not being a regular file.
    ASSERT_EQ(::mkfifo(file.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ(checkSettingsFile(file), SettingsFault::notAFile);
    ASSERT_TRUE(file.deleteFile());
    // A link is refused as not a file even when its target can be read.
    ASSERT_EQ(::symlink("/dev/zero", file.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ(checkSettingsFile(file), SettingsFault::notAFile);
    ASSERT_TRUE(file.deleteFile());
    ASSERT_TRUE(file.create());
    // truncate extends the empty file to one byte past the limit; the file holds only zero bytes,
    // so tooLarge is reported from its size.
    ASSERT_EQ(::truncate(file.getFullPathName().toRawUTF8(), static_cast<off_t>(kSettingsFileSizeLimit) + 1), 0);
    EXPECT_EQ(checkSettingsFile(file), SettingsFault::tooLarge);
}

TEST(SettingsGuard, AUsableOrMissingFileIsLeftAsItIs)
{
    const auto folder = freshFolder("usable");
    const auto file = folder.getChildFile("Quillmere.settings");
    {
        // Scoped so this guard is gone before the file is written; the folder stays empty, so a
        // missing file makes the guard create nothing.
        const SettingsGuard guard(file);
        EXPECT_EQ(guard.fault, SettingsFault::none);
        EXPECT_TRUE(guard.shellMayOpenFile());
        EXPECT_TRUE(guard.message().isEmpty());
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    }

    writeAsTheShellDoes(file, juce::PropertiesFile::storeAsXML);
    // A fixed modification time shows that the guard does not touch a usable file, not even by
    // rewriting the same bytes.
    ASSERT_TRUE(file.setLastModificationTime(juce::Time(2020, 0, 1, 12, 0)));
    const auto bytes = file.loadFileAsString();
    const SettingsGuard guard(file);
    EXPECT_EQ(guard.fault, SettingsFault::none);
    EXPECT_TRUE(guard.shellMayOpenFile());
    EXPECT_TRUE(guard.message().isEmpty());
    EXPECT_EQ(file.loadFileAsString(), bytes);
    EXPECT_EQ(file.getLastModificationTime(), juce::Time(2020, 0, 1, 12, 0));
    // Only the settings file itself: no copy was set aside.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST(SettingsGuard, AnUnusableFileIsMovedAsideUnderAFreeNameThatSaysWhyAndWhen)
{
    const auto folder = freshFolder("aside");
    const auto file = folder.getChildFile("Quillmere.settings");
    const std::string deep = settingsText(nested(30000));
    const juce::Time when(2026, 11, 14, 17, 30, 0); // 14 December, local time
    // The stem is the file name, the fault word and the time as year-month-day-hhmmss; juce::Time
    // counts months from zero, so the month in the name is one more than the constructor's
    // argument.
    const auto stem = folder.getChildFile("Quillmere.settings.unparsable-2026-12-14-173000").getFullPathName();
    // Names already taken, which must survive.
    ASSERT_TRUE(juce::File(stem).replaceWithText("first"));
    // With the stem and stem-2 taken, the guard must pick the suffix -3.
    ASSERT_TRUE(juce::File(stem + "-2").replaceWithText("second"));

    ASSERT_TRUE(file.replaceWithData(deep.data(), deep.size()));
    // Read-only, so the mode comparison below shows that the move keeps the file's permissions.
    ASSERT_TRUE(file.setReadOnly(true));
    const auto mode = modeOf(file);
    const SettingsGuard guard(file, when);
    EXPECT_EQ(guard.fault, SettingsFault::unparsable);
    EXPECT_EQ(guard.keptAs.getFullPathName(), stem + "-3");
    // Once the file is moved aside, its path is free, so the shell may open it and start from
    // defaults.
    EXPECT_TRUE(guard.shellMayOpenFile());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(guard.keptAs.loadFileAsString().toStdString(), deep);
    EXPECT_EQ(modeOf(guard.keptAs), mode);
    EXPECT_EQ(juce::File(stem).loadFileAsString(), "first");
    EXPECT_EQ(juce::File(stem + "-2").loadFileAsString(), "second");
    EXPECT_EQ(guard.message(),
              "The settings file could not be used (it nests too deeply, has an element with too many attributes or "
              "holds text that is not plain XML). The program started with its default settings.\n\n"
              "The file was kept as:\n"
                  + stem + "-3");

    // A link is moved as the link; what it leads to stays.
    ASSERT_EQ(::symlink("/dev/null", file.getFullPathName().toRawUTF8()), 0);
    const SettingsGuard linkGuard(file, when);
    EXPECT_EQ(linkGuard.fault, SettingsFault::notAFile);
    // No not-a-file name is taken yet, so the first free name needs no numeric suffix.
    EXPECT_EQ(linkGuard.keptAs.getFileName(), "Quillmere.settings.not-a-file-2026-12-14-173000");
    EXPECT_EQ(linkGuard.keptAs.getLinkedTarget(), juce::File("/dev/null"));
}

TEST(SettingsGuard, AFileThatCannotBeMovedStaysAndTheShellMustNotOpenIt)
{
    const auto folder = freshFolder("stays");
    const auto file = folder.getChildFile("Quillmere.settings");
    const juce::Time when(2026, 11, 14, 17, 30, 0);
    const auto stem = folder.getChildFile("Quillmere.settings.not-a-file-2026-12-14-173000").getFullPathName();
    // Every name the guard may try (the stem, then stem-2 up to stem-kSettingsAsideAttempts) is
    // occupied, so each attempt collides.
    for (int n = 1; n <= kSettingsAsideAttempts; ++n)
        ASSERT_TRUE(juce::File(n == 1 ? stem : stem + "-" + juce::String(n)).create());
    ASSERT_EQ(::mkfifo(file.getFullPathName().toRawUTF8(), 0644), 0);

    const SettingsGuard guard(file, when);
    EXPECT_EQ(guard.fault, SettingsFault::notAFile);
    EXPECT_FALSE(guard.shellMayOpenFile());
    // keptAs stays a default File when no move happened.
    EXPECT_EQ(guard.keptAs, juce::File());
    EXPECT_TRUE(file.exists());
    // The FIFO plus one file per attempt; the guard added nothing.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), kSettingsAsideAttempts + 1);
    EXPECT_EQ(guard.message(),
              "The settings file could not be used (it is not a regular file). It could not be moved aside either, "
              "so it was left as it is and the program started with its default settings, which it will not save "
              "over the file.\n\nThe file is:\n"
                  + file.getFullPathName());
}
