#pragma once
// The names every part of the program shares: parameter ids and screen names,
// the algorithm names, the saved state's child and property names, the arrow
// positions of the editor, and the program-wide string constants. The ids and
// child names are file-format vocabulary: saved states and presets use them.

#include <juce_core/juce_core.h>

namespace params
{
inline const juce::String boolBypassTreeName { "bp" };
inline const juce::String boolBypassScreenName { "BYPASS" };
inline const juce::String potDkTreeName { "dk" };
inline const juce::String potDkScreenName { "DECAY" };
inline const juce::String potVolTreeName { "vol" };
inline const juce::String potVolScreenName { "LEVEL" };
inline const juce::String potMixTreeName { "mix" };
inline const juce::String potMixScreenName { "X-MIX" };
inline const juce::String potLpfTreeName { "lpf" };
inline const juce::String potLpfScreenName { "LPF" };
inline const juce::String potHpfTreeName { "hpf" };
inline const juce::String potHpfScreenName { "HPF" };
inline const juce::String potSrrTreeName { "srr" };
inline const juce::String potSrrScreenName { "WARP" };
inline const juce::String potBlendXTreeName { "blendx" };
inline const juce::String potBlendXScreenName { "X" };
inline const juce::String potBlendYTreeName { "blendy" };
inline const juce::String potBlendYScreenName { "Y" };
inline const juce::String boolMixLockTreeName { "mixlock" };
inline const juce::String boolMixLockScreenName { "MIX LOCK" };

// Ids of the four algorithm choices, index = corner A..D.
inline const juce::StringArray algoTreeNames { "algoa", "algob", "algoc", "algod" };

// Index = algorithm index = choice value = selector item order.
inline const juce::StringArray algoScreenNames { "CELL", "ROD", "CAN", "MOLVANEX", "SKYNET1", "SKYNET2",
                                                 "SHIMUP1", "SHIMUP2", "SHIMDOWN", "CLEAN CRUSH",
                                                 "WHITE NOISE", "SILENCE" };

inline const juce::String childNamePreset { "preset" };
inline const juce::String childPropertyName { "name" };
inline const juce::String childPropertySubDir { "subdir" };
inline const juce::String childPropertyChanged { "changed" };
// The editor size lives on the same "preset" element; stored states rely on it.
inline const juce::String childNameEditor { "preset" };
inline const juce::String childPropertySizeX { "sizeX" };
inline const juce::String childPropertySizeY { "sizeY" };
inline const juce::String childNameMonoIn { "monoIn" };
inline const juce::String childPropertyMonoInState { "monoInState" };

// Arrow buttons of the algorithm selectors, design units, index = corner A..D.
inline constexpr int btnAlgoPrevPositionX[4] { 25, 539, 539, 25 };
inline constexpr int btnAlgoNextPositionX[4] { 43, 557, 557, 43 };
inline constexpr int btnAlgoNextPositionY[4] { 314, 314, 522, 522 };
} // namespace params

// Program-wide constants: a copy per file, the same value everywhere. The
// version comes from the build (the project's VERSION in CMakeLists.txt).
static const juce::String DAW_PLUGIN_NAME { "Quillmere " QUILLMERE_VERSION_MAJOR_MINOR };
static const juce::String VERSION_STRING { "v" QUILLMERE_VERSION };
static const char* const JUCE_IDENT = "QuillmereIdentifier2";
static const juce::String PRESET_EXT { ".QuillmerePreset" };
static const juce::String PRESET_DEFAULT_NAME { "Default" };
static const juce::String PRESET_DIR_USER { "User" };
static const juce::String PRESET_DIR_FACTORY { "Factory" };
static const juce::String kPathDelimiter { "/" };
