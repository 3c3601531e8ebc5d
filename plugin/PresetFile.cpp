#include "PresetFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Disk.h"
#include "Params.h"
#include "StateText.h"

std::string replaceLinesHolding(const std::string& text, const std::string& needle, const std::string& replacement)
{
    const std::string_view all(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start < all.size())
    {
        const size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
        {
            out.append(all.substr(start));
            break;
        }
        const bool endsInCrLf = all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n';
        if (endsInCrLf && all.substr(start, end - start).find(needle) != std::string_view::npos)
        {
            out += replacement;
            start = end + 2;
        }
        else
        {
            // A lone CR or LF, or the CR of an untouched line: the next line starts after it.
            out.append(all.substr(start, end + 1 - start));
            start = end + 1;
        }
    }
    return out;
}

std::string presetTextFor(const juce::ValueTree& state)
{
    const auto xml = state.createXml();
    if (xml == nullptr)
        return {};
    std::string text = xml->toString().toStdString();
    // Only sound settings travel with a preset: the bookkeeping, the window's
    // settings and the mix lock stay with the session that loads it.
    for (const char* start : { "<editor", "<preset", "<settings", "<PARAM id=\"mixlock\"" })
        text = replaceLinesHolding(text, start, {});
    return text;
}

namespace
{
// The path a chain of symbolic links ends at, the path itself when it is no
// link (or names nothing yet); empty for a loop or a link that cannot be read.
std::string followLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) // the kernel's own limit
    {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<size_t>(length) == link.size())
            return {};
        link.resize(static_cast<size_t>(length));
        path = link.front() == '/' ? link : path.substr(0, path.rfind('/') + 1) + link;
    }
    return {};
}
} // namespace

std::optional<std::string> readRegularFile(const juce::File& file, size_t limit)
{
    const char* path = file.getFullPathName().toRawUTF8();
    struct stat info {};
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Without waiting: the name may have become a pipe since the look above.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string bytes;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<juce::uint64>(info.st_size) <= limit;
    while (ok)
    {
        char chunk[16384];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = n == 0;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
        ok = bytes.size() <= limit; // it grew since fstat
    }
    ::close(fd);
    if (!ok)
        return {};
    return bytes;
}

bool writeFileReplacing(const juce::File& target, const std::string& bytes, juce::String* whyNot)
{
    const auto fail = [whyNot](const juce::String& reason) {
        if (whyNot != nullptr)
            *whyNot = reason;
        return false;
    };
    // Saving over a link saves into the file it leads to; the link stays.
    const std::string path = followLinks(target.getFullPathName().toStdString());
    const size_t slash = path.rfind('/');
    if (path.empty())
        return fail("a link on its way leads nowhere");
    if (slash == std::string::npos || slash + 1 == path.size())
        return fail("it names no file");
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return fail(std::strerror(errno));
    const FileWrite result = writeFileInFolder(folderFd, path.substr(slash + 1), bytes, {});
    const int error = errno;
    ::close(folderFd);
    if (result == FileWrite::skipped)
        return fail("something that is not a file is in its place");
    if (result == FileWrite::failed)
        return fail(std::strerror(error));
    return true;
}

std::string patchPresetTextForMixLock(const std::string& text, bool lockOn, float mixTarget)
{
    const std::string closingTag = std::string("</") + JUCE_IDENT + ">";
    const std::string lockLine = std::string("  <PARAM id=\"") + params::boolMixLockTreeName.toStdString()
                                 + "\" value=\"" + (lockOn ? "1" : "0") + ".0\"/>\r\n" + closingTag + "\r\n";

    // The lock line comes after every element of the file, so it wins over a
    // mix-lock element the file carries: a load leaves the lock as it was.
    std::string patched;
    patched.reserve(text.size() + lockLine.size());
    size_t from = 0;
    for (size_t at = text.find(closingTag); at != std::string::npos; at = text.find(closingTag, from))
    {
        patched.append(text, from, at - from);
        patched += lockLine;
        from = at + closingTag.size();
    }
    patched.append(text, from, std::string::npos);

    if (!lockOn)
        return patched;

    // While locked, the mix stays where the engine has it.
    const float mixPercent = mixTarget * 100.0f;
    std::ostringstream value;
    value.imbue(std::locale::classic());
    value << std::fixed << std::setprecision(16) << mixPercent;
    const std::string mixLine = std::string("<PARAM id=\"") + params::potMixTreeName.toStdString() + "\" value=\""
                                + value.str() + "\"/>\n";
    return replaceLinesHolding(patched, "<PARAM id=\"" + params::potMixTreeName.toStdString() + "\"", mixLine);
}

bool applyPresetText(const std::string& text, juce::AudioProcessorValueTreeState& store)
{
    if (!isParsableText(text.data(), text.size()))
        return false;
    auto xml = juce::XmlDocument(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())))
                   .getDocumentElement(false);
    if (xml == nullptr || !xml->hasTagName(store.state.getType().toString()))
        return false;
    prepareStateXml(*xml, store);
    store.replaceState(juce::ValueTree::fromXml(*xml));
    return true;
}

PresetLoad loadPresetFile(const juce::File& file, juce::AudioProcessorValueTreeState& store, float mixTarget)
{
    const auto bytes = readRegularFile(file, kPresetFileSizeLimit);
    // Read as the framework reads a text file: UTF-8, or UTF-16 with its mark.
    const auto text = bytes ? juce::String::createStringFromData(bytes->data(), static_cast<int>(bytes->size()))
                            : juce::String();
    if (text.isEmpty())
        return PresetLoad::noText;

    const bool lockOn = store.getRawParameterValue(params::boolMixLockTreeName)->load() > 0.5f;
    const auto patched = patchPresetTextForMixLock(text.toStdString(), lockOn, mixTarget);
    return applyPresetText(patched, store) ? PresetLoad::applied : PresetLoad::notApplied;
}

bool isSafePresetName(const juce::String& name)
{
    return name != "." && name != ".." && !name.containsChar('/');
}

juce::String presetNameRefusal(const juce::String& name, const juce::File& folder)
{
    if (name.isEmpty())
        return "A preset needs a name.";
    if (name == "." || name == "..")
        return "\"" + name + "\" names a folder, not a preset.";
    if (name.containsChar('/'))
        return "A preset name cannot contain \"/\".";
    if (name.startsWithChar('~'))
        return "A preset name cannot begin with \"~\": the save dialog reads it as a home folder.";

    // The folder's own limit; a folder that is not there yet has the usual one.
    long limit = ::pathconf(folder.getFullPathName().toRawUTF8(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    const auto bytes = static_cast<long>(std::strlen(name.toRawUTF8()) + std::strlen(PRESET_EXT.toRawUTF8()));
    if (bytes > limit)
        return "The name \"" + name + "\" is too long: with the extension " + PRESET_EXT + " it takes "
               + juce::String(bytes) + " bytes, and a file name here may take " + juce::String(limit) + ".";
    return {};
}

juce::String displayNameOfFileName(std::string_view bytes)
{
    // Decodes by the rules of UTF-8: no overlong forms, no surrogates, nothing
    // above U+10FFFF. Each byte that does not fit is shown as U+FFFD.
    const auto at = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    const auto isTail = [&](size_t i) { return (at(i) & 0xc0u) == 0x80u; };
    std::string shown;
    shown.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size())
    {
        const unsigned lead = at(i);
        size_t length = 0;
        if (lead >= 0x01 && lead < 0x80)
            length = 1;
        else if (lead >= 0xc2 && lead <= 0xdf && isTail(i + 1))
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef && isTail(i + 1) && isTail(i + 2))
        {
            const unsigned c = ((lead & 0x0fu) << 12) | ((at(i + 1) & 0x3fu) << 6) | (at(i + 2) & 0x3fu);
            length = c >= 0x800 && (c < 0xd800 || c > 0xdfff) ? 3 : 0;
        }
        else if (lead >= 0xf0 && lead <= 0xf4 && isTail(i + 1) && isTail(i + 2) && isTail(i + 3))
        {
            const unsigned c = ((lead & 0x07u) << 18) | ((at(i + 1) & 0x3fu) << 12) | ((at(i + 2) & 0x3fu) << 6)
                               | (at(i + 3) & 0x3fu);
            length = c >= 0x10000 && c <= 0x10ffff ? 4 : 0;
        }

        if (length == 0)
        {
            shown += "\xef\xbf\xbd";
            ++i;
        }
        else
        {
            shown.append(bytes.substr(i, length));
            i += length;
        }
    }
    return juce::String::fromUTF8(shown.data(), static_cast<int>(shown.size()));
}

juce::File presetSaveStartFile(const juce::String& userDir, const juce::String& presetName)
{
    return juce::File(isSafePresetName(presetName) ? userDir + kPathDelimiter + presetName : userDir);
}
