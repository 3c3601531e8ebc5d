#pragma once
// The standalone program's settings file, checked before the framework's shell
// opens it. The shell's reader recurses once per nesting level (a deep file
// crashes every start), waits for ever on a pipe, and takes a file it cannot
// read for an empty one, saving its defaults over it at close. A file that
// fails the check is moved aside, kept under a name that says why and when,
// and the shell starts as on a first start.

#include <cstddef>

#include <juce_core/juce_core.h>

enum class SettingsFault
{
    none,       // usable, missing (the first start) or a folder (never read or written)
    notAFile,   // a pipe, a device or a socket
    unreadable, // its owner may not read it, or reading failed
    tooLarge,   // over kSettingsFileSizeLimit
    unparsable, // text or a value the XML parser must not be given
};

// A settings file larger than this is not read: the program writes a few kilobytes.
constexpr size_t kSettingsFileSizeLimit = 16 << 20;

// Why the file cannot serve as the shell's settings, changing nothing. Its
// text must be one the XML parser may be given (isParsableText), and so must
// each value that looks like XML, as the shell parses those again when it
// reads the audio setup and when it saves.
SettingsFault checkSettingsFile(const juce::File& file);

// The word the name of a file moved aside gives for the fault.
juce::String settingsFaultWord(SettingsFault fault);

struct SettingsGuard
{
    // Checks the file and moves one that fails next to itself, as
    // "<name>.<fault word>-<YYYY-MM-DD-HHMMSS>" in local time, with "-2",
    // "-3"... added while that name is taken: nothing is ever replaced.
    explicit SettingsGuard(const juce::File& settingsFile, juce::Time now = juce::Time::getCurrentTime());

    // False when an unusable file could not be moved: the shell must then
    // neither read the file nor save over it.
    bool shellMayOpenFile() const { return fault == SettingsFault::none || keptAs != juce::File(); }

    // What the user is told, in one message; empty when nothing was wrong.
    juce::String message() const;

    juce::File file;
    SettingsFault fault = SettingsFault::none;
    juce::File keptAs; // where an unusable file went; unset when it stayed in place
};

// The most names tried for a file moved aside before giving up.
constexpr int kSettingsAsideAttempts = 100;
