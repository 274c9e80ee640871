/*
 * Carries out the buttons of a test panel on the stored progress and the running game. Invoke
 * turns a handler name into a method call, and the level jump and both level steps meet in
 * StoreLevelAndRestart. Typed text is parsed before it reaches the store or the wallet, so a bad
 * entry leaves both as they were. The fields are only scene handles and a flag; levels, diamonds
 * and skins are read and changed through their managers.
 */
#include "ui/debug_manager.h"

#include <string>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "progress/data_manager.h"
#include "progress/diamond_manager.h"
#include "skins/skin_manager.h"
#include "ui/whole_number.h"

void DebugManager::Fields(engine::FieldVisitor& f) {
    f.Field("m_isOpenDebug", m_isOpenDebug);
    f.Field("m_debugPanel", m_debugPanel);
    f.Field("m_levelInput", m_levelInput);
    f.Field("m_addDiamondTxt", m_addDiamondTxt);
    f.Field("m_iconToggle", m_iconToggle);
}

// Looks the name up in a table of member function pointers that is built once, on the first call.
// The match is exact and case-sensitive, so a handler renamed here must be renamed wherever its
// name is passed in. An unknown name runs nothing and returns false.
bool DebugManager::Invoke(std::string_view method) {
    static const std::pair<std::string_view, void (DebugManager::*)()> kHandlers[] = {
        {"OnBtnClose", &DebugManager::OnBtnClose},
        {"OnBtnChangeLevel", &DebugManager::OnBtnChangeLevel},
        {"OnBtnPrevLevel", &DebugManager::OnBtnPrevLevel},
        {"OnBtnNextLevel", &DebugManager::OnBtnNextLevel},
        {"OnAddDiamond", &DebugManager::OnAddDiamond},
        {"OnBtnUnlockSkin", &DebugManager::OnBtnUnlockSkin},
        {"OnSwitchIconChange", &DebugManager::OnSwitchIconChange},
        {"OnBtnClearData", &DebugManager::OnBtnClearData},
    };
    for (const auto& [name, handler] : kHandlers) {
        if (name == method) {
            (this->*handler)();
            return true;
        }
    }
    return false;
}

void DebugManager::Awake() {
    ShowDebugPanel(false);
}

void DebugManager::ShowDebugPanel(bool isShow) {
    // A missing panel is an error only when showing: Awake hides the panel at start, and a scene
    // without one should not log for that.
    engine::GameObject* panel = m_debugPanel.get();
    if (!panel) {
        if (isShow)
            engine::log::Error("DebugManager: no debug panel in the scene to show");
        return;
    }
    panel->SetActive(isShow);
    if (!isShow)
        return;
    // Refilled on each showing, so the field starts from the stored level and not from text typed
    // earlier.
    if (engine::InputField* input = m_levelInput.get())
        input->SetText(std::to_string(DataManager::Level()));
    else
        engine::log::Error("DebugManager: the debug panel has no level input");
}

void DebugManager::OnBtnClose() {
    ShowDebugPanel(false);
}

void DebugManager::StoreLevelAndRestart(int level) {
    // Stored before the restart, so the new level is already in place when Restart runs. Without a
    // GameManager the level is still stored.
    DataManager::Level(level);
    if (GameManager* game = GameManager::Instance())
        game->Restart();
}

void DebugManager::OnBtnChangeLevel() {
    engine::InputField* input = m_levelInput.get();
    if (!input) {
        engine::log::Error("DebugManager: the debug panel has no level input");
        return;
    }
    const std::string& text = input->text();
    if (text.empty())
        return;
    std::optional<int> level = ParseWholeNumber(text);
    if (!level) {
        engine::log::Warning("DebugManager: level \"" + engine::Excerpt(text) +
                             "\" is not a whole number of 32 bits; nothing changes");
        return;
    }
    // Zero and negative entries become level 1: "-5" stores 1, "12" stores 12.
    StoreLevelAndRestart(*level <= 1 ? 1 : *level);
}

void DebugManager::OnBtnPrevLevel() {
    const int level = DataManager::Level();
    // At level 1 the step back stays on 1 but still restarts the game; from 5 it goes to 4.
    StoreLevelAndRestart(level <= 1 ? 1 : level - 1);
}

void DebugManager::OnBtnNextLevel() {
    // The stored level stays below INT_MAX, so one more fits; the store keeps it within bounds.
    StoreLevelAndRestart(DataManager::Level() + 1);
}

void DebugManager::OnAddDiamond() {
    engine::InputField* input = m_addDiamondTxt.get();
    if (!input) {
        engine::log::Error("DebugManager: the debug panel has no diamond input");
        return;
    }
    const std::string text = input->text();
    // Logged ahead of the empty check, so a press with an empty field leaves a trace too.
    engine::log::Info("OnAddDiamond : " + engine::Excerpt(text));
    if (text.empty())
        return;
    std::optional<int> amount = ParseWholeNumber(text);
    if (!amount) {
        engine::log::Warning("DebugManager: diamonds \"" + engine::Excerpt(text) +
                             "\" is not a whole number of 32 bits; nothing changes");
        return;
    }
    if (DiamondManager* wallet = DiamondManager::Instance())
        wallet->AddDiamond(*amount, false, true);
}

void DebugManager::OnBtnUnlockSkin() {
    SkinManager* skins = SkinManager::Instance();
    if (!skins)
        return;
    // Copied: unlocking must not depend on the list staying as it is while the store is written.
    const auto list = skins->GetSkinList();
    // Lives until the function returns, so all the unlocks below fall within this one transaction.
    engine::PreferenceStore::Transaction together(engine().prefs());
    for (const auto& skin : list)
        if (skin)
            skins->UnlockSkin(skin->name);
}

void DebugManager::OnSwitchIconChange() {
    engine::Toggle* toggle = m_iconToggle.get();
    if (!toggle) {
        engine::log::Error("DebugManager: the debug panel has no icon switch");
        return;
    }
    LevelManager* levels = LevelManager::Instance();
    if (!levels)
        return;
    // On puts up the icon board; off builds the board of the stored level again.
    if (toggle->isOn())
        levels->CreateIconLevel();
    else
        levels->CreateLevel(DataManager::Level());
}

void DebugManager::OnBtnClearData() {
    ClearLocalData();
}

void DebugManager::ClearLocalData() {
    // The running game keeps what it holds in memory; only the store forgets.
    if (!engine().prefs().DeleteAll())
        engine::log::Error("DebugManager: the preference store could not delete every key");
}
