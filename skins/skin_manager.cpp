/*
 * Builds the skin catalogue from Skin.csv and keeps its lists in step with the stored choices.
 * Awake loads the accepted rows into m_skins, then InitSkinData makes one shared SkinBean per row
 * and files it in the full list, by name and by type, with its name among the owned or the
 * not-owned ones. After that UnlockSkin moves names between those two lists, and ChangeSkin stores
 * the choice and announces it. Whether a skin is owned or in use is asked of SkinDataManager, not
 * of the lists.
 */
#include "skins/skin_manager.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "core/game_events.h"
#include "engine/log/printable.h"
#include "engine/resources/file_names.h"
#include "engine/sheet/csv_sheet.h"
#include "skins/skin_data_manager.h"
#include "skins/skin_name.h"

namespace {

std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12" gives 12, while "12a", " 12", "+12" and a number too
    // large for an int give nullopt.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <class T>
void AppendOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

}  // namespace

void SkinManager::Awake() {
    // The sheet has to be read first, because InitSkinData builds from m_skins and does so only
    // once.
    LoadExcel();
    InitSkinData();
}

void SkinManager::LoadExcel() {
    m_skins.clear();
    auto sheet = engine::LoadSheet(engine().sheetsPath() / "Skin.csv");
    if (!sheet)
        return;
    auto id = sheet->Column("ID");
    auto name = sheet->Column("Name");
    auto type = sheet->Column("Type");
    if (!id || !name || !type) {
        engine::log::Error(sheet->source + ": the header needs the columns ID, Name and Type");
        return;
    }
    std::set<std::string> names;
    for (const auto& row : sheet->rows) {
        std::string where = sheet->source + ": line " + std::to_string(row.line) + ": ";
        auto rowId = WholeNumber(row.cells[*id]);
        auto rowType = WholeNumber(row.cells[*type]);
        const std::string& rowName = row.cells[*name];
        // A row the shop has no place for is left out; the others still load.
        if (!rowId) {
            engine::log::Error(where + "ID \"" + engine::Excerpt(row.cells[*id]) +
                               "\" is not a whole number; row skipped");
            continue;
        }
        // Keeps the later cast to SkinType within Common, Rare and Legendary; Blank (100) is
        // refused as well.
        if (!rowType || *rowType < 0 || *rowType > 2) {
            engine::log::Error(where + "Type \"" + engine::Excerpt(row.cells[*type]) +
                               "\" is not 0, 1 or 2; row skipped");
            continue;
        }
        // A name its files cannot have would be sold in the shop and then refused by every ring.
        if (auto why = SkinNameProblem(rowName)) {
            engine::log::Error(where + "Name \"" + engine::PathForLog(rowName) + "\" " + *why +
                               "; row skipped");
            continue;
        }
        // The name is the key of the catalogue and of the stored unlock flag, so two rows with one
        // name would share both. The first row wins. As this check comes last, a row refused above
        // does not reserve its name.
        if (!names.insert(rowName).second) {
            engine::log::Error(where + "Name \"" + engine::Excerpt(rowName) +
                               "\" is already used; row skipped");
            continue;
        }
        m_skins.push_back({*rowId, rowName, *rowType});
    }
}

void SkinManager::InitSkinData() {
    if (m_built)
        return;
    // Set even when no row was loaded; a later LoadExcel call replaces m_skins but leaves the
    // built lists as they are.
    m_built = true;
    for (SkinType type : skinTypes) {
        // Indexing creates an empty list, so a type without skins gives an empty list from the
        // getters, and not nullptr.
        skinListDicts[type];
        unlockSkinDict[type];
        notUnlockSkinDict[type];
    }
    for (const Skin& row : m_skins) {
        auto bean =
            std::make_shared<const SkinBean>(row.ID, row.Name, static_cast<SkinType>(row.Type));
        if (SkinDataManager::IsUnlockSkin(row.Name))
            AppendOnce(unlockSkinDict[bean->type], row.Name);
        else
            AppendOnce(notUnlockSkinDict[bean->type], row.Name);
        // Shared pointers compare by address and this bean is new, so it is always appended;
        // unique names are ensured by LoadExcel.
        AppendOnce(skinListDicts[bean->type], bean);
        m_skinList.push_back(bean);
        m_skinDicts[row.Name] = bean;
    }
}

const std::vector<std::shared_ptr<const SkinBean>>* SkinManager::GetSkinListByType(
    SkinType upgradeType) const {
    auto it = skinListDicts.find(upgradeType);
    return it == skinListDicts.end() ? nullptr : &it->second;
}

std::shared_ptr<const SkinBean> SkinManager::GetSkinData(const std::string& skinName) const {
    auto it = m_skinDicts.find(skinName);
    return it == m_skinDicts.end() ? nullptr : it->second;
}

void SkinManager::ChangeSkin(const std::string& skinName) {
    if (IsUseSkin(skinName))
        return;
    // Stored before the event goes out, so a listener that reads the skin in use finds the new
    // one.
    SkinDataManager::UseSkinName(skinName);
    GameEvents::SendSkinChangedEvent(skinName);
}

void SkinManager::UnlockSkin(const std::string& skinName) {
    auto skin = GetSkinData(skinName);
    // An unknown name returns before the store is touched and leaves no stray key. Unlocking an
    // owned skin again changes no list.
    if (!skin)
        return;
    SkinDataManager::SetSkinUnlcok(skinName);
    AppendOnce(unlockSkinDict[skin->type], skinName);
    auto& locked = notUnlockSkinDict[skin->type];
    locked.erase(std::remove(locked.begin(), locked.end(), skinName), locked.end());
}

bool SkinManager::IsUnlockSkin(const SkinBean& skin) {
    return IsUnlockSkin(skin.name);
}

bool SkinManager::IsUnlockSkin(const std::string& skinName) {
    return SkinDataManager::IsUnlockSkin(skinName);
}

bool SkinManager::IsUseSkin(const std::string& skinName) {
    return SkinDataManager::UseSkinName() == skinName;
}

// For All the type is ignored: with 5 Common and 3 Rare skins it gives 8 for either type, while
// the other two statuses count one type's list.
int SkinManager::GetSkinCount(SkinType skinType, UnlockStatus unlockStatus) const {
    auto sizeOf = [](const auto& dict, SkinType type) {
        auto it = dict.find(type);
        return it == dict.end() ? 0 : static_cast<int>(it->second.size());
    };
    switch (unlockStatus) {
        case UnlockStatus::All:
            return static_cast<int>(m_skinList.size());
        case UnlockStatus::Unlocked:
            return sizeOf(unlockSkinDict, skinType);
        case UnlockStatus::NotUnlock:
            return sizeOf(notUnlockSkinDict, skinType);
    }
    return 0;
}

bool SkinManager::IsHaveNotUnlockSkin(SkinType skinType) const {
    return GetSkinCount(skinType, UnlockStatus::NotUnlock) > 0;
}

const std::vector<std::string>* SkinManager::UnlockedNames(SkinType type) const {
    auto it = unlockSkinDict.find(type);
    return it == unlockSkinDict.end() ? nullptr : &it->second;
}

// Points at the live list, which UnlockSkin shortens, so an iterator into it must not be held
// across that call.
const std::vector<std::string>* SkinManager::NotUnlockedNames(SkinType type) const {
    auto it = notUnlockSkinDict.find(type);
    return it == notUnlockSkinDict.end() ? nullptr : &it->second;
}
