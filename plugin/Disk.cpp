#include "Disk.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace
{
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
} // namespace

std::string temporaryFileName(int attempt)
{
    return ".quillmere-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

FileWrite writeFileInFolder(int folderFd, const std::string& name, std::string_view bytes, const FileWriteRules& rules)
{
    struct stat existing {};
    const bool replacing = ::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && (!S_ISREG(existing.st_mode) || !rules.replaceExisting))
        return FileWrite::skipped;
    if (!replacing && errno != ENOENT)
        return FileWrite::failed;

    // An exclusive create never opens what is already there, link or not.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryFileAttempts && fd < 0; ++attempt)
    {
        temp = temporaryFileName(attempt);
        fd = ::openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, rules.newFileMode);
        if (fd < 0 && errno != EEXIST)
            return FileWrite::failed;
    }
    if (fd < 0)
        return FileWrite::failed;

    // The replaced file's permissions carry over; a file system without
    // permissions refuses, and the file then has what that file system gives.
    if (replacing)
        (void) ::fchmod(fd, existing.st_mode & 07777);

    bool ok = writeAll(fd, bytes);
    if (ok && rules.stampSeconds != 0)
    {
        const timespec times[2] = { { static_cast<time_t>(rules.stampSeconds), 0 },
                                    { static_cast<time_t>(rules.stampSeconds), 0 } };
        (void) ::futimens(fd, times);
    }
    // Some file systems report a full disk only here.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(folderFd, temp.c_str(), folderFd, name.c_str()) == 0;
    if (!ok)
        ::unlinkat(folderFd, temp.c_str(), 0);
    return ok ? FileWrite::written : FileWrite::failed;
}
