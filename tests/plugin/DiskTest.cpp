#include <gtest/gtest.h>

#include <BinaryData.h>

#include "Disk.h"
#include "Params.h"

namespace
{
juce::File root() { return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("Quillmere"); }

int presetsIn(const juce::String& folder)
{
    return root().getChildFile(folder).getNumberOfChildFiles(juce::File::findFiles, "*" + PRESET_EXT);
}

struct DiskTest : ::testing::Test
{
    void SetUp() override
    {
        root().deleteRecursively();
        root().getParentDirectory().createDirectory();
    }
    void TearDown() override
    {
        root().setReadOnly(false, true);
        root().deleteRecursively();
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
    EXPECT_EQ(presetsIn("Factory"), 5);
    EXPECT_EQ(presetsIn("Quandrel"), 5);
    EXPECT_EQ(presetsIn("Plexo Varn"), 34);

    juce::MemoryInputStream stream(BinaryData::presets_zip, static_cast<size_t>(BinaryData::presets_zipSize), false);
    juce::ZipFile zip(stream);
    EXPECT_EQ(zip.getNumEntries(), 47);
    EXPECT_EQ(zip.getEntry(0)->filename, "Factory/");
    EXPECT_EQ(zip.getEntry(2)->filename, "Factory/Default.QuillmerePreset");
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

    disk.initDiskAndDirs();
    EXPECT_TRUE(defaultPreset.existsAsFile());
    EXPECT_FALSE(classic.exists());
    EXPECT_FALSE(quandrelPreset.exists());

    // A folder in the default preset's place is left alone; nothing is written.
    ASSERT_TRUE(defaultPreset.deleteFile());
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
    const auto overwritten = root().getChildFile("Quandrel").findChildFiles(juce::File::findFiles, false, "Guitar*")[0];
    ASSERT_TRUE(overwritten.replaceWithText("changed"));
    ASSERT_TRUE(root().getChildFile("Factory").deleteRecursively());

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
    disk.initDiskAndDirs();
    EXPECT_EQ(disk.rootDir, root().getFullPathName());
    EXPECT_TRUE(root().existsAsFile());
    ASSERT_TRUE(root().deleteFile());

    // A read-only root: nothing can be created, nothing is reported.
    ASSERT_TRUE(root().createDirectory());
    ASSERT_TRUE(root().setReadOnly(true));
    disk.initDiskAndDirs();
    if (geteuid() != 0) // root ignores permissions
        EXPECT_FALSE(root().getChildFile("Factory").exists());
}
