// The skin catalogue from the Skin sheet, sorted by rarity, with the owned and not-owned names of
// each rarity, and the choice of the skin in use.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/mono_singleton.h"
#include "skins/skin_bean.h"

// One row of the Skin sheet.
struct Skin {
    int ID = 0;
    std::string Name;
    int Type = 0;
};

class SkinManager : public MonoSingleton<SkinManager> {
    ENGINE_COMPONENT(SkinManager)
  public:
    static constexpr std::array<SkinType, 3> skinTypes{SkinType::Common, SkinType::Rare,
                                                       SkinType::Legendary};
    static constexpr std::array<int, 3> skinUnlockPrice{150, 300, 500};

    void LoadExcel();
    void InitSkinData();

    const std::vector<std::shared_ptr<const SkinBean>>& GetSkinList() const { return m_skinList; }
    // nullptr for a type that has no shop page.
    const std::vector<std::shared_ptr<const SkinBean>>* GetSkinListByType(
        SkinType upgradeType) const;
    std::shared_ptr<const SkinBean> GetSkinData(const std::string& skinName) const;
    void ChangeSkin(const std::string& skinName);
    void UnlockSkin(const std::string& skinName);
    static bool IsUnlockSkin(const SkinBean& skin);
    static bool IsUnlockSkin(const std::string& skinName);
    static bool IsUseSkin(const std::string& skinName);
    int GetSkinCount(SkinType skinType, UnlockStatus unlockStatus) const;
    bool IsHaveNotUnlockSkin(SkinType skinType) const;

    const std::vector<std::string>* UnlockedNames(SkinType type) const;
    const std::vector<std::string>* NotUnlockedNames(SkinType type) const;

  protected:
    void Awake() override;

  private:
    std::vector<Skin> m_skins;
    std::vector<std::shared_ptr<const SkinBean>> m_skinList;
    std::map<std::string, std::shared_ptr<const SkinBean>> m_skinDicts;
    std::map<SkinType, std::vector<std::shared_ptr<const SkinBean>>> skinListDicts;
    std::map<SkinType, std::vector<std::string>> unlockSkinDict;
    std::map<SkinType, std::vector<std::string>> notUnlockSkinDict;
    bool m_built = false;
};
