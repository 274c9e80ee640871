/*
 * Switches the screen between the menu, the running level and the result, and turns button presses
 * into calls on the game, audio, ads and panels. Buttons arrive by name through Invoke. Reset,
 * StartGame and LevelPassed each set all the layers, so any of them can follow any other. After a
 * passed level, one coroutine holds the result buttons back, and a second one, started by the
 * next-level button, plays the reward and changes the board. While that second one runs,
 * m_isNextLevelAnimationPlaying blocks another next-level press and a restart.
 */
#include "ui/ui_manager.h"

#include "audio/audio_clips.h"
#include "audio/audio_manager.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/ring_symbols.h"
#include "engine/render/animation.h"
#include "engine/resources/fields.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween_animation.h"
#include "progress/diamond_manager.h"
#include "sdk/facade/ads_manager.h"
#include "sdk/facade/brevano_sauce.h"
#include "skins/skin_panel.h"
#include "ui/debug_manager.h"
#include "ui/level_transition.h"
#include "ui/panel_manager.h"

void UIManager::Fields(engine::FieldVisitor& f) {
    f.Field("mainUI", mainUI);
    f.Field("playingUI", playingUI);
    f.Field("levelPassedUI", levelPassedUI);
    f.Field("levelText", levelText);
    f.Field("settingsUI", settingsUI);
    f.Field("tapticImage", tapticImage);
    f.Field("audioImage", audioImage);
    f.Field("symbolsImage", symbolsImage);
    f.Field("guideUI", guideUI);
    f.Field("rewardCoin", rewardCoin);
    f.Field("nextLevelBtn", nextLevelBtn);
    f.Field("nextLevel", nextLevel);
    f.Field("replayButton", replayButton);
    f.Field("coinText", coinText);
    f.Field("coinImage", coinImage);
    f.Field("levelTransition", levelTransition);
}

// A button reaches its handler only through this table, so a new handler needs a row here; an
// unknown name returns false and does nothing.
bool UIManager::Invoke(std::string_view method) {
    static const std::pair<std::string_view, void (UIManager::*)()> kHandlers[] = {
        {"OnBtnSettings", &UIManager::OnBtnSettings},
        {"OnBtnTaptic", &UIManager::OnBtnTaptic},
        {"OnBtnAudio", &UIManager::OnBtnAudio},
        {"OnBtnSymbols", &UIManager::OnBtnSymbols},
        {"OnBtnCloseSettings", &UIManager::OnBtnCloseSettings},
        {"OnBtnSkin", &UIManager::OnBtnSkin},
        {"OnBtnSkipLevel", &UIManager::OnBtnSkipLevel},
        {"OnBtnRestart", &UIManager::OnBtnRestart},
        {"OnBtnRefresh", &UIManager::OnBtnRefresh},
        {"OnBtnNextLevel", &UIManager::OnBtnNextLevel},
        {"HideGuide", &UIManager::HideGuide},
    };
    for (const auto& [name, handler] : kHandlers) {
        if (name == method) {
            (this->*handler)();
            return true;
        }
    }
    return false;
}

void UIManager::Awake() {
    GameEvents::DiamondValueChanged.Subscribe(this, &UIManager::DiamondChanged);
}

// Must name the same object and method as the subscription in Awake, or the event would go on
// calling a destroyed object.
void UIManager::OnDestroy() {
    GameEvents::DiamondValueChanged.Unsubscribe(this, &UIManager::DiamondChanged);
}

void UIManager::Start() {
    UpdateSettingsUI();
    Reset();
}

// A layer that is unset or already destroyed is skipped, so a scene may leave some out.
void UIManager::SetShown(const engine::Ref<engine::GameObject>& layer, bool shown) {
    if (engine::GameObject* object = layer.get())
        object->SetActive(shown);
}

void UIManager::PlayClick() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayOneShot(AudioClips::BUTTON_CLICK());
}

// Reads GameManager::currentLevel for both the guide and the label, so the level has to be set
// before this is called. The label is switched on again because LevelPassed hides it.
void UIManager::Reset() {
    SetShown(mainUI, true);
    SetShown(playingUI, false);
    SetShown(levelPassedUI, false);
    SetShown(settingsUI, false);
    ShowGuideUI(GameManager::currentLevel == GameConfig::GUIDE_LEVEL);
    if (engine::Text* label = levelText.get())
        label->gameObject().SetActive(true);
    UpdateLevelUI();
}

void UIManager::StartGame() {
    SetShown(mainUI, false);
    SetShown(playingUI, true);
    SetShown(levelPassedUI, false);
    SetShown(settingsUI, false);
    ShowGuideUI(false);
}

void UIManager::LevelPassed() {
    SetShown(mainUI, false);
    SetShown(playingUI, false);
    SetShown(levelPassedUI, true);
    SetShown(settingsUI, false);
    ShowGuideUI(false);
    if (engine::Text* label = levelText.get())
        label->gameObject().SetActive(false);
    StartCoroutine(ShowResultIEnumerator(nextLevel));
}

void UIManager::UpdateLevelUI() {
    if (engine::Text* label = levelText.get())
        label->SetText("LEVEL " + std::to_string(GameManager::currentLevel));
}

// The text is set in any case; the animation plays only if the label's object carries a
// TweenAnimation.
void UIManager::UpdateCoin(int coin, bool showAnimation) {
    engine::Text* label = coinText.get();
    if (!label)
        return;
    label->SetText(std::to_string(coin));
    if (showAnimation)
        if (auto* animation = label->gameObject().GetComponent<engine::TweenAnimation>())
            animation->DORestart();
}

// Balance changes announced by the event show without the animation, which is kept for the reward
// sequence.
void UIManager::DiamondChanged(int diamond) {
    UpdateCoin(diamond, false);
}

void UIManager::ShowGuideUI(bool isShow) {
    SetShown(guideUI, isShow);
}

// In debug mode the button opens the debug panel instead and leaves the settings as they are;
// otherwise it toggles them.
void UIManager::OnBtnSettings() {
    PlayClick();
    if (DebugManager* debug = DebugManager::Instance(); debug && debug->IsDebug()) {
        debug->ShowDebugPanel(true);
        return;
    }
    engine::GameObject* panel = settingsUI.get();
    ShowSettings(!(panel && panel->activeInHierarchy()));
}

// The icons are refreshed before the panel shows, so it never appears with old states.
void UIManager::ShowSettings(bool isShow) {
    if (isShow)
        UpdateSettingsUI();
    SetShown(settingsUI, isShow);
}

// The setting is switched before UpdateSettingsUI, which reads it back to choose the icon.
// OnBtnAudio and OnBtnSymbols keep the same order.
void UIManager::OnBtnTaptic() {
    AudioManager* audio = AudioManager::Instance();
    if (audio)
        audio->SetTaptic();
    UpdateSettingsUI();
    PlayClick();
    if (audio)
        audio->Taptic(ImpactFeedback::Medium);
}

void UIManager::OnBtnAudio() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetVolume();
    UpdateSettingsUI();
    PlayClick();
}

void UIManager::OnBtnSymbols() {
    if (RingSymbols* symbols = RingSymbols::Instance())
        symbols->SetOn(!RingSymbols::IsOn());
    UpdateSettingsUI();
    PlayClick();
}

void UIManager::OnBtnCloseSettings() {
    PlayClick();
    ShowSettings(false);
}

// The symbols icon comes first because it needs no AudioManager; after the early return it would
// stay stale in a scene without one.
void UIManager::UpdateSettingsUI() {
    if (engine::Image* image = symbolsImage.get())
        image->SetSprite(RingSymbols::IsOn() ? "Textures/UI/SymbolsOn" : "Textures/UI/SymbolsOff");
    AudioManager* audio = AudioManager::Instance();
    if (!audio)
        return;
    if (engine::Image* image = tapticImage.get())
        image->SetSprite(audio->IsTaptic() ? "Textures/UI/VibrationOn"
                                           : "Textures/UI/VibrationOff");
    // The test is the other way round from the two above: true means muted and picks the "off"
    // picture.
    if (engine::Image* image = audioImage.get())
        image->SetSprite(audio->IsMute() ? "Textures/UI/SoundOff" : "Textures/UI/SoundOn");
}

void UIManager::OnBtnSkin() {
    PlayClick();
    // Layer 1 must have a canvas in PanelManager's list, otherwise CreatePanel returns null and
    // nothing opens.
    if (PanelManager* panels = PanelManager::Instance())
        if (SkinPanel* shop = panels->CreatePanel<SkinPanel>("Skin/SkinPanel", 1))
            shop->Show();
}

void UIManager::OnBtnSkipLevel() {
    PlayClick();
    if (AdsManager* ads = AdsManager::instance()) {
        // The video's result can come after this object is gone, so the callback holds a reference
        // and checks it.
        auto self = engine::RefTo(this);
        ads->ShowVideo(RewardVideoPlacement::SkipLevel, [self](bool isSuccess) {
            if (UIManager* ui = self.get())
                ui->SkipLevelCallBack(isSuccess);
        });
    }
}

// Without success the level simply goes on.
void UIManager::SkipLevelCallBack(bool isSuccess) {
    if (!isSuccess)
        return;
    if (GameManager* game = GameManager::Instance())
        game->LevelPassed(true);
}

void UIManager::OnBtnRestart() {
    // The next level is already on its way: a replay now would be built over by it.
    if (m_isNextLevelAnimationPlaying)
        return;
    PlayClick();
    GameManager* game = GameManager::Instance();
    // Read before Restart, which may change the status.
    const bool replay = game && game->GetStatus() == GameStatus::LevelPassed;
    if (game)
        game->Restart();
    // The passed level's reward went in without a word, and the sequence that shows it is
    // skipped by a replay: the counter shows the balance as it now is.
    if (DiamondManager* wallet = replay ? DiamondManager::Instance() : nullptr)
        UpdateCoin(wallet->GetDiamond());
    if (AdsManager* ads = AdsManager::instance())
        ads->ShowInterstitial(InterstitialAdPlacement::None);
}

// Works only during play, so unlike OnBtnRestart it has no passed level or reward to account for.
void UIManager::OnBtnRefresh() {
    GameManager* game = GameManager::Instance();
    if (!game || !game->IsPlaying())
        return;
    PlayClick();
    game->Restart();
    if (AdsManager* ads = AdsManager::instance())
        ads->ShowInterstitial(InterstitialAdPlacement::None);
}

// Keeps the result's buttons away for RESULT_BUTTON_DELAY. The object is passed as a reference and
// looked up again after the wait, as it may be destroyed in between.
engine::Coroutine UIManager::ShowResultIEnumerator(engine::Ref<engine::GameObject> btn) {
    if (engine::Button* button = nextLevelBtn.get())
        button->SetInteractable(false);
    if (engine::GameObject* object = btn.get())
        object->SetActive(false);
    SetShown(replayButton, false);
    co_await engine::WaitForSeconds{RESULT_BUTTON_DELAY};
    if (engine::GameObject* object = btn.get())
        object->SetActive(true);
    SetShown(replayButton, true);
    if (engine::Button* button = nextLevelBtn.get())
        button->SetInteractable(true);
}

void UIManager::OnBtnNextLevel() {
    if (m_isNextLevelAnimationPlaying)
        return;
    // Has to come before StartCoroutine, or it would stop the new sequence too. It ends a result
    // coroutine that is still waiting.
    StopAllCoroutines();
    m_isNextLevelAnimationPlaying = true;
    PlayClick();
    StartCoroutine(FlyCoinIEnumerator());
}

// Plays in a fixed order: coin burst, flight to the counter, new balance, veil, next level,
// reveal, and last the rating request or an ad. Everything used after a wait is fetched again or
// held by reference, since the scene can change meanwhile.
engine::Coroutine UIManager::FlyCoinIEnumerator() {
    GameManager* game = GameManager::Instance();
    // Kept from before NextLevel, because the choice about the ad at the end concerns the level
    // just left.
    const bool isSkip = game && game->IsSkipLevel();
    co_await engine::WaitForSeconds{FLY_COIN_DELAY};

    engine::GameObject* flyCoin =
        engine().resources().Instantiate("Prefabs/UI/FlyCoin", rewardCoin.get());
    engine::Ref<engine::GameObject> flyCoinRef = engine::RefTo(flyCoin);
    engine::Ref<engine::Animation> burst =
        engine::RefTo(flyCoin ? flyCoin->GetComponent<engine::Animation>() : nullptr);
    // If the prefab or its Animation is missing, the condition is false at once and the sequence
    // goes on.
    engine::WaitWhile burstPlays([burst] { return burst && burst->isPlaying(); });
    co_await burstPlays;

    if (engine::GameObject* coins = flyCoinRef.get()) {
        auto* target = coinImage ? coinImage->GetComponent<engine::RectTransform>() : nullptr;
        // Without a coin image the coins fly to the canvas position (0, 0).
        glm::vec2 destination = target ? target->CanvasPosition() : glm::vec2(0.0f);
        std::vector<engine::Transform*> children = coins->transform().children();
        for (engine::Transform* child : children)
            if (auto* rect = child->gameObject().GetComponent<engine::RectTransform>())
                engine::tween::MoveInCanvas(*rect, destination, FLY_COIN_TIME);
    }
    // The coins are destroyed after this wait, so FLY_COIN_TIME must not exceed COUNTER_DELAY if
    // they are to arrive.
    co_await engine::WaitForSeconds{COUNTER_DELAY};

    if (DiamondManager* wallet = DiamondManager::Instance())
        UpdateCoin(wallet->GetDiamond(), true);
    if (engine::GameObject* coins = flyCoinRef.get())
        engine().scene().Destroy(coins);
    // Given the same time as the wait below, so the veil is fully closed when NextLevel builds the
    // board. With a coverTime of 0.2 it starts to fade in 0.2 seconds before that.
    if (LevelTransition* veil = levelTransition.get())
        veil->CoverIn(NEXT_LEVEL_DELAY);
    co_await engine::WaitForSeconds{NEXT_LEVEL_DELAY};

    if (GameManager* flow = GameManager::Instance())
        flow->NextLevel();
    if (LevelTransition* veil = levelTransition.get())
        veil->Reveal();
    // currentLevel is read after NextLevel has run. A rating request takes the place of the ad,
    // and a skipped level shows no ad either.
    if (BrevanoSauce::IsNeedRateUsApp(GameManager::currentLevel)) {
        BrevanoSauce::RateUsApp();
    } else if (!isSkip) {
        if (AdsManager* ads = AdsManager::instance())
            ads->ShowInterstitial(InterstitialAdPlacement::None);
    }
    // Cleared only here, at the very end; if the coroutine were stopped earlier, the next-level
    // and restart buttons would stay blocked.
    m_isNextLevelAnimationPlaying = false;
}
