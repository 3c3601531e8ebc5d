// The preset row: the selector's menu of preset folders, selecting the current
// preset, loading a chosen one and stepping through them.
#include "Editor.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include "Params.h"
#include "PresetFile.h"
#include "SkinGeometry.h"

namespace
{
constexpr int kSaveAsId = 1;
constexpr int kRescanId = 2;
constexpr int kUserIdBase = 100;
constexpr int kFolderIdStep = 1000000;
// The last k whose id base k * 1000000 still fits an int; later folders are not listed.
constexpr int kMaxFolders = 2147;

// The folder name of an item id; empty when no folder has its id base.
juce::String folderOfId(int id, const std::vector<DirToSubMenuStruct>& folders)
{
    const int base = (id / kFolderIdStep) * kFolderIdStep;
    if (id >= kUserIdBase && base == 0)
        return PRESET_DIR_USER;
    for (const auto& folder : folders)
        if (folder.idBase == base)
            return folder.dirName;
    return {};
}

// A preset entry, never one of the two actions (getItemId gives 0 past the end).
bool isPresetId(int id) { return id > kRescanId; }

// One entry of a folder listing: the name as the menu shows it and the entry
// itself, whose path keeps the name's bytes as they are on disk.
struct ListedEntry
{
    juce::String name;
    juce::File file;
};

// The entries of a folder whose names match the pattern (letter case ignored),
// hidden ones included, names of dots only left out; folders or everything
// else, links followed to tell them apart. This is what the framework's own
// non-recursive search finds, read with the system's directory calls instead:
// the framework copies a name holding some invalid UTF-8 bytes (a lone 0x80,
// an overlong form) past the end of its buffer. A file's name is shown
// without its extension, a folder's whole.
std::vector<ListedEntry> listFolder(const juce::File& folder, bool wantFolders, const juce::String& pattern)
{
    std::vector<ListedEntry> found;
    const std::string path = folder.getFullPathName().toRawUTF8();
    DIR* dir = path.empty() ? nullptr : ::opendir(path.c_str());
    if (dir == nullptr)
        return found;

    const std::string prefix = path.back() == '/' ? path : path + '/';
    const char* const wildcard = pattern.toRawUTF8();
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string_view name(entry->d_name);
        if (name.find_first_not_of('.') == std::string_view::npos
            || ::fnmatch(wildcard, entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        const std::string full = prefix + entry->d_name;
        struct stat info;
        const bool isFolder = ::stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if (isFolder != wantFolders)
            continue;
        const auto shown = wantFolders ? name : name.substr(0, name.rfind('.'));
        // A byte-for-byte copy of the path: the framework's other ways in decode it.
        const juce::String fullPath(juce::CharPointer_UTF8(full.data()),
                                    juce::CharPointer_UTF8(full.data() + full.size()));
        found.push_back({ displayNameOfFileName(shown), juce::File::createFileWithoutCheckingPath(fullPath) });
    }
    ::closedir(dir);

    // The order of the framework's string sort, ignoring case.
    std::sort(found.begin(), found.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.name.compareIgnoreCase(b.name) < 0; });
    return found;
}
} // namespace

void PresetMenuIndex::clear()
{
    items.clear();
    firstIdOfName.clear();
    firstIdInFolder.clear();
}

void PresetMenuIndex::add(int id, int folderBase, const juce::String& name, const juce::File& file)
{
    items.emplace(id, Item { name, file });
    firstIdOfName.emplace(name, id);
    firstIdInFolder[folderBase].emplace(name, id);
}

const PresetMenuIndex::Item* PresetMenuIndex::find(int id) const
{
    const auto found = items.find(id);
    return found != items.end() ? &found->second : nullptr;
}

int PresetMenuIndex::idOf(const juce::String& name, int currentBase) const
{
    if (const auto folder = firstIdInFolder.find(currentBase); folder != firstIdInFolder.end())
        if (const auto found = folder->second.find(name); found != folder->second.end())
            return found->second;
    const auto found = firstIdOfName.find(name);
    return found != firstIdOfName.end() ? found->second : 0;
}

void GenericEditor::presetComboFill(juce::ComboBox& combo)
{
    const juce::String rootDir = processorRef.manager.disk.rootDir;
    auto& folders = processorRef.manager.dirToSubMenus;
    auto& menu = *combo.getRootMenu();

    menu.clear();
    presetIndex.clear();
    combo.addSectionHeading("Actions:");
    combo.addItem("Save As...", kSaveAsId);
    combo.addItem("Rescan Presets", kRescanId);
    presetIndex.add(kSaveAsId, 0, "Save As...", {});
    presetIndex.add(kRescanId, 0, "Rescan Presets", {});
    menu.addSeparator();
    combo.addSectionHeading("Predefined presets");

    // The folders in table order, each with the place it is read from.
    folders.clear();
    folders.push_back({ kUserIdBase, PRESET_DIR_USER, {}, {} });
    std::vector<juce::File> folderFiles { juce::File(rootDir + kPathDelimiter + PRESET_DIR_USER) };
    int k = 1;
    for (auto& dir : listFolder(juce::File(rootDir), true, "*"))
        if (dir.name != PRESET_DIR_USER && k <= kMaxFolders)
        {
            folders.push_back({ kFolderIdStep * k++, dir.name, {}, {} });
            folderFiles.push_back(dir.file);
        }

    std::vector<ListedEntry> userPresets;
    for (size_t f = 0; f < folders.size(); ++f)
    {
        auto& folder = folders[f];
        auto presets = listFolder(folderFiles[f], false, "*" + PRESET_EXT);
        for (const auto& preset : presets)
            folder.presetNames.add(preset.name);

        if (folder.dirName.equalsIgnoreCase(PRESET_DIR_USER))
        {
            userPresets = std::move(presets);
            continue;
        }
        folder.subMenu.clear();
        int id = folder.idBase;
        for (const auto& preset : presets)
        {
            folder.subMenu.addItem(id, preset.name, true, false);
            presetIndex.add(id++, folder.idBase, preset.name, preset.file);
        }
        menu.addSubMenu(folder.dirName, folder.subMenu, true);
    }

    menu.addSeparator();
    combo.addSectionHeading("User presets:");
    juce::StringArray userNames;
    int id = kUserIdBase;
    for (const auto& preset : userPresets)
    {
        userNames.add(preset.name);
        presetIndex.add(id++, kUserIdBase, preset.name, preset.file);
    }
    combo.addItemList(userNames, kUserIdBase);
    menu.addSeparator();
}

void GenericEditor::presetSelectByNameAndSubDir(juce::ComboBox& combo)
{
    // The current folder's item wins when the same name stands in several
    // folders; otherwise the first item of that name in menu order.
    int currentBase = -1;
    for (const auto& folder : processorRef.manager.dirToSubMenus)
        if (folder.dirName == processorRef.presetSubDir)
        {
            currentBase = folder.idBase;
            break;
        }

    const int found = presetIndex.idOf(processorRef.presetName, currentBase);
    unloadedPresetId = 0;

    if (found == 0)
    {
        processorRef.presetMissingFromMenu();
        combo.setSelectedId(-1, juce::dontSendNotification);
        return;
    }

    switch (processorRef.presetChanged)
    {
    case PresetFlag::changed:
        processorRef.showPresetChangeAgain();
        combo.setSelectedId(found, juce::dontSendNotification);
        break;
    case PresetFlag::restoredWithoutFlag:
        // A state restored without its flag: the name shows, nothing is selected.
        combo.setTextWhenNothingSelected(processorRef.presetName);
        combo.setTextWhenNoChoicesAvailable(processorRef.presetName);
        combo.setSelectedId(0, juce::dontSendNotification);
        break;
    default:
        combo.setSelectedId(found, juce::dontSendNotification);
        break;
    }
}

void GenericEditor::presetComboChanged()
{
    const int id = presetCombo.getSelectedId();
    if (id == kRescanId)
    {
        presetComboFill(presetCombo);
        presetSelectByNameAndSubDir(presetCombo);
        return;
    }
    if (id == kSaveAsId)
    {
        presetsSaveAs(presetCombo);
        return;
    }

    const auto* item = presetIndex.find(id);
    const juce::String name = item != nullptr ? item->name : juce::String();
    const juce::String folder = folderOfId(id, processorRef.manager.dirToSubMenus);
    processorRef.presetSubDir = folder;
    processorRef.presetName = name;

    // A listed preset is read from the file the listing found: its name on disk
    // may hold bytes that the name shown cannot give back. An id without an
    // item (0, after stepping through a menu without presets) reads the bare
    // extension in its folder.
    juce::File file;
    if (item != nullptr)
        file = item->file;
    else if (isSafePresetName(folder))
        file = juce::File(processorRef.manager.disk.rootDir + kPathDelimiter + folder + kPathDelimiter + PRESET_EXT);
    const auto result = loadPresetFile(file, valueTreeState,
                                       processorRef.manager.smoothers[ManagerCore::kMix].getTarget());

    unloadedPresetId = result == PresetLoad::noText ? id : 0;
    if (result == PresetLoad::noText)
    {
        presetCombo.setTextWhenNothingSelected(name);
        presetCombo.setSelectedId(0, juce::dontSendNotification);
        return;
    }

    // The replacement's parameter notifications marked the preset changed; a
    // text that was no preset left the settings as they were, so they stay so.
    if (result == PresetLoad::applied)
        processorRef.presetLoaded();
    else
        processorRef.markPresetChanged();
    presetCombo.setSelectedId(id, juce::dontSendNotification);
    repaint(0, 0, skin::designWidth, skin::designHeight);
}

int GenericEditor::presetStepOrigin() const
{
    const int selected = presetCombo.getSelectedItemIndex();
    return selected < 0 && unloadedPresetId != 0 ? presetCombo.indexOfItemId(unloadedPresetId) : selected;
}

void GenericEditor::presetNextClicked()
{
    int candidate = presetStepOrigin();
    for (int tries = 0; tries < 4; ++tries)
    {
        ++candidate;
        if (candidate >= presetCombo.getNumItems())
            candidate = 2;
        if (const int id = presetCombo.getItemId(candidate); isPresetId(id))
        {
            presetCombo.setSelectedId(id, juce::sendNotificationAsync);
            return;
        }
    }
    presetCombo.setSelectedId(0, juce::sendNotificationAsync);
}

void GenericEditor::presetPrevClicked()
{
    int candidate = presetStepOrigin();
    for (int tries = 0; tries < 4; ++tries)
    {
        candidate = candidate <= 0 ? presetCombo.getNumItems() - 1 : candidate - 1;
        if (const int id = presetCombo.getItemId(candidate); isPresetId(id))
        {
            presetCombo.setSelectedId(id, juce::sendNotificationAsync);
            return;
        }
    }
    presetCombo.setSelectedId(0, juce::sendNotificationAsync);
}
