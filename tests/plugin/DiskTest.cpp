/*
 * Tests how Disk::initDiskAndDirs and unpackPresetEntry unpack the embedded preset archive into
 * the preset root under the user's application-data folder. The fixture wipes that root and a
 * sibling folder named "outside" before and after each test, so each test starts with no root at
 * all. Helpers read the archive's own entries, bytes and times, then compare them with what is on
 * disk. Tests call initDiskAndDirs repeatedly as successive starts, planting links, pipes,
 * folders, read-only roots or file-size limits in between. They check that user files survive,
 * that nothing is written outside, and that no hidden file is left behind.
 */
#include <algorithm>
#include <csignal>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <BinaryData.h>

#include "Disk.h"
#include "Params.h"

namespace
{
// Every other path helper derives from this, so the tests and Disk must agree on it; the first
// test checks that disk.rootDir equals it.
juce::File root() { return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("Quillmere"); }

// A folder beside the application-data folder, where no unpacking may write.
juce::File outside() { return root().getParentDirectory().getParentDirectory().getChildFile("outside"); }

// Factory, Quandrel and Plexo Varn are top-level folders of the archive, whose preset counts are
// checked below; User is created empty by a start.
juce::File userFolder() { return root().getChildFile("User"); }
juce::File factoryFolder() { return root().getChildFile("Factory"); }
juce::File quandrel() { return root().getChildFile("Quandrel"); }
juce::File plexoVarn() { return root().getChildFile("Plexo Varn"); }

// The archive's files, path and bytes, in archive order.
std::vector<std::pair<juce::String, juce::MemoryBlock>> archiveFiles()
{
    // The stream wraps the embedded bytes without keeping its own copy, and it must outlive zip,
    // which reads entries from it on demand.
    juce::MemoryInputStream stream(BinaryData::presets_zip, static_cast<size_t>(BinaryData::presets_zipSize), false);
    juce::ZipFile zip(stream);
    std::vector<std::pair<juce::String, juce::MemoryBlock>> files;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        // Names ending in '/' are folder entries with no bytes; dropping them keeps only real
        // files, so no check ever looks for a file at a folder's path.
        if (zip.getEntry(i)->filename.endsWithChar('/'))
            continue;
        // The caller owns the stream that createStreamForEntry returns; the unique_ptr frees it on
        // each pass.
        std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(i));
        juce::MemoryBlock bytes;
        in->readIntoMemoryBlock(bytes);
        files.emplace_back(zip.getEntry(i)->filename, bytes);
    }
    return files;
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// lstat does not follow links, so a link to a FIFO is not counted; a missing path makes lstat fail
// and gives false.
bool isPipe(const juce::File& file)
{
    struct stat info {};
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// A file of the folder by its place in sorted order.
juce::File presetOf(const juce::File& folder, int index)
{
    // findChildFiles promises no order, so sorting makes an index name the same file across calls;
    // an index past the end yields juce::Array's default, an empty File.
    auto files = folder.findChildFiles(juce::File::findFiles, false, "*" + PRESET_EXT);
    files.sort();
    return files[index];
}

// The target is stored as given, so a relative target such as "User" resolves against the link's
// own folder. A failing ASSERT here returns only from this helper, and the calling test goes on.
void link(const juce::File& at, const juce::String& to)
{
    ASSERT_EQ(::symlink(to.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
}

// Hidden files or folders anywhere below the folder: temporary files left behind.
int temporariesBelow(const juce::File& folder)
{
    // Links are not followed, so a planted link neither leads the search outside nor adds its
    // target's entries. Any name starting with '.' counts.
    return folder.findChildFiles(juce::File::findFilesAndDirectories, true, ".*",
                                 juce::File::FollowSymlinks::no)
        .size();
}

int presetsIn(const juce::String& folder)
{
    // Counts only preset files directly in one top-level folder, not below it.
    return root().getChildFile(folder).getNumberOfChildFiles(juce::File::findFiles, "*" + PRESET_EXT);
}

// The fixture holds one Disk that each test calls several times to act as restarts.
struct DiskTest : ::testing::Test
{
    void SetUp() override { fresh(); }
    void TearDown() override
    {
        // A test may leave the root read-only, so write permission is restored recursively first;
        // without it the deletion could leave children behind for the next test.
        root().setReadOnly(false, true);
        root().deleteRecursively();
        outside().deleteRecursively();
    }
    // Static so the case table below can reset between cases inside one test.
    static void fresh()
    {
        root().deleteRecursively();
        outside().deleteRecursively();
        // Only the root's parent is created, never the root, so the next call to initDiskAndDirs
        // always sees a first start.
        root().getParentDirectory().createDirectory();
        outside().createDirectory();
    }
    Disk disk;
};
} // namespace

TEST_F(DiskTest, FirstStartUnpacksTheWholeArchive)
{
    disk.initDiskAndDirs();
    EXPECT_EQ(disk.rootDir, root().getFullPathName());
    EXPECT_TRUE(disk.rootDir.endsWith("Quillmere"));
    EXPECT_EQ(disk.userDir, disk.rootDir + "/User");
    EXPECT_EQ(disk.factoryDir, disk.rootDir + "/Factory");
    EXPECT_TRUE(juce::File(disk.userDir).isDirectory());
    EXPECT_EQ(presetsIn("User"), 0);
    // A first start creates User empty and unpacks every archive folder: 5 + 5 + 34 = 44 preset
    // files.
    EXPECT_EQ(presetsIn("Factory"), 5);
    EXPECT_EQ(presetsIn("Quandrel"), 5);
    EXPECT_EQ(presetsIn("Plexo Varn"), 34);

    juce::MemoryInputStream stream(BinaryData::presets_zip, static_cast<size_t>(BinaryData::presets_zipSize), false);
    juce::ZipFile zip(stream);
    // 47 entries are those 44 files plus 3 folder entries. Entry 0 being a folder and entry 2 the
    // default preset is what makes files[1] the default preset in the full-disk test.
    EXPECT_EQ(zip.getNumEntries(), 47);
    EXPECT_EQ(zip.getEntry(0)->filename, "Factory/");
    EXPECT_EQ(zip.getEntry(2)->filename, "Factory/Default.QuillmerePreset");

    // Every file as the archive holds it, with the archive's time and the
    // mode any new file of a user's gets.
    const mode_t umaskNow = ::umask(0);
    ::umask(umaskNow);
    for (const auto& [path, bytes] : archiveFiles())
    {
        SCOPED_TRACE(path);
        const auto file = root().getChildFile(path);
        EXPECT_EQ(bytesOf(file), bytes);
        struct stat info {};
        ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
        // Masking with 07777 drops the file-type bits. With a umask of 022 the expected mode is
        // 0644; with 077 it is 0600.
        EXPECT_EQ(info.st_mode & 07777, 0644u & ~umaskNow);
        // st_mtime holds whole seconds, so the archive's time in milliseconds is divided by 1000
        // and truncated.
        EXPECT_EQ(info.st_mtime, zip.getEntry(zip.getIndexOfFileName(path))->fileTime.toMilliseconds() / 1000);
    }
    EXPECT_EQ(temporariesBelow(root()), 0);
}

TEST_F(DiskTest, OnlyTheDefaultPresetIsRestored)
{
    disk.initDiskAndDirs();
    const auto factory = root().getChildFile("Factory");
    const auto defaultPreset = factory.getChildFile("Default" + PRESET_EXT);
    const auto classic = factory.getChildFile("Classic" + PRESET_EXT);
    const auto quandrelPreset = root().getChildFile("Quandrel").findChildFiles(juce::File::findFiles, false)[0];
    ASSERT_TRUE(defaultPreset.deleteFile());
    ASSERT_TRUE(classic.deleteFile());
    ASSERT_TRUE(quandrelPreset.deleteFile());

    // The Factory folder still exists, so this start restores the missing default preset alone,
    // and the other deleted presets stay gone.
    disk.initDiskAndDirs();
    EXPECT_TRUE(defaultPreset.existsAsFile());
    EXPECT_FALSE(classic.exists());
    EXPECT_FALSE(quandrelPreset.exists());

    // A folder in the default preset's place is left alone; nothing is written.
    ASSERT_TRUE(defaultPreset.deleteFile());
    // A folder now sits at the default preset's path; the next start must neither remove it nor
    // write into it.
    ASSERT_TRUE(defaultPreset.createDirectory());
    disk.initDiskAndDirs();
    EXPECT_TRUE(defaultPreset.isDirectory());
}

TEST_F(DiskTest, MissingFactoryFolderUnpacksAgainAndKeepsUserFiles)
{
    disk.initDiskAndDirs();
    const auto mine = root().getChildFile("User").getChildFile("Mine" + PRESET_EXT);
    const auto extra = root().getChildFile("Quandrel").getChildFile("Extra" + PRESET_EXT);
    ASSERT_TRUE(mine.replaceWithText("mine"));
    ASSERT_TRUE(extra.replaceWithText("extra"));
    // Takes the first Quandrel preset whose name starts with Guitar; its edited text must be
    // replaced by the archive's bytes once Factory is gone.
    const auto overwritten = root().getChildFile("Quandrel").findChildFiles(juce::File::findFiles, false, "Guitar*")[0];
    ASSERT_TRUE(overwritten.replaceWithText("changed"));
    ASSERT_TRUE(root().getChildFile("Factory").deleteRecursively());

    // The missing Factory folder makes this start unpack the whole archive again. Files with names
    // the archive lacks are kept, while files it holds are overwritten.
    disk.initDiskAndDirs();
    EXPECT_EQ(presetsIn("Factory"), 5);
    EXPECT_EQ(mine.loadFileAsString(), "mine");
    EXPECT_EQ(extra.loadFileAsString(), "extra");
    EXPECT_NE(overwritten.loadFileAsString(), "changed"); // same names are overwritten from the archive
}

TEST_F(DiskTest, UnwritableFoldersNeverCrash)
{
    // A file where the preset root should be.
    ASSERT_TRUE(root().replaceWithText("not a folder"));
    // A plain file sits where the root should be. rootDir still names that path, and the file is
    // neither replaced nor removed.
    disk.initDiskAndDirs();
    EXPECT_EQ(disk.rootDir, root().getFullPathName());
    EXPECT_TRUE(root().existsAsFile());
    ASSERT_TRUE(root().deleteFile());

    // A read-only root: nothing can be created, nothing is reported.
    ASSERT_TRUE(root().createDirectory());
    ASSERT_TRUE(root().setReadOnly(true));
    disk.initDiskAndDirs();
    // The superuser ignores mode bits and could create Factory anyway, so the check runs only for
    // other users.
    if (geteuid() != 0) // root ignores permissions
        EXPECT_FALSE(root().getChildFile("Factory").exists());
}

TEST_F(DiskTest, UnpackingNeverGoesThroughLinksNorReplacesWhatIsNoFile)
{
    // Each case plants something after a first start; a second start then
    // unpacks again: the default preset alone, or everything when the case
    // removes the factory folder. The user's things always win.
    struct Case
    {
        const char* what;
        // Changes the tree after the first start; check then inspects the tree after the second
        // start.
        std::function<void()> plant;
        std::function<void()> check;
    };
    const Case cases[] = {
        { "a dangling link as the default preset",
          [] {
              // Factory still exists, so the second start restores only the default preset, and it
              // must not write through this link to create "written".
              const auto preset = factoryFolder().getChildFile("Default" + PRESET_EXT);
              ASSERT_TRUE(preset.deleteFile());
              link(preset, outside().getChildFile("written").getFullPathName());
          },
          [] {
              EXPECT_FALSE(outside().getChildFile("written").exists());
              EXPECT_TRUE(factoryFolder().getChildFile("Default" + PRESET_EXT).isSymbolicLink());
          } },
        { "a dangling link in a folder unpacked again",
          [] {
              const auto preset = presetOf(quandrel(), 0);
              ASSERT_TRUE(preset.deleteFile());
              link(preset, outside().getChildFile("written").getFullPathName());
              // Deleting Factory forces a full unpack, which must go past the linked entry and
              // still write the entries that follow it.
              ASSERT_TRUE(factoryFolder().deleteRecursively());
          },
          [] {
              EXPECT_FALSE(outside().getChildFile("written").exists());
              EXPECT_TRUE(presetOf(quandrel(), 0).isSymbolicLink());
              EXPECT_EQ(presetsIn("Factory"), 5);
              EXPECT_EQ(presetsIn("Plexo Varn"), 34) << "the entries after the link are unpacked";
          } },
        { "a link to a file outside",
          [] {
              const auto mine = outside().getChildFile("mine");
              ASSERT_TRUE(mine.replaceWithText("mine"));
              const auto preset = presetOf(plexoVarn(), 3);
              ASSERT_TRUE(preset.deleteFile());
              link(preset, mine.getFullPathName());
              // The link points at an existing file outside the root, whose text must stay "mine"
              // after the full unpack.
              ASSERT_TRUE(factoryFolder().deleteRecursively());
          },
          [] {
              EXPECT_EQ(outside().getChildFile("mine").loadFileAsString(), "mine");
              EXPECT_TRUE(presetOf(plexoVarn(), 3).isSymbolicLink());
          } },
        { "a factory folder that links to User",
          [] {
              // The first entry of the folder in archive order.
              const auto name = presetOf(quandrel(), 0).getFileName();
              // The user file takes the name of Quandrel's first preset, so any unpack through the
              // Quandrel link would overwrite it or add beside it; the check expects exactly one
              // entry in User.
              ASSERT_TRUE(userFolder().getChildFile(name).replaceWithText("mine"));
              ASSERT_TRUE(quandrel().deleteRecursively());
              // The relative target "User" resolves beside the link, making Quandrel point at the
              // User folder.
              link(quandrel(), "User");
              ASSERT_TRUE(factoryFolder().deleteRecursively());
          },
          [] {
              const auto mine = userFolder().findChildFiles(juce::File::findFilesAndDirectories, false);
              ASSERT_EQ(mine.size(), 1) << "nothing unpacked into User";
              EXPECT_EQ(mine[0].loadFileAsString(), "mine");
              EXPECT_TRUE(quandrel().isSymbolicLink());
              EXPECT_EQ(presetsIn("Factory"), 5);
              EXPECT_EQ(presetsIn("Plexo Varn"), 34);
          } },
        { "the Factory folder links to User",
          [] {
              ASSERT_TRUE(factoryFolder().deleteRecursively());
              // Factory becomes a link to User, and the check expects User to stay empty.
              link(factoryFolder(), "User");
          },
          [] {
              EXPECT_EQ(userFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
              EXPECT_TRUE(factoryFolder().isSymbolicLink());
          } },
        { "the Factory folder is a dangling link",
          [] {
              ASSERT_TRUE(factoryFolder().deleteRecursively());
              link(factoryFolder(), outside().getChildFile("gone").getFullPathName());
              // Quandrel is removed as well, so the check can see the other folders unpacked even
              // though Factory cannot be.
              ASSERT_TRUE(quandrel().deleteRecursively());
          },
          [] {
              EXPECT_FALSE(outside().getChildFile("gone").exists());
              EXPECT_TRUE(factoryFolder().isSymbolicLink());
              EXPECT_EQ(presetsIn("Quandrel"), 5) << "the other folders are unpacked";
          } },
        { "a pipe and a folder in presets' places",
          [] {
              const auto pipe = presetOf(quandrel(), 0);
              ASSERT_TRUE(pipe.deleteFile());
              // The FIFO takes one preset's place; a folder holding a file "keep" takes the next
              // one's. Both must survive the full unpack unchanged.
              ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0644), 0);
              const auto folder = presetOf(quandrel(), 1);
              ASSERT_TRUE(folder.deleteFile());
              ASSERT_TRUE(folder.getChildFile("keep").create());
              ASSERT_TRUE(factoryFolder().deleteRecursively());
          },
          [] {
              const auto names = quandrel().findChildFiles(juce::File::findFilesAndDirectories, false);
              int pipes = 0;
              int folders = 0;
              for (const auto& entry : names)
              {
                  pipes += isPipe(entry) ? 1 : 0;
                  folders += entry.getChildFile("keep").existsAsFile() ? 1 : 0;
              }
              EXPECT_EQ(pipes, 1);
              EXPECT_EQ(folders, 1);
              EXPECT_EQ(presetsIn("Plexo Varn"), 34);
          } },
        { "the preset root is a link to a folder elsewhere: followed",
          [] {
              // The root itself becomes a link to a folder outside. This is the one link the
              // unpack follows, so the factory presets land in outside/presets/Factory.
              ASSERT_TRUE(root().deleteRecursively());
              ASSERT_TRUE(outside().getChildFile("presets").createDirectory());
              link(root(), outside().getChildFile("presets").getFullPathName());
          },
          [] {
              EXPECT_TRUE(root().isSymbolicLink());
              EXPECT_EQ(outside().getChildFile("presets/Factory").getNumberOfChildFiles(juce::File::findFiles), 5);
              EXPECT_EQ(presetsIn("Plexo Varn"), 34);
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a wiped tree and makes a first start before planting, so the
        // planted paths exist in the unpacked layout.
        fresh();
        disk.initDiskAndDirs();
        c.plant();
        disk.initDiskAndDirs();
        c.check();
        EXPECT_EQ(temporariesBelow(root()), 0);
        // Links can lead outside the root, so the check for hidden files covers the outside folder
        // too.
        EXPECT_EQ(temporariesBelow(outside()), 0);
    }
}

TEST_F(DiskTest, AFullDiskLeavesEachPresetWholeOrMissing)
{
    // A file-size limit makes writes fail as a full disk does: at once (0), or
    // at the first of the largest files, part-way through the archive.
    const auto files = archiveFiles();
    // largest is the size of the biggest archive file, used to set the limit just below it.
    size_t largest = 0;
    for (const auto& file : files)
        largest = std::max(largest, file.second.getSize());

    // A limit of 0 fails the first write. A limit of largest - 1 lets every smaller file through
    // and fails at the first file of the largest size; with a largest of 10000 bytes, the limit is
    // 9999.
    for (const rlim_t limit : { rlim_t(0), rlim_t(largest - 1) })
    {
        SCOPED_TRACE(limit);
        fresh();
        // The default action for SIGXFSZ ends the process when a write passes the limit; ignoring
        // it makes the write fail with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        disk.initDiskAndDirs();
        // The old limit and handler are restored before any check, so the reads and the later
        // start below run without the limit.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        int whole = 0;
        for (const auto& [path, bytes] : files)
        {
            const auto file = root().getChildFile(path);
            if (file.exists())
            {
                // Any file that exists must match the archive byte for byte: a write that fails
                // must leave no partial preset.
                EXPECT_EQ(bytesOf(file), bytes) << path;
                ++whole;
            }
        }
        EXPECT_LT(whole, static_cast<int>(files.size()));
        // With a limit above 0, at least the smaller files fit, so some presets must exist.
        if (limit > 0)
            EXPECT_GT(whole, 0);
        EXPECT_EQ(temporariesBelow(root()), 0);

        // With room again, a missing default preset comes back whole.
        disk.initDiskAndDirs();
        // files[1] holds the default preset's bytes, as set out by the archive-order checks in the
        // first test.
        EXPECT_EQ(bytesOf(factoryFolder().getChildFile("Default" + PRESET_EXT)), files[1].second);
    }
}

TEST(PresetArchive, EntriesThatCouldLeaveTheRootOrAreLinksAreSkipped)
{
    // The process id and a random value give the folder a unique name, so concurrent runs do not
    // share it.
    const auto dir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getChildFile("quillmere-archive-" + juce::String(getpid()) + "-"
                                       + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
    const auto target = dir.getChildFile("root");
    ASSERT_TRUE(target.createDirectory());
    const auto linked = dir.getChildFile("linked");
    ASSERT_TRUE(linked.replaceWithText("linked"));
    const auto linkFile = dir.getChildFile("link");
    link(linkFile, linked.getFullPathName());

    // The table is indexed by archive position below, so its order must match the order the
    // builder writes the entries.
    const std::pair<juce::String, FileWrite> entries[] = {
        { "../escape.QuillmerePreset", FileWrite::skipped },
        { "Inner/../../escape.QuillmerePreset", FileWrite::skipped },
        { "Inner\\..\\..\\escape.QuillmerePreset", FileWrite::skipped },
        { dir.getFullPathName() + "/absolute.QuillmerePreset", FileWrite::skipped },
        { "./dot.QuillmerePreset", FileWrite::skipped },
        { "Inner//double.QuillmerePreset", FileWrite::skipped },
        { "Good/", FileWrite::written },
        { "Good/link.QuillmerePreset", FileWrite::skipped }, // a link entry
        { "Good/ok.QuillmerePreset", FileWrite::written },
    };
    juce::ZipFile::Builder builder;
    for (const auto& [name, result] : entries)
    {
        // This entry is added from the link on disk rather than from bytes, and the table expects
        // it skipped.
        if (name.endsWith("link.QuillmerePreset"))
            builder.addFile(linkFile, 0, name);
        else
            builder.addEntry(new juce::MemoryInputStream("preset", 6, true), 0, name,
                             juce::Time::getCurrentTime());
    }
    juce::MemoryOutputStream archive;
    ASSERT_TRUE(builder.writeToStream(archive, nullptr));
    juce::MemoryInputStream in(archive.getData(), archive.getDataSize(), false);
    juce::ZipFile zip(in);
    ASSERT_EQ(zip.getNumEntries(), static_cast<int>(std::size(entries)));

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        SCOPED_TRACE(zip.getEntry(i)->filename);
        EXPECT_EQ(unpackPresetEntry(zip, i, target, true), entries[i].second);
    }
    const auto unpacked = target.findChildFiles(juce::File::findFilesAndDirectories, true, "*",
                                                juce::File::FollowSymlinks::no);
    // Only Good and Good/ok.QuillmerePreset may exist below the target, and links are not followed
    // while counting.
    ASSERT_EQ(unpacked.size(), 2);
    EXPECT_EQ(target.getChildFile("Good/ok.QuillmerePreset").loadFileAsString(), "preset");
    // The three entries are root, linked and link; any escaping entry would add a fourth.
    EXPECT_EQ(dir.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 3) << "nothing beside the root";
    // The link's target must keep its text, so the link entry was not written through.
    EXPECT_EQ(linked.loadFileAsString(), "linked");
    dir.deleteRecursively();
}
