/*
 * Drives the booted game through its buttons and managers and checks which screens show, what the
 * counter reads, what is stored and what is heard. Time passes as a test steps the engine, so a
 * wait is pinned by looking shortly before and shortly after it is due. Passing a level starts a
 * chain: 0.8 s to the result screen, 1 s more to its buttons, then, after a press on NEXT, the
 * coins, the counter and the next level. Tests that need stored values drop the engine, fill an
 * in-memory store and boot again with it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/qa/autoplay.h"
#include "audio/audio_manager.h"
#include "core/camera_manager.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/ring_symbol.h"
#include "core/ring_symbols.h"
#include "core/torus.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/render/animation.h"
#include "engine/ui/tween_animation.h"
#include "engine/ui/ui_system.h"
#include "progress/data_manager.h"
#include "progress/diamond_manager.h"
#include "support/game_fixture.h"
#include "ui/ui_manager.h"

namespace {

// Every test starts as a new player, on level 1 with 10 on the counter. The accessors ask for the
// singleton at each call and cache nothing, so they still hold after a test has rebooted the
// engine.
class Screens : public GameFixture {
  protected:
    void SetUp() override { BootAndStart(); }
    UIManager& ui() { return *UIManager::Instance(); }
    GameManager& game() { return *GameManager::Instance(); }
    // The reference turns false once its object is destroyed, so it is tested before the call.
    // Asking for the hierarchy, not the object's own flag, makes a layer under a hidden parent
    // count as hidden.
    bool Shown(const engine::Ref<engine::GameObject>& layer) {
        return layer && layer->activeInHierarchy();
    }
    // Names the visible layers in a fixed order, each followed by a space, so one comparison also
    // proves that the other layers are hidden: "main guide " means no playing, passed or settings
    // screen. The result is empty when none shows.
    std::string Screen() {
        std::string s;
        if (Shown(ui().mainUI))
            s += "main ";
        if (Shown(ui().playingUI))
            s += "playing ";
        if (Shown(ui().levelPassedUI))
            s += "passed ";
        if (Shown(ui().settingsUI))
            s += "settings ";
        if (Shown(ui().guideUI))
            s += "guide ";
        return s;
    }
    // False when the click does not reach the button, as with a replay button that is not showing
    // yet.
    bool Click(const char* path) { return engine().ui().ClickObject(path); }
    // Returns a copy of the play records, or an empty list when the backend is of another type.
    // Make sure that something has played before taking back() of it.
    std::vector<engine::NullAudioBackend::PlayRecord> Heard() {
        auto* backend = dynamic_cast<engine::NullAudioBackend*>(&engine().audio().backend());
        return backend ? backend->plays() : std::vector<engine::NullAudioBackend::PlayRecord>{};
    }
    // Each comparison adds 0 or 1. The total covers everything recorded so far, so tests take a
    // count first and compare with that plus one.
    int Clicks() {
        int n = 0;
        for (const auto& play : Heard())
            n += play.clip.find("ButtonClick") != std::string::npos;
        return n;
    }
    // Ends just as the result screen is due, with NEXT and replay still hidden. A test that wants
    // to press them has to run another second.
    void PassLevel() {
        game().StartGame();
        game().LevelPassed();
        engine().RunSeconds(0.8f);
    }
};

TEST_F(Screens, TheScreensFollowTheFlow) {
    EXPECT_EQ(Screen(), "main guide ") << "level 1 shows the guide";
    EXPECT_EQ(ui().levelText->text(), "LEVEL 1");
    EXPECT_EQ(ui().coinText->text(), "10") << "the wallet's first broadcast";
    game().StartGame();
    EXPECT_EQ(Screen(), "playing ");
    game().LevelPassed();
    // 0.75 s and then 0.1 s more put one look on each side of the 0.8 s wait.
    engine().RunSeconds(0.75f);
    EXPECT_EQ(Screen(), "playing ") << "the result waits 0.8 s";
    engine().RunSeconds(0.1f);
    EXPECT_EQ(Screen(), "passed ");
    EXPECT_FALSE(ui().levelText->gameObject().activeInHierarchy());
    EXPECT_EQ(ui().coinText->text(), "10") << "the reward shows only with the coins";
    // Calls the manager directly, so the coin sequence behind the NEXT button does not run here.
    game().NextLevel();
    EXPECT_EQ(Screen(), "main ") << "no guide past level 1";
    EXPECT_EQ(ui().levelText->text(), "LEVEL 2");
    EXPECT_TRUE(ui().levelText->gameObject().activeInHierarchy());
}

TEST_F(Screens, TheNextLevelButtonWaitsOneSecondThenTheRewardRunsItsTimeline) {
    PassLevel();
    EXPECT_FALSE(ui().nextLevel->activeSelf());
    EXPECT_FALSE(ui().nextLevelBtn->interactable());
    // 0.95 s and then 0.1 s bracket the one second that the button stays hidden.
    engine().RunSeconds(0.95f);
    EXPECT_FALSE(ui().nextLevel->activeSelf());
    engine().RunSeconds(0.1f);
    ASSERT_TRUE(ui().nextLevel->activeSelf());
    ASSERT_TRUE(ui().nextLevelBtn->interactable());

    ASSERT_TRUE(Click("UI/LevelPassedUI/NextLevel/NextLevelButton"));
    EXPECT_TRUE(ui().IsNextLevelAnimationPlaying());
    // Called on the handler itself, so that it is the handler's own check that has to drop the
    // second press.
    ui().OnBtnNextLevel();  // ignored while it runs
    engine().RunSeconds(0.12f);
    auto* flyCoin = ui().rewardCoin->Find("FlyCoin");
    ASSERT_NE(flyCoin, nullptr) << "coins appear 0.1 s after the press";
    auto* burst = flyCoin->gameObject().GetComponent<engine::Animation>();
    ASSERT_NE(burst, nullptr);
    // The coins are destroyed later in this test. This reference then reads false, where the plain
    // pointers would dangle.
    auto coins = engine::RefTo(&flyCoin->gameObject());
    // Steps to the real end of the burst, so the 0.4 s below are measured from there and do not
    // depend on the length of the clip.
    while (burst->isPlaying())
        engine().StepFixed();
    // 0.38 s is still too early and 0.04 s more makes 0.42 s, just past the 0.4 s at which the
    // counter changes.
    engine().RunSeconds(0.38f);
    EXPECT_EQ(ui().coinText->text(), "10");
    engine().RunSeconds(0.04f);
    EXPECT_EQ(ui().coinText->text(), "20") << "0.4 s after the burst";
    engine().StepFixed();
    EXPECT_FALSE(coins) << "the coins vanish with the update";
    EXPECT_EQ(game().GetStatus(), GameStatus::LevelPassed);
    engine().RunSeconds(0.5f);
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "next level 0.5 s later";
    EXPECT_EQ(ui().levelText->text(), "LEVEL 2");
    EXPECT_FALSE(ui().IsNextLevelAnimationPlaying());
    EXPECT_EQ(Screen(), "main ");
}

TEST_F(Screens, SoundAndVibrationTogglesFlipTheStoreAndAreHeardOrFeltOnlyWhenSwitchedOn) {
    ASSERT_TRUE(Click("UI/MainUI/SettingsButton"));
    EXPECT_EQ(Screen(), "main settings guide ");
    // Taken after the settings button was pressed, so that its click is not counted as the audio
    // button's.
    int clicks = Clicks();
    ASSERT_TRUE(Click("UI/SettingsUI/Panel/AudioButton"));
    // The fallback of -1 is neither of the two stored values, so a missing key fails the check.
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume", -1), 0.0f);
    EXPECT_EQ(ui().audioImage->sprite(), "Textures/UI/SoundOff");
    // The click is still played when the sound goes off, but at volume 0: the new volume already
    // applies when the click starts. With the order turned round, switching off would be heard and
    // switching on would be silent.
    ASSERT_EQ(Clicks(), clicks + 1);
    EXPECT_FLOAT_EQ(Heard().back().volume, 0.0f) << "switching off is silent";
    ASSERT_TRUE(Click("UI/SettingsUI/Panel/AudioButton"));
    EXPECT_FLOAT_EQ(prefs().GetFloat("volume", -1), 1.0f);
    EXPECT_EQ(ui().audioImage->sprite(), "Textures/UI/SoundOn");
    EXPECT_GT(Heard().back().volume, 0.0f) << "switching on is heard";

    // Drops the pulses of earlier presses, so that the checks below see the taptic button's alone.
    engine().androidVibrator().ClearRequests();
    ASSERT_TRUE(Click("UI/SettingsUI/Panel/TapticButton"));
    EXPECT_EQ(prefs().GetInt("Taptic", -1), 0);
    EXPECT_EQ(ui().tapticImage->sprite(), "Textures/UI/VibrationOff");
    EXPECT_TRUE(engine().androidVibrator().requests().empty()) << "switching off gives no pulse";
    ASSERT_TRUE(Click("UI/SettingsUI/Panel/TapticButton"));
    EXPECT_EQ(prefs().GetInt("Taptic", -1), 1);
    EXPECT_EQ(engine().androidVibrator().requests().size(), 1u) << "switching on pulses once";

    ASSERT_TRUE(Click("UI/SettingsUI/Panel/CloseButton"));
    EXPECT_EQ(Screen(), "main guide ");
}

// How many rings of the board carry a symbol, and how many there are.
std::pair<int, int> RingsWithSymbols() {
    int with = 0, all = 0;
    for (Holder* holder : LevelManager::Instance()->CurrentLevelModel()->holders())
        for (Torus* ring : holder->Rings()) {
            ++all;
            // A ring counts as marked when it has the component and the component holds a symbol.
            // Either one missing leaves it in the total alone.
            const RingSymbol* symbol = ring->gameObject().GetComponent<RingSymbol>();
            with += symbol && symbol->symbol();
        }
    return {with, all};
}

TEST_F(Screens, SymbolsSwitchIsOffForANewPlayerAndPutsASymbolOnEveryRing) {
    ASSERT_TRUE(Click("UI/MainUI/SettingsButton"));
    EXPECT_EQ(ui().symbolsImage->sprite(), "Textures/UI/SymbolsOff");
    EXPECT_FALSE(prefs().HasKey(RingSymbols::kSymbolsKey)) << "nothing stored before a choice";
    auto [with, all] = RingsWithSymbols();
    // Without this, a board with no rings would pass every comparison of the two counts, as 0
    // equals 0.
    ASSERT_GT(all, 0);
    EXPECT_EQ(with, 0);

    const int clicks = Clicks();
    ASSERT_TRUE(Click("UI/SettingsUI/Panel/SymbolsButton"));
    EXPECT_EQ(prefs().GetInt(RingSymbols::kSymbolsKey, -1), 1);
    EXPECT_EQ(ui().symbolsImage->sprite(), "Textures/UI/SymbolsOn");
    EXPECT_EQ(Clicks(), clicks + 1);
    std::tie(with, all) = RingsWithSymbols();
    EXPECT_EQ(with, all);

    // Kept for the next board, and for the next launch.
    LevelManager::Instance()->CreateLevel(2);
    // The board is counted one frame after it is built, and likewise one frame after the symbols
    // are switched off further down.
    engine().StepFixed();
    std::tie(with, all) = RingsWithSymbols();
    EXPECT_EQ(with, all);
    ASSERT_TRUE(Click("UI/SettingsUI/Panel/SymbolsButton"));
    EXPECT_EQ(prefs().GetInt(RingSymbols::kSymbolsKey, -1), 0);
    EXPECT_EQ(ui().symbolsImage->sprite(), "Textures/UI/SymbolsOff");
    engine().StepFixed();
    std::tie(with, all) = RingsWithSymbols();
    EXPECT_EQ(with, 0);
}

TEST_F(Screens, StoredSymbolsShowFromTheFirstFrame) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetInt(RingSymbols::kSymbolsKey, 1);
    // The engine booted by SetUp has to go first. The new one takes over the store, which must not
    // be used here afterwards.
    engine_.reset();
    BootAndStart(ShippedDataRoot(), std::move(store));
    auto [with, all] = RingsWithSymbols();
    ASSERT_GT(all, 0);
    EXPECT_EQ(with, all);
    EXPECT_EQ(ui().symbolsImage->sprite(), "Textures/UI/SymbolsOn");
}

TEST_F(Screens, RefreshWorksOnlyDuringPlayAndRestartAlways) {
    // Turns false when the board is destroyed, which tells a rebuilt board from one merely left
    // alone.
    auto board = engine::RefTo(LevelManager::Instance()->CurrentLevelModel());
    int clicks = Clicks();
    // The playing screen is hidden now, so the handler is called directly to test its own check of
    // the state.
    ui().OnBtnRefresh();
    engine().StepFixed();
    EXPECT_TRUE(board) << "ignored on the main screen";
    EXPECT_EQ(Clicks(), clicks) << "not even the click";

    game().StartGame();
    ASSERT_TRUE(Click("UI/PlayingUI/RefreshButton"));
    EXPECT_FALSE(board) << "rebuilt";
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
    EXPECT_EQ(Clicks(), clicks + 1);

    PassLevel();
    ui().OnBtnRefresh();
    EXPECT_EQ(game().GetStatus(), GameStatus::LevelPassed) << "ignored on the result screen";
    ui().OnBtnRestart();
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
    // Passing level 1 has moved the stored level on to 2, so the restart has to bring it back to
    // 1.
    EXPECT_EQ(DataManager::Level(), 1) << "restart on the result replays the passed level";
}

TEST_F(Screens, ReplayOnTheResultScreenPlaysThePassedLevelAgain) {
    const struct {
        const char* name;
        int stored;
    } cases[] = {
        {"the first level", 1},
        {"a later one", 37},
        // The last level of all does not count past itself.
        {"the last level", DataManager::kMaxLevel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        auto store = engine::PreferenceStore::OpenInMemory();
        store->SetInt("Level", c.stored);
        BootAndStart(ShippedDataRoot(), std::move(store));
        // For the first case the stored level goes from 1 to 2 here and back to 1 with the replay.
        // At the last level there is no step forward, so a replay that just subtracted one would
        // land a level too low.
        PassLevel();
        EXPECT_FALSE(Click("UI/LevelPassedUI/ReplayButton")) << "shown with NEXT, 1 s on";
        engine().RunSeconds(1.1f);
        ASSERT_TRUE(Click("UI/LevelPassedUI/ReplayButton"));
        EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
        EXPECT_EQ(GameManager::currentLevel, c.stored);
        EXPECT_EQ(DataManager::Level(), c.stored);
        EXPECT_EQ(Screen(), c.stored == 1 ? "main guide " : "main ");
        // 10 at the start and 10 for the level. The replay skips the coin sequence, yet the
        // counter has to catch up.
        EXPECT_EQ(ui().coinText->text(), "20") << "the reward stays, and shows";
    }
}

TEST_F(Screens, ReplayAfterNextIsTooLate) {
    PassLevel();
    engine().RunSeconds(1.1f);
    ASSERT_TRUE(Click("UI/LevelPassedUI/NextLevel/NextLevelButton"));
    ui().OnBtnRestart();  // pressed while the coins fly
    EXPECT_EQ(DataManager::Level(), 2);
    // Long enough for the whole reward sequence. A restart that got through would show as a wrong
    // level or status of the screens.
    engine().RunSeconds(2.0f);
    EXPECT_EQ(GameManager::currentLevel, 2) << "the next level, built once";
    EXPECT_FALSE(ui().IsNextLevelAnimationPlaying());
    EXPECT_EQ(Screen(), "main ");
}

TEST_F(Screens, ASkipVideoThatFailsChangesNothing) {
    ui().OnBtnSkipLevel();  // no video is ever ready yet
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
    EXPECT_EQ(DataManager::Level(), 1);
    // Stands for the video's successful end. It passes the level straight from the main screen,
    // without a start of play, and pays the same 10 as a solved one.
    ui().SkipLevelCallBack(true);
    EXPECT_EQ(DataManager::Level(), 2) << "a successful video passes the level";
    EXPECT_EQ(DiamondManager::Instance()->GetDiamond(), 20);
}

TEST_F(Screens, TheCounterShowsWhateverBalanceItIsSent) {
    for (int balance : {0, -15, 1234567}) {
        // Spends the difference to the wanted balance: 10 to reach 0, then 15 to reach -15, then
        // -1234582, which adds, to reach 1234567.
        DiamondManager::Instance()->SpendDiamond(DiamondManager::Instance()->GetDiamond() -
                                                 balance);
        EXPECT_EQ(ui().coinText->text(), std::to_string(balance));
    }
}

TEST_F(Screens, TheBoardTakesNoTouchThatStartsOnASelectedButton) {
    // Pressing the skins button while idle must not start play.
    ASSERT_TRUE(Click("UI/MainUI/SkinsButton"));
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
}

TEST_F(Screens, TheRewardEndsWithAnInterstitialAfterASolvedLevelOnlyAndRateUsOnLevelTen) {
    // Passing stored level 9 leads to level 10, where the rate-us request takes the interstitial's
    // place, so none is expected.
    const struct {
        const char* name;
        int stored;
        bool skip;
        int interstitials;
    } cases[] = {
        {"solved", 1, false, 1},
        {"skipped", 1, true, 0},
        {"solved, rate-us due on level 10", 9, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        auto store = engine::PreferenceStore::OpenInMemory();
        store->SetInt("Level", c.stored);
        BootAndStart(ShippedDataRoot(), std::move(store));
        if (c.skip) {
            ui().SkipLevelCallBack(true);
        } else {
            game().StartGame();
            game().LevelPassed();
        }
        // The result needs 0.8 s and its button 1 s more, so 2 s leave the button ready to press.
        engine().RunSeconds(2.0f);
        // Cleared after the level was passed, so that only requests made from the NEXT press
        // onwards are counted.
        log_.Clear();
        ASSERT_TRUE(Click("UI/LevelPassedUI/NextLevel/NextLevelButton"));
        engine().RunSeconds(2.0f);
        EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
        EXPECT_EQ(GameManager::currentLevel, c.stored + 1);
        // Every request reaches the advert layer, which shows or refuses it with one line.
        const int requests = log_.Count("Displaying an interstitial ad ...") +
                             log_.Count("Interstitial ad is not loaded yet.") +
                             log_.Count("Interstitial ad display conditions not met.") +
                             log_.Count("No registered interstitial ad unit.");
        EXPECT_EQ(requests, c.interstitials);
    }
}

TEST_F(Screens, TheAutoplayGoesOnThroughTheNextLevelButton) {
    std::ostringstream out;
    // Plays two levels from level 1, which leaves level 3 stored and 10 + 2 * 10 = 30 on the
    // counter.
    auto result = qa::Autoplay(engine(), 2, out);
    ASSERT_TRUE(result.ok()) << result.error;
    // Only the reward sequence shows a passed level's diamonds on the counter.
    EXPECT_EQ(ui().coinText->text(), "30");
    EXPECT_EQ(DataManager::Level(), 3);
    EXPECT_EQ(Screen(), "main ");
}

}  // namespace
