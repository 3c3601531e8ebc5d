/*
 * Sets up the preset folders under the application-data folder and unpacks the compiled-in preset
 * archive into them: every entry when the factory folder is missing, otherwise only the default
 * preset when that file alone is gone. Each entry's name is split into folders and a file, and
 * refused if it could leave the root. The folders are then walked by descriptor, each opened
 * without following links, and the file goes to writeFileInFolder. That function fills an
 * exclusively created temporary file, syncs and closes it, then renames it over the name, and
 * removes the temporary file on any failure.
 */
#include "Disk.h"

#include <cerrno>
#include <ctime>
#include <utility>
#include <vector>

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
    const juce::File target(rootDir);

    // The stream reads the compiled-in bytes in place rather than copying them; whichever branch
    // runs opens the archive on it.
    juce::MemoryInputStream stream(BinaryData::presets_zip, static_cast<size_t>(BinaryData::presets_zipSize), false);
    if (!factory.isDirectory())
    {
        factory.createDirectory();
        // Entries are unpacked relative to the root because their paths already begin with the
        // factory folder's name, as the lookup below shows. The first failure stops the loop, but
        // a skipped entry does not, and the return skips the default-preset check.
        juce::ZipFile zip(stream);
        for (int i = 0; i < zip.getNumEntries(); ++i)
            if (unpackPresetEntry(zip, i, target, true) == FileWrite::failed)
                break;
        return;
    }

    const juce::File defaultPreset(factoryDir + kPathDelimiter + PRESET_DEFAULT_NAME + PRESET_EXT);
    if (!defaultPreset.existsAsFile())
    {
        juce::ZipFile zip(stream);
        const int index = zip.getIndexOfFileName(PRESET_DIR_FACTORY + kPathDelimiter + PRESET_DEFAULT_NAME + PRESET_EXT);
        // Replacing is off here, so a file that has taken the default preset's name since the
        // check above is left alone.
        if (index >= 0)
            unpackPresetEntry(zip, index, target, false);
    }
}

namespace
{
// An open descriptor, closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // Swapping hands the old descriptor to other, which closes it when it is destroyed; in the
        // folder walk this closes each parent once the inner folder takes its place.
        std::swap(fd, other.fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int get() const { return fd; }

private:
    int fd;
};

bool writeAll(int fd, std::string_view bytes)
{
    // write may take fewer bytes than asked, so the loop sends the rest; an interrupted call is
    // retried, and a false result always leaves errno set.
    while (!bytes.empty())
    {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = ENOSPC; // a write that takes nothing has no room
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The folders and the file name of an archive entry, or nothing when the
// entry could leave the folder it is unpacked into: an absolute path, an
// empty, "." or ".." part.
struct EntryPath
{
    std::vector<std::string> folders;
    std::string file; // empty for a folder entry
    bool valid = false;
};

// For example "a/b/c" gives folders a and b with file c, and "a/b/" gives folders a and b with no
// file. "/a", "a//b", "a/../b" and an empty name all give an invalid path.
EntryPath entryPathOf(const juce::String& entryName)
{
    // Archives made elsewhere may separate with backslashes.
    std::string name = entryName.replaceCharacter('\\', '/').toStdString();
    EntryPath path;
    const bool isFolder = !name.empty() && name.back() == '/';
    if (isFolder)
        name.pop_back();
    if (name.empty())
        return path;

    std::vector<std::string> parts;
    for (size_t start = 0;;)
    {
        const size_t slash = name.find('/', start);
        // When no slash is left, slash is npos, so the count wraps to a huge value and substr
        // takes the rest of the name.
        parts.push_back(name.substr(start, slash - start));
        const auto& part = parts.back();
        if (part.empty() || part == "." || part == "..")
            return path;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (!isFolder)
    {
        path.file = parts.back();
        parts.pop_back();
    }
    path.folders = std::move(parts);
    path.valid = true;
    return path;
}
} // namespace

std::string temporaryFileName(int attempt)
{
    return ".quillmere-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

FileWrite writeFileInFolder(int folderFd, const std::string& name, std::string_view bytes, const FileWriteRules& rules)
{
    struct stat existing {};
    // AT_SYMLINK_NOFOLLOW looks at a link itself, so a link of that name is not a regular file and
    // is skipped rather than followed.
    const bool replacing = ::fstatat(folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (replacing && (!S_ISREG(existing.st_mode) || !rules.replaceExisting))
        return FileWrite::skipped;
    if (!replacing && errno != ENOENT)
        return FileWrite::failed;

    // An exclusive create never opens what is already there, link or not.
    std::string temp;
    int fd = -1;
    // Up to kTemporaryFileAttempts names are tried. A taken name moves on to the next one, and any
    // other error fails at once; if every name is taken, the result is failed with errno EEXIST.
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
    // The write or sync error is taken before close can overwrite errno. A close or rename failure
    // counts only when every earlier step succeeded, so the first reason is the one reported.
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }
    // Renaming within one folder replaces the name in a single step.
    if (ok && ::renameat(folderFd, temp.c_str(), folderFd, name.c_str()) != 0)
    {
        ok = false;
        error = errno;
    }
    if (ok)
        return FileWrite::written;
    ::unlinkat(folderFd, temp.c_str(), 0);
    errno = error; // the reason, not the clean-up's
    return FileWrite::failed;
}

FileWrite unpackPresetEntry(juce::ZipFile& zip, int index, const juce::File& root, bool replaceExisting)
{
    const auto* entry = zip.getEntry(index);
    if (entry == nullptr)
        return FileWrite::failed;
    // The folders hold preset files only: a link entry is never made.
    const auto path = entryPathOf(entry->filename);
    if (!path.valid || entry->isSymbolicLink)
        return FileWrite::skipped;

    // The root is opened without O_NOFOLLOW, so a root that is a link is followed; only the
    // folders below it must be real.
    Descriptor folder(::open(root.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return FileWrite::failed;
    for (const auto& name : path.folders)
    {
        // An existing folder is accepted here, because the open below checks that it really is a
        // folder; 0777 is reduced by the umask.
        if (::mkdirat(folder.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
            return FileWrite::failed;
        // A link or a file in a folder's place: this entry is not ours to write.
        Descriptor inner(::openat(folder.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inner.get() < 0)
            return errno == ELOOP || errno == ENOTDIR ? FileWrite::skipped : FileWrite::failed;
        folder = std::move(inner);
    }
    if (path.file.empty())
        return FileWrite::written;

    std::unique_ptr<juce::InputStream> in(zip.createStreamForEntry(index));
    if (in == nullptr)
        return FileWrite::failed;
    juce::MemoryBlock bytes;
    in->readIntoMemoryBlock(bytes);
    // A short read fails the entry, so a partial preset is never written.
    if (static_cast<juce::int64>(bytes.getSize()) != entry->uncompressedSize)
        return FileWrite::failed;

    FileWriteRules rules;
    rules.replaceExisting = replaceExisting;
    rules.newFileMode = 0644;
    // Milliseconds become whole seconds; an entry time of 0 therefore leaves the file stamped with
    // the time of writing.
    rules.stampSeconds = entry->fileTime.toMilliseconds() / 1000;
    return writeFileInFolder(folder.get(), path.file,
                             std::string_view(static_cast<const char*>(bytes.getData()), bytes.getSize()), rules);
}
