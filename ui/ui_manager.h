// The fixed screen overlay: which of the main, playing, result, settings and guide layers shows,
// the level label, the coin counter, the settings toggles, the overlay's buttons and the
// level-complete reward sequence.
#pragma once

#include <string>

#include "core/mono_singleton.h"
#include "engine/object/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

// Only a Ref to it is held here, so the full type is included in the .cpp.
class LevelTransition;

class UIManager : public MonoSingleton<UIManager> {
    ENGINE_COMPONENT(UIManager)
  public:
    // Seconds during which the next-level button stays hidden and cannot be pressed.
    static constexpr float RESULT_BUTTON_DELAY = 1.0f;
    static constexpr float FLY_COIN_DELAY = 0.1f;
    static constexpr float FLY_COIN_TIME = 0.5f;
    // Shorter than FLY_COIN_TIME: the counter changes 0.4 s into a 0.5 s flight, about 0.1 s
    // before the coins would land.
    static constexpr float COUNTER_DELAY = 0.4f;
    static constexpr float NEXT_LEVEL_DELAY = 0.5f;

    engine::Ref<engine::GameObject> mainUI;
    engine::Ref<engine::GameObject> playingUI;
    engine::Ref<engine::GameObject> levelPassedUI;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::GameObject> settingsUI;
    engine::Ref<engine::Image> tapticImage;
    engine::Ref<engine::Image> audioImage;
    engine::Ref<engine::Image> symbolsImage;  // the colour-blind symbols switch
    engine::Ref<engine::GameObject> guideUI;
    engine::Ref<engine::Transform> rewardCoin;
    engine::Ref<engine::Button> nextLevelBtn;
    engine::Ref<engine::GameObject> nextLevel;
    // The result screen's REPLAY, shown with the next-level button.
    engine::Ref<engine::GameObject> replayButton;
    engine::Ref<engine::Text> coinText;
    // Its canvas position is where the coins fly to.
    engine::Ref<engine::GameObject> coinImage;
    // The look only: the veil over the change of boards.
    engine::Ref<LevelTransition> levelTransition;

    void Reset();
    void StartGame();
    void LevelPassed();
    void UpdateLevelUI();
    // Does nothing without a label; the animation also needs a TweenAnimation on the label's
    // object.
    void UpdateCoin(int coin, bool showAnimation = false);
    void DiamondChanged(int diamond);
    void ShowGuideUI(bool isShow);
    // Takes no argument so that Invoke() can call it by name.
    void HideGuide() { ShowGuideUI(false); }

    void OnBtnSettings();
    void ShowSettings(bool isShow);
    void OnBtnTaptic();
    void OnBtnAudio();
    void OnBtnSymbols();
    void OnBtnCloseSettings();
    void UpdateSettingsUI();
    void OnBtnSkin();
    void OnBtnSkipLevel();
    void SkipLevelCallBack(bool isSuccess);
    void OnBtnRestart();
    void OnBtnRefresh();
    void OnBtnNextLevel();

    bool IsNextLevelAnimationPlaying() const { return m_isNextLevelAnimationPlaying; }

    void Fields(engine::FieldVisitor& f) override;
    bool Invoke(std::string_view method) override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Coroutine ShowResultIEnumerator(engine::Ref<engine::GameObject> btn);
    engine::Coroutine FlyCoinIEnumerator();
    static void SetShown(const engine::Ref<engine::GameObject>& layer, bool shown);
    static void PlayClick();

    // True from an accepted press of the next-level button until the coin sequence has run to its
    // end.
    bool m_isNextLevelAnimationPlaying = false;
};
