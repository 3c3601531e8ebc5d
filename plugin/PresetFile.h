#pragma once
// The preset file on its own, without a window: the text the writer makes from
// the parameter tree, the safe write of that text, the mix-lock patch of a
// text read back, and the load of a preset file into the parameter store.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <juce_audio_processors/juce_audio_processors.h>

// A preset file's text for the parameter tree: the framework's XML text of the
// tree (CR LF line ends, two-space indent, attributes wrapped after 60 bytes)
// without the lines that start a `preset`, `editor` or `settings` element or
// the mix-lock PARAM element. Empty when the tree is invalid.
std::string presetTextFor(const juce::ValueTree& state);

// Every line that holds `needle` and ends in CR LF is replaced, line end
// included, by `replacement`. A line is a run of characters without CR or LF;
// a line ended by a lone CR or LF is kept. Linear in the text, so a line of
// any length is safe (the regular expression ".*needle.*\r\n" gives the same
// result but recurses once per character).
std::string replaceLinesHolding(const std::string& text, const std::string& needle, const std::string& replacement);

// Writes the bytes into a hidden sibling of the target and renames it over the
// target, so the target is either the old file or the complete new one, with
// the old file's mode. A target that is a link is followed: the file it leads
// to is replaced and the link stays. False when anything fails, or when the
// target is a folder or anything else but a regular file; what was there is
// then untouched, no sibling is left, and whyNot (when given) says why in
// words for the user.
bool writeFileReplacing(const juce::File& target, const std::string& bytes, juce::String* whyNot = nullptr);

// A read preset text patched so that loading it leaves the mix lock as it is:
// a mix-lock PARAM line with the current lock state goes before every closing
// root tag, and while the lock is on every CR LF line holding the mix PARAM
// becomes one carrying the engine's mix target (0 to 1) as a percentage.
std::string patchPresetTextForMixLock(const std::string& text, bool lockOn, float mixTarget);

// Replaces the store's state by the text when the text is well-formed UTF-8
// XML whose root tag is the state's type (letter case ignored). A PARAM value
// that is no finite number counts as missing; a parameter the text does not
// name keeps its value. True when the state was replaced.
bool applyPresetText(const std::string& text, juce::AudioProcessorValueTreeState& store);

enum class PresetLoad
{
    noText,     // missing, a folder, unreadable or empty: nothing changed
    notApplied, // text that is not a preset: the parameters kept their values
    applied,    // the parameters now hold the preset's values
};

// The whole content of a regular file of at most `limit` bytes; nothing for
// anything else. A pipe or a device named like a preset is never read (a pipe
// blocks, a device may never end); a link to a regular file is read.
std::optional<std::string> readRegularFile(const juce::File& file, size_t limit);

// A preset file larger than this is not read: a real one is under a kilobyte.
constexpr size_t kPresetFileSizeLimit = 1 << 20;

// Reads a preset file, patches it for the store's mix lock (with the engine's
// mix target, 0 to 1) and applies it. Only a regular file, or a link to one,
// of at most the size limit is read; anything else gives no text.
PresetLoad loadPresetFile(const juce::File& file, juce::AudioProcessorValueTreeState& store, float mixTarget);

// Where the save dialog opens: the user folder with the current preset's name
// as the file, or the bare user folder when that name could lead elsewhere.
juce::File presetSaveStartFile(const juce::String& userDir, const juce::String& presetName);

// True for a preset name that stays inside the folder it is joined to: no
// path separator, not "." or "..". Every other character a file name may hold
// passes, backslashes and control characters included. Empty passes.
bool isSafePresetName(const juce::String& name);

// Why a preset cannot be saved under `name` in `folder`, in words for the
// user; empty when it can. Refused: an empty name, one that leaves the folder
// ("/", ".", ".."), one starting with "~" (the framework's save dialog reads
// that as a home folder, so it never reaches the folder it was typed in), and
// one whose file name is longer than the folder's file system allows.
juce::String presetNameRefusal(const juce::String& name, const juce::File& folder);

// The text a file name's bytes show as in the preset menu: valid UTF-8 as it
// is, every byte that is not part of valid UTF-8 as U+FFFD. Names that are
// valid UTF-8 (all that the program writes) are unchanged.
juce::String displayNameOfFileName(std::string_view bytes);
