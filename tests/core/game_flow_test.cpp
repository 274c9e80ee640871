/*
 * Drives a booted game through passing, skipping, restarting and resuming levels, and checks that
 * the stored level, the board in the scene and the diamonds agree. The steps run in the game's own
 * order: StartGame, LevelPassed, then NextLevel or Restart, with engine frames in between for the
 * result wait and for removing old boards. Progress sits in a preference store, so some tests drop
 * the engine and boot again on chosen or saved values. The last test kills a child process in the
 * middle of a pass and reads what reached the disk.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <filesystem>

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "progress/data_manager.h"
#include "progress/diamond_manager.h"
#include "support/game_fixture.h"
#include "support/sqlite_faults.h"

namespace {

class GameFlow : public GameFixture {
  protected:
    void SetUp() override { BootAndStart(); }

    // Looked up on each call because several tests reset engine_ and boot again; a reference kept
    // across that would belong to the earlier game.
    GameManager& game() { return *GameManager::Instance(); }
    LevelManager& levels() { return *LevelManager::Instance(); }
    // Counts coroutines running with the game manager as their owner. Here that is the wait before
    // the result screen, so 1 means the wait is still on and 0 means it ended, was cancelled or
    // did not start.
    std::size_t pendingSequences() { return engine().coroutines().runningCount(game()); }
    // The level of the board that was built. It can differ from GameManager::currentLevel, which
    // keeps growing after the last board in the sheet.
    int boardLevel() { return levels().CurrentLevelModel()->levelBean()->Level(); }
};

TEST_F(GameFlow, AFreshGameWaitsOnLevelOne) {
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
    EXPECT_EQ(GameManager::currentLevel, 1);
    EXPECT_EQ(boardLevel(), 1);
    ASSERT_NE(game().currentLevelData(), nullptr);
    EXPECT_EQ(game().currentLevelData()->Level(), 1);
    EXPECT_FALSE(game().IsPlaying());
}

TEST_F(GameFlow, APassAdvancesTheStoredLevelAtOnceAndCreditsTenQuietly) {
    std::vector<int> announced;
    struct Hud {
        std::vector<int>* seen;
        void OnDiamond(int v) { seen->push_back(v); }
    } hud{&announced};
    // The subscription holds the address of a local, so it is taken back before the checks, while
    // hud is still alive.
    GameEvents::DiamondValueChanged.Subscribe(&hud, &Hud::OnDiamond);

    game().StartGame();
    EXPECT_TRUE(game().IsPlaying());
    game().LevelPassed();
    GameEvents::DiamondValueChanged.Unsubscribe(&hud, &Hud::OnDiamond);

    EXPECT_EQ(game().GetStatus(), GameStatus::LevelPassed);
    EXPECT_EQ(log_.Count("通过关卡"), 1);
    EXPECT_EQ(GameManager::currentLevel, 2);
    EXPECT_EQ(DataManager::Level(), 2);
    // A fresh game holds 10 diamonds, so one pass gives 10 + 10 = 20. No announcement goes with
    // it: code that shows the amount can't count on DiamondValueChanged at this point.
    EXPECT_EQ(DiamondManager::Instance()->GetDiamond(), 20);
    EXPECT_EQ(DiamondManager::Instance()->GetGivingDiamond(), 20);
    EXPECT_TRUE(announced.empty());
    EXPECT_FALSE(game().IsSkipLevel());
}

TEST_F(GameFlow, TheResultSequenceWaitsPointEightSeconds) {
    game().StartGame();
    game().LevelPassed();
    ASSERT_EQ(pendingSequences(), 1u);
    engine().RunFrames(47);
    EXPECT_EQ(pendingSequences(), 1u);
    engine().StepFixed();  // 48 frames = 0.8 s
    EXPECT_EQ(pendingSequences(), 0u);
}

// StartGame is left out on purpose: a pass is accepted in Idle, and the skip flag also drops the
// 0.8 s wait, so no coroutine is started.
TEST_F(GameFlow, ASkippedLevelPassesAtOnceEvenWhileIdle) {
    ASSERT_EQ(game().GetStatus(), GameStatus::Idle);
    game().LevelPassed(true);
    EXPECT_EQ(pendingSequences(), 0u) << "no wait before the result screen";
    EXPECT_TRUE(game().IsSkipLevel());
    EXPECT_EQ(DataManager::Level(), 2);
    EXPECT_EQ(DiamondManager::Instance()->GetDiamond(), 20);
}

TEST_F(GameFlow, NextLevelBuildsTheNextBoardAndWaitsForTheFirstTouch) {
    game().StartGame();
    game().LevelPassed();
    // One second outlasts the 0.8 s wait, so the result sequence is over when NextLevel is called.
    engine().RunSeconds(1.0f);
    game().NextLevel();
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
    EXPECT_EQ(boardLevel(), 2);
    EXPECT_FALSE(game().IsSkipLevel());
    // The old board leaves the scene with the frame, not inside NextLevel, so the children are
    // counted after a step.
    engine().StepFixed();
    EXPECT_EQ(levels().levelParent->childCount(), 1);
}

TEST_F(GameFlow, RestartReplaysTheSameLevelFromEveryStatus) {
    // Restart after a pass takes the level back to 1 but leaves the credited diamonds at 20. In
    // the last case the store holds 7, and Restart still writes 1: it goes by the level just
    // played, not by the stored value minus one.
    const struct {
        const char* name;
        std::function<void(GameManager&)> reach;
        int storedAfter;
        int diamondsAfter;
    } cases[] = {
        {"idle", [](GameManager&) {}, 1, 10},
        {"playing", [](GameManager& g) { g.StartGame(); }, 1, 10},
        {"passed",
         [this](GameManager& g) {
             g.StartGame();
             g.LevelPassed();
             engine().RunSeconds(1.0f);
         },
         1, 20},
        {"during the 0.8 s wait",
         [this](GameManager& g) {
             g.StartGame();
             g.LevelPassed();
             engine().RunSeconds(0.5f);
         },
         1, 20},
        {"passed, after the debug panel wrote a level",
         [](GameManager& g) {
             g.StartGame();
             g.LevelPassed();
             DataManager::Level(7);
         },
         1, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs level 1 and 10 diamonds again, so the previous game goes before a new
        // one boots. The lambdas call engine() when they run and so reach the new engine.
        engine_.reset();
        BootAndStart();
        c.reach(game());
        // A reference that turns false once its object is destroyed, which lets the test ask about
        // the old board after it is gone.
        auto oldBoard = engine::RefTo(levels().CurrentLevelModel());
        game().Restart();
        EXPECT_EQ(game().GetStatus(), GameStatus::Idle);
        EXPECT_EQ(DataManager::Level(), c.storedAfter);
        EXPECT_EQ(GameManager::currentLevel, c.storedAfter);
        EXPECT_EQ(boardLevel(), c.storedAfter);
        EXPECT_EQ(DiamondManager::Instance()->GetDiamond(), c.diamondsAfter);
        EXPECT_EQ(pendingSequences(), 0u) << "a pending result screen is cancelled";
        engine().StepFixed();
        EXPECT_FALSE(oldBoard) << "the old board is gone after the frame";
        EXPECT_EQ(levels().levelParent->childCount(), 1);
    }
}

// LevelPassed has no guard against a second call: the level goes 1, 2, 3 and the diamonds 10, 20,
// 30. Callers must make sure that a pass is reported once.
TEST_F(GameFlow, PassingTwiceAdvancesAndCreditsTwice) {
    game().LevelPassed();
    game().LevelPassed();
    EXPECT_EQ(DataManager::Level(), 3);
    EXPECT_EQ(DiamondManager::Instance()->GetDiamond(), 30);
}

TEST_F(GameFlow, TheStoredLevelOpensOnStartAndKeepsCountingPastTheLastBoard) {
    const int count = static_cast<int>(levels().levels().size());
    const int stored = count + 4;
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetInt("Level", stored);
    engine_.reset();
    BootAndStart(ShippedDataRoot(), std::move(store));
    EXPECT_EQ(GameManager::currentLevel, stored);
    // Past the last board, play cycles through levels 11 to count. With 30 boards, stored is 34
    // and (34 - 11) % 20 + 11 = 14, while level 31 would open board 11. The sheet needs more than
    // 10 levels for this.
    EXPECT_EQ(boardLevel(), (stored - 11) % (count - 10) + 11);
    game().LevelPassed(true);
    game().NextLevel();
    EXPECT_EQ(GameManager::currentLevel, stored + 1);
}

TEST_F(GameFlow, ThePassIsStoredBeforeTheResultScreenSoQuittingThereOpensTheNextLevel) {
    TempDataRoot data;
    data.WriteSheet("LevelDesign", TempDataRoot::LevelSheet(12));
    auto file = data.path() / "prefs.db";
    engine_.reset();
    BootAndStart(data.path(), engine::PreferenceStore::Open(file));
    game().StartGame();
    game().LevelPassed();
    engine_.reset();  // the player quits on the result screen

    BootAndStart(data.path(), engine::PreferenceStore::Open(file));
    EXPECT_EQ(GameManager::currentLevel, 2);
    EXPECT_EQ(boardLevel(), 2);
    EXPECT_EQ(DiamondManager::Instance()->GetDiamond(), 20);
}

// A game whose progress lives in a file of its own, for runs that end abruptly.
class GameOnDisk : public GameFixture {
  protected:
    // Does not boot a game, unlike GameFlow: the game runs in the child process, and the parent
    // just opens the file afterwards.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "game-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.db";
    }
    void TearDown() override {
        GameFixture::TearDown();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_, file_;
};

// The child passes level 1, then is killed right after one of the writes of passing level 2.
TEST_F(GameOnDisk, AKillDuringAPassLeavesTheLevelAndTheDiamondsInStep) {
    // A pass changes three values: the level and two diamond amounts. Whichever write the kill
    // follows, even the third, the file must still show the state after level 1, so the writes
    // have to take effect together. If the child made fewer inserts than killAfter, it would leave
    // through _Exit and fail the signal check.
    for (int killAfter : {1, 2, 3}) {
        SCOPED_TRACE(killAfter);
        // Takes any journal SQLite left beside the database too, so no round starts from the
        // progress of the one before.
        std::filesystem::remove_all(dir_);
        EXPECT_EXIT(
            {
                sqlite_faults::WatchInserts();
                BootAndStart(ShippedDataRoot(), engine::PreferenceStore::Open(file_));
                GameManager::Instance()->LevelPassed(true);
                GameManager::Instance()->NextLevel();
                sqlite_faults::KillAfterInserts(killAfter);
                GameManager::Instance()->LevelPassed(true);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // The fallbacks 1 and 10 are a fresh game's values, so a lost or empty file fails the
        // checks below instead of passing them.
        auto store = engine::PreferenceStore::Open(file_);
        EXPECT_EQ(store->GetInt("Level", 1), 2);
        EXPECT_EQ(store->GetInt("Diamond_Amount", 10), 20);
        EXPECT_EQ(store->GetInt("Giving_Diamond_Amount", 10), 20);
    }
}

}  // namespace
