// Preset menu benchmark. Fills a private preset root with N user presets and
// times what a user waits for with that many: opening the window, "Rescan
// Presets" and a save, each of which builds the menu and selects the current
// preset. The current preset is the last user preset, the far end of the menu.
// Run: build/bench/preset_menu_bench (no display needed).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

#include <unistd.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "../tests/editor/EditorTestAccess.h"
#include "Editor.h"
#include "Params.h"
#include "Processor.h"

namespace
{
const juce::String kPresetText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QuillmereIdentifier2>\r\n"
                                 "  <PARAM id=\"dk\" value=\"50.0\"/>\r\n</QuillmereIdentifier2>\r\n";

juce::String presetName(int i) { return "Preset " + juce::String(i).paddedLeft('0', 6); }

std::map<int, juce::File>& homes()
{
    static std::map<int, juce::File> made;
    return made;
}

// A HOME of its own per preset count, filled once and kept for the run.
juce::File homeWithPresets(int count)
{
    if (auto found = homes().find(count); found != homes().end())
        return found->second;
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("quillmere-menu-bench-" + juce::String(getpid()) + "-" + juce::String(count));
    const auto user = home.getChildFile(".config/Quillmere/User");
    user.createDirectory();
    for (int i = 0; i < count; ++i)
        user.getChildFile(presetName(i) + PRESET_EXT).replaceWithText(kPresetText);
    homes()[count] = home;
    return home;
}

void useHome(int count) { setenv("HOME", homeWithPresets(count).getFullPathName().toRawUTF8(), 1); }

std::unique_ptr<KivProcessor> processorOnLastPreset(int count)
{
    auto processor = std::make_unique<KivProcessor>();
    processor->presetName = presetName(count - 1);
    processor->presetSubDir = PRESET_DIR_USER;
    processor->presetChanged = PresetFlag::unchanged;
    return processor;
}

void OpenWindow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    useHome(count);
    auto processor = processorOnLastPreset(count);
    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
        benchmark::DoNotOptimize(editor.get());
    }
}

void Rescan(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    useHome(count);
    auto processor = processorOnLastPreset(count);
    std::unique_ptr<GenericEditor> editor(dynamic_cast<GenericEditor*>(processor->createEditor()));
    for (auto _ : state)
    {
        inside(*editor).presetComboFill(inside(*editor).presetCombo);
        inside(*editor).presetSelectByNameAndSubDir(inside(*editor).presetCombo);
    }
}

void Save(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    useHome(count);
    auto processor = processorOnLastPreset(count);
    std::unique_ptr<GenericEditor> editor(dynamic_cast<GenericEditor*>(processor->createEditor()));
    const auto target =
        homeWithPresets(count).getChildFile(".config/Quillmere/User").getChildFile(presetName(count - 1));
    for (auto _ : state)
        inside(*editor).presetsSaveToChosenFile(target, inside(*editor).presetCombo);
}

BENCHMARK(OpenWindow)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Rescan)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Save)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
} // namespace

int main(int argc, char** argv)
{
    const auto oldHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
    benchmark::Initialize(&argc, argv);
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    setenv("HOME", oldHome.toRawUTF8(), 1);
    for (const auto& [count, home] : homes())
        home.deleteRecursively();
    return 0;
}
