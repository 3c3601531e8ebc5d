// The preset row: the selector's menu of preset folders, selecting the current
// preset, loading a chosen one and stepping through them.
#include "Editor.h"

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

// The id base of the folder an item id belongs to: 100 for the user presets,
// k * 1000000 for the k-th other folder, 0 for the two actions.
int folderBaseOf(int id)
{
    const int base = (id / kFolderIdStep) * kFolderIdStep;
    if (base == 0)
        return id >= kUserIdBase ? kUserIdBase : 0;
    return base;
}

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
} // namespace

void GenericEditor::presetComboFill(juce::ComboBox& combo)
{
    const juce::String rootDir = processorRef.manager.disk.rootDir;
    auto& folders = processorRef.manager.dirToSubMenus;
    auto& menu = *combo.getRootMenu();

    menu.clear();
    combo.addSectionHeading("Actions:");
    combo.addItem("Save As...", kSaveAsId);
    combo.addItem("Rescan Presets", kRescanId);
    menu.addSeparator();
    combo.addSectionHeading("Predefined presets");

    juce::StringArray dirNames;
    for (const auto& dir : juce::File(rootDir).findChildFiles(juce::File::findDirectories, false, "*"))
        dirNames.add(dir.getFileName());
    dirNames.sort(true);

    folders.clear();
    folders.push_back({ kUserIdBase, PRESET_DIR_USER, {}, {} });
    int k = 1;
    for (const auto& name : dirNames)
        if (name != PRESET_DIR_USER && k <= kMaxFolders)
            folders.push_back({ kFolderIdStep * k++, name, {}, {} });

    juce::StringArray userPresets;
    for (auto& folder : folders)
    {
        const juce::File dir(rootDir + kPathDelimiter + folder.dirName);
        for (const auto& file : dir.findChildFiles(juce::File::findFiles, false, "*" + PRESET_EXT))
            folder.presetNames.add(file.getFileNameWithoutExtension());
        folder.presetNames.sort(true);

        if (folder.dirName.equalsIgnoreCase(PRESET_DIR_USER))
        {
            userPresets = folder.presetNames;
            continue;
        }
        folder.subMenu.clear();
        for (int i = 0; i < folder.presetNames.size(); ++i)
            folder.subMenu.addItem(folder.idBase + i, folder.presetNames[i], true, false);
        menu.addSubMenu(folder.dirName, folder.subMenu, true);
    }

    menu.addSeparator();
    combo.addSectionHeading("User presets:");
    combo.addItemList(userPresets, kUserIdBase);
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

    int found = 0;
    for (int i = 0; i < combo.getNumItems(); ++i)
    {
        if (combo.getItemText(i) != processorRef.presetName)
            continue;
        const int id = combo.getItemId(i);
        if (found == 0)
            found = id;
        if (folderBaseOf(id) == currentBase)
        {
            found = id;
            break;
        }
    }

    if (found == 0)
    {
        processorRef.presetChanged = 1;
        processorRef.presetChangedShown = 0;
        combo.setSelectedId(-1, juce::dontSendNotification);
        return;
    }

    switch (processorRef.presetChanged)
    {
    case 1:
        processorRef.presetChangedShown = 0;
        combo.setSelectedId(found, juce::dontSendNotification);
        break;
    case 2:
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

    const juce::String name = presetCombo.getItemText(presetCombo.indexOfItemId(id));
    const juce::String folder = folderOfId(id, processorRef.manager.dirToSubMenus);
    processorRef.presetSubDir = folder;
    processorRef.presetName = name;

    auto result = PresetLoad::noText;
    if (isSafePresetName(name) && isSafePresetName(folder))
    {
        const juce::File file(processorRef.manager.disk.rootDir + kPathDelimiter + folder + kPathDelimiter + name
                              + PRESET_EXT);
        result = loadPresetFile(file, valueTreeState, processorRef.manager.smoothers[ManagerCore::kMix].getTarget());
    }

    if (result == PresetLoad::noText)
    {
        presetCombo.setTextWhenNothingSelected(name);
        presetCombo.setSelectedId(0, juce::dontSendNotification);
        return;
    }

    // The replacement's parameter notifications marked the preset changed; a
    // text that was no preset left the settings as they were, so they stay so.
    processorRef.presetChanged = result == PresetLoad::applied ? 0 : 1;
    presetCombo.setSelectedId(id, juce::dontSendNotification);
    repaint(0, 0, skin::designWidth, skin::designHeight);
}

void GenericEditor::presetNextClicked()
{
    int candidate = presetCombo.getSelectedItemIndex();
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
    int candidate = presetCombo.getSelectedItemIndex();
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
