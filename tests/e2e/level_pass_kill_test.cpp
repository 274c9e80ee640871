// A level's pass and its events reach the disk as one unit. The game plays level 1 on files and
// is killed just before one disk sync of it, once for every sync it makes; after each kill the
// next launch finds the store and the event log agreeing: one complete with a stored pass, none
// without, and one start for every counted game.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "app/qa/autoplay.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/event_store.h"
#include "support/game_fixture.h"
#include "support/sqlite_faults.h"

namespace {

namespace fs = std::filesystem;

// What the files hold, read without changing them.
struct Stored {
    int level = 1;
    int gameCount = 0;
    int given = 10;
    int diamonds = 10;
    int completes = 0;        // of level 1
    int otherCompletes = 0;   // of any other level
    int starts = 0;           // of level 1
    int gameCountEvents = 0;  // the "GameCount" design event of a finish
};

class KilledLevelPass : public GameFixture {
  protected:
    void SetUp() override {
        std::random_device seed;
        folder_ = fs::temp_directory_path() /
                  ("spindle-pass-kill-" + std::to_string(seed()) + std::to_string(seed()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        GameFixture::TearDown();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path prefs() const { return folder_ / "prefs.db"; }
    fs::path events() const { return folder_ / "events.db"; }

    void StartAfresh() {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }

    // Boots on the files and plays level 1 through to the next board, as `spindle --autoplay 1`
    // does; `armed` runs once the stores are open, before the first touch.
    template <typename Armed>
    void PlayLevelOne(Armed armed) {
        BootOnFiles(prefs(), events());
        armed();
        std::ostringstream out;
        qa::AutoplayResult result = qa::Autoplay(engine(), 1, out);
        EXPECT_TRUE(result.ok()) << result.error;
        engine_.reset();
    }

    // A launch after the kill: it records what the killed run left in the outbox.
    void LaunchOnce() {
        BootOnFiles(prefs(), events());
        engine().StepFixed();
        engine_.reset();
    }

    Stored Read() {
        Stored stored;
        std::string error;
        auto store = engine::PreferenceStore::OpenReadOnly(prefs(), error);
        EXPECT_TRUE(store) << error;
        if (store) {
            stored.level = store->GetInt("Level", 1);
            stored.gameCount = store->GetInt("game_count", 0);
            stored.given = store->GetInt("Giving_Diamond_Amount", 10);
            stored.diamonds = store->GetInt("Diamond_Amount", 10);
        }
        auto log = engine::EventStore::OpenReadOnly(events(), error);
        EXPECT_TRUE(log) << error;
        for (const auto& event : log ? log->Events() : std::vector<engine::StoredEvent>{}) {
            if (event.kind == "progression:complete")
                ++(event.name == "Game:level_001" ? stored.completes : stored.otherCompletes);
            if (event.kind == "progression:start" && event.name == "Game:level_001")
                ++stored.starts;
            if (event.kind == "design" && event.name == "GameCount")
                ++stored.gameCountEvents;
        }
        return stored;
    }

    fs::path folder_;
};

TEST_F(KilledLevelPass, AKillBeforeAnySyncLeavesThePassAndItsEventsTogether) {
    int syncs = 0;
    {
        sqlite_faults::WatchedSyncs watch;
        PlayLevelOne([&] { watch.Count(); });
        syncs = watch.Count();
    }
    ASSERT_FALSE(HasFailure());
    const Stored whole = Read();
    ASSERT_EQ(whole.level, 2) << "the run without a kill passes level 1";
    ASSERT_EQ(whole.completes, 1);
    // The start and the pass sync once each, and closing syncs the event file and the outbox.
    ASSERT_GE(syncs, 4);

    int passed = 0, notPassed = 0;
    for (int kill = 1; kill <= syncs && !HasFailure(); ++kill) {
        SCOPED_TRACE("killed before sync " + std::to_string(kill) + " of " + std::to_string(syncs));
        StartAfresh();
        EXPECT_EXIT(
            {
                sqlite_faults::WatchedSyncs watch;
                PlayLevelOne([&] { watch.KillBefore(kill); });
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        LaunchOnce();
        const Stored stored = Read();
        ASSERT_TRUE(stored.level == 1 || stored.level == 2) << stored.level;
        const int passes = stored.level - 1;
        (passes ? passed : notPassed) += 1;
        EXPECT_EQ(stored.completes, passes);
        EXPECT_EQ(stored.gameCountEvents, passes);
        EXPECT_EQ(stored.otherCompletes, 0);
        EXPECT_EQ(stored.starts, stored.gameCount) << "a counted game without its start event";
        EXPECT_LE(stored.gameCount, 1);
        EXPECT_EQ(stored.given, 10 + 10 * passes);
        EXPECT_EQ(stored.diamonds, stored.given);
        for (const auto& entry : fs::directory_iterator(folder_))
            EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
                << entry.path();
    }
    // The kills fell on both sides of the pass, so both outcomes were checked.
    EXPECT_GT(passed, 0);
    EXPECT_GT(notPassed, 0);
    std::cout << "level pass: killed before each of " << syncs << " syncs; " << passed
              << " left the pass stored\n";
}

// What a pass earns is synced with the pass, and a start with its count; the rest waits without
// a sync of its own: the outbox's takes ride on the next commit, and the event file is synced
// every so many levels, not at every delivery.
TEST_F(KilledLevelPass, ALevelPlayedThroughSyncsTheDiskTwice) {
    BootOnFiles(prefs(), events());
    std::ostringstream out;
    ASSERT_TRUE(qa::Autoplay(engine(), 1, out).ok());  // the first launch's files are made
    const int kLevels = 8;
    int syncs = 0;
    {
        sqlite_faults::WatchedSyncs watch;
        // The stores opened before the watch: reopen them under it, and let a level go by so
        // that what a launch writes in its first frames is not counted.
        engine_.reset();
        BootOnFiles(prefs(), events());
        ASSERT_TRUE(qa::Autoplay(engine(), 1, out).ok());
        watch.Count();
        qa::AutoplayResult result = qa::Autoplay(engine(), kLevels, out);
        ASSERT_TRUE(result.ok()) << result.error;
        ASSERT_EQ(result.levelsPassed, kLevels);
        syncs = watch.Count();
        engine_.reset();
    }
    EXPECT_LE(syncs, 2 * kLevels) << "over " << kLevels << " levels";
    const Stored stored = Read();
    EXPECT_EQ(stored.level, 3 + kLevels);
    EXPECT_EQ(stored.given, 10 + 10 * (2 + kLevels));
    std::cout << "levels played through: " << syncs << " disk syncs over " << kLevels << "\n";
}

}  // namespace
