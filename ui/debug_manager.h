// The testers' panel: jump to a level, step a level back or forward, grant diamonds, unlock every
// skin, swap the board for the icon board and wipe the store. Reached through the settings button
// while the scene's debug switch is on.
#pragma once

#include <string_view>

#include "core/mono_singleton.h"
#include "engine/object/game_object.h"
#include "engine/ui/selectable.h"

class DebugManager : public MonoSingleton<DebugManager> {
    ENGINE_COMPONENT(DebugManager)
  public:
    bool m_isOpenDebug = false;
    engine::Ref<engine::GameObject> m_debugPanel;
    engine::Ref<engine::InputField> m_levelInput;
    engine::Ref<engine::InputField> m_addDiamondTxt;
    engine::Ref<engine::Toggle> m_iconToggle;

    bool IsDebug() const { return m_isOpenDebug; }
    void ShowDebugPanel(bool isShow);
    void OnBtnClose();
    void OnBtnChangeLevel();
    void OnBtnPrevLevel();
    void OnBtnNextLevel();
    void OnAddDiamond();
    void OnBtnUnlockSkin();
    void OnSwitchIconChange();
    void OnBtnClearData();
    void ClearLocalData();

    void Fields(engine::FieldVisitor& f) override;
    bool Invoke(std::string_view method) override;

  protected:
    void Awake() override;

  private:
    static void StoreLevelAndRestart(int level);
};
