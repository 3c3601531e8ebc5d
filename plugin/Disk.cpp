#include "Disk.h"

#include <BinaryData.h>

#include "Params.h"

void Disk::initDiskAndDirs()
{
    const auto root = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("Quillmere");
    if (!root.isDirectory())
        root.createDirectory();
    rootDir = root.getFullPathName();

    userDir = rootDir + kPathDelimiter + PRESET_DIR_USER;
    const juce::File user(userDir);
    if (!user.isDirectory())
        user.createDirectory();

    factoryDir = rootDir + kPathDelimiter + PRESET_DIR_FACTORY;
    const juce::File factory(factoryDir);
    const juce::File target(rootDir + kPathDelimiter);

    juce::MemoryInputStream stream(BinaryData::presets_zip, static_cast<size_t>(BinaryData::presets_zipSize), false);
    if (!factory.isDirectory())
    {
        factory.createDirectory();
        juce::ZipFile zip(stream);
        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (zip.uncompressEntry(i, target, juce::ZipFile::OverwriteFiles::yes,
                                    juce::ZipFile::FollowSymlinks::no).failed())
                break;
        return;
    }

    const juce::File defaultPreset(factoryDir + kPathDelimiter + PRESET_DEFAULT_NAME + PRESET_EXT);
    if (!defaultPreset.existsAsFile())
    {
        juce::ZipFile zip(stream);
        const int index = zip.getIndexOfFileName(PRESET_DIR_FACTORY + kPathDelimiter + PRESET_DEFAULT_NAME + PRESET_EXT);
        if (index >= 0)
            zip.uncompressEntry(index, target, juce::ZipFile::OverwriteFiles::no, juce::ZipFile::FollowSymlinks::no);
    }
}
