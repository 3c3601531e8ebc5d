/*
 * Checks the standalone program's settings file and, when it is unusable, renames it next to
 * itself before the shell opens it. checkSettingsFile runs cheap tests first (file type, size) and
 * reads and parses only a file that passes them. The SettingsGuard constructor runs the check once
 * and tries the rename. message() and shellMayOpenFile() then read only the stored fault and
 * keptAs.
 */
#include "SettingsGuard.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

#include <juce_data_structures/juce_data_structures.h>

#include "PresetFile.h"
#include "StateText.h"

SettingsFault checkSettingsFile(const juce::File& file)
{
    struct stat info {};
    // A failed stat, as for a missing file on the first start, counts as usable, and so does a
    // folder. stat follows links, so a link to a regular file is checked as that file.
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0 || S_ISDIR(info.st_mode))
        return SettingsFault::none;
    if (!S_ISREG(info.st_mode))
        return SettingsFault::notAFile;
    // The size comes from stat, so an oversized file is refused without reading any of it.
    if (static_cast<juce::uint64>(info.st_size) > kSettingsFileSizeLimit)
        return SettingsFault::tooLarge;
    const auto bytes = readRegularFile(file, kSettingsFileSizeLimit);
    if (!bytes)
        return SettingsFault::unreadable;
    if (!isParsableText(bytes->data(), bytes->size()))
        return SettingsFault::unparsable;

    // The values as the shell will hold them, read by the framework's own
    // reader (XML or its binary form), which is safe on a text that passed.
    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    juce::PropertiesFile settings(file, options);
    // Values are rechecked only when they begin with '<' after leading white space: " <a/>" is
    // checked, "abc" is not.
    for (const auto& value : settings.getAllProperties().getAllValues())
        if (value.trimStart().startsWithChar('<') && !isParsableText(value.toRawUTF8(), value.getNumBytesAsUTF8()))
            return SettingsFault::unparsable;
    return SettingsFault::none;
}

juce::String settingsFaultWord(SettingsFault fault)
{
    switch (fault)
    {
        case SettingsFault::none: return {};
        case SettingsFault::notAFile: return "not-a-file";
        case SettingsFault::unreadable: return "unreadable";
        case SettingsFault::tooLarge: return "too-large";
        case SettingsFault::unparsable: return "unparsable";
    }
    return {};
}

namespace
{
juce::String faultInWords(SettingsFault fault)
{
    switch (fault)
    {
        case SettingsFault::none: return {};
        case SettingsFault::notAFile: return "it is not a regular file";
        case SettingsFault::unreadable: return "it cannot be read";
        case SettingsFault::tooLarge: return "it is larger than " + juce::File::descriptionOfSizeInBytes(kSettingsFileSizeLimit);
        case SettingsFault::unparsable:
            return "it nests too deeply, has an element with too many attributes or holds text that is not plain XML";
    }
    return {};
}
} // namespace

SettingsGuard::SettingsGuard(const juce::File& settingsFile, juce::Time now)
    : file(settingsFile), fault(checkSettingsFile(settingsFile))
{
    if (fault == SettingsFault::none)
        return;
    const auto from = file.getFullPathName();
    const auto stem = file.getFileName() + "." + settingsFaultWord(fault) + "-" + now.formatted("%Y-%m-%d-%H%M%S");
    for (int attempt = 1; attempt <= kSettingsAsideAttempts; ++attempt)
    {
        // The first attempt uses the bare stem, attempt 2 adds "-2", and so on, giving up to
        // kSettingsAsideAttempts names.
        const auto aside = file.getSiblingFile(attempt == 1 ? stem : stem + "-" + juce::String(attempt));
        // Moves a link as the link, and never onto a name that is taken.
        if (::renameat2(AT_FDCWD, from.toRawUTF8(), AT_FDCWD, aside.getFullPathName().toRawUTF8(), RENAME_NOREPLACE)
            == 0)
        {
            keptAs = aside;
            return;
        }
        // Any error but a taken name ends the attempts at once with keptAs unset, so
        // shellMayOpenFile() returns false.
        if (errno != EEXIST)
            return;
    }
}

juce::String SettingsGuard::message() const
{
    if (fault == SettingsFault::none)
        return {};
    const auto why = "The settings file could not be used (" + faultInWords(fault) + ").";
    // An unset keptAs equals a default File, which tells a file that was moved from one left in
    // place.
    if (keptAs != juce::File())
        return why + " The program started with its default settings.\n\nThe file was kept as:\n"
               + keptAs.getFullPathName();
    return why + " It could not be moved aside either, so it was left as it is and the program started with"
                 " its default settings, which it will not save over the file.\n\nThe file is:\n"
           + file.getFullPathName();
}
