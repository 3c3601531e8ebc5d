#pragma once
// The preset folders under the user's application-data folder, the unpacking
// of the compiled-in factory presets into them, and the one way this program
// writes a file: whole or not at all, never through a link.

#include <string>
#include <string_view>

#include <sys/types.h>

#include <juce_core/juce_core.h>

struct Disk
{
    // Creates the missing folders; unpacks the whole archive when the factory
    // folder is missing, the default preset alone when only that file is.
    void initDiskAndDirs();

    juce::String rootDir;
    juce::String userDir;
    juce::String factoryDir;
};

enum class FileWrite
{
    written,
    skipped, // something is in the way and wins: see writeFileInFolder
    failed,  // nothing changed and no temporary file is left; errno says why
};

struct FileWriteRules
{
    bool replaceExisting = true; // false: anything of that name wins
    mode_t newFileMode = 0666;   // before the umask; a replaced file keeps its own mode
    juce::int64 stampSeconds = 0; // modification and access time to give the file, 0 for now
};

// Writes the bytes as the file `name` of the open folder `folderFd`: into a
// hidden temporary file of that folder first, then renamed over the name, so
// the name holds either what it held or the whole new file. Only a regular
// file is replaced; a link, a folder, a pipe or anything else of that name is
// skipped, and nothing is ever written through a link.
FileWrite writeFileInFolder(int folderFd, const std::string& name, std::string_view bytes, const FileWriteRules& rules);

// The name writeFileInFolder gives its temporary file at each attempt: hidden,
// short whatever the target's name, unique to this process, and never ending
// in the preset extension. A name that is taken moves on to the next attempt.
std::string temporaryFileName(int attempt);
constexpr int kTemporaryFileAttempts = 16;

// Unpacks one entry of a preset archive under `root` (which may itself be a
// link). The folders below it must be real folders, not links; an entry whose
// path would leave the root, or that is itself a link, is skipped, as is one
// whose place holds anything but a regular file (or anything at all when
// replacing is not allowed): the user's files win.
FileWrite unpackPresetEntry(juce::ZipFile& zip, int index, const juce::File& root, bool replaceExisting);
