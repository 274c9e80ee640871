/*
 * Drives the stored level and the diamond counters through booted games and checks what reaches
 * the preference store, the log and the balance listeners. Values go in by two routes: through
 * DataManager and DiamondManager, which hold them to their limits, or straight into the store, as
 * a damaged file would bring them. Boot-time lines land in the same log_ as later ones, so tests
 * that count warnings often clear it just before the step they judge. The last fixture keeps its
 * store in a file on a disk that can be made full, and reads that file back through a second
 * store.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "progress/data_manager.h"
#include "progress/diamond_manager.h"
#include "support/game_fixture.h"
#include "support/sqlite_faults.h"

namespace {

// Records the announced balances in order, for as long as it is in scope. It subscribes with its
// own address, so it must stay where it was built; the destructor takes the subscription back so
// that no later announcement reaches a dead object.
struct BalanceListener {
    std::vector<int> seen;
    void OnDiamond(int v) { seen.push_back(v); }
    BalanceListener() {
        GameEvents::DiamondValueChanged.Subscribe(this, &BalanceListener::OnDiamond);
    }
    ~BalanceListener() {
        GameEvents::DiamondValueChanged.Unsubscribe(this, &BalanceListener::OnDiamond);
    }
};

// Uses Boot and not BootAndStart: most of these tests need just the store and DataManager. The one
// that plays levels boots again by itself.
class StoredProgress : public GameFixture {
  protected:
    void SetUp() override { Boot(); }
};

TEST_F(StoredProgress, AFreshStoreReadsTheDefaultsWithoutWritingThem) {
    EXPECT_EQ(DataManager::Level(), 1);
    EXPECT_EQ(DataManager::DiamondAmount(), 10);
    EXPECT_EQ(DataManager::GivingDiamond(), 10);
    EXPECT_EQ(DataManager::BuyDiamond(), 0);
    // Only the advert rationing notes the first launch at start-up.
    for (const auto& entry : prefs().Entries())
        EXPECT_EQ(entry.key, "HolvikSauce.Interstitial.FirstAppLaunch");
}

TEST_F(StoredProgress, SaneValuesAreReadBackAsWrittenAndClearingRestoresTheDefaults) {
    log_.Clear();
    // The counters take every 32-bit value; the level every one from 1 that still has a next.
    for (int value : {INT_MIN, -5, 0, 1, 37, 2'000'000, INT_MAX}) {
        DataManager::DiamondAmount(value);
        DataManager::GivingDiamond(value);
        DataManager::BuyDiamond(value);
        EXPECT_EQ(DataManager::DiamondAmount(), value);
        EXPECT_EQ(DataManager::GivingDiamond(), value);
        EXPECT_EQ(DataManager::BuyDiamond(), value);
    }
    // INT_MAX - 1 has to stay last in this list: the raw read of "Level" further down expects the
    // value this loop left behind.
    for (int value : {1, 2, 2'000'000, INT_MAX - 1}) {
        DataManager::Level(value);
        EXPECT_EQ(DataManager::Level(), value);
    }
    DataManager::DiamondAmount(DataManager::kMaxDiamonds);
    EXPECT_EQ(DataManager::DiamondAmount(), DataManager::kMaxDiamonds);
    // The default of 99 differs from the expected value, so a level stored under some other key
    // would show.
    EXPECT_EQ(prefs().GetInt("Level", 99), INT_MAX - 1) << "stored under the shared key";
    EXPECT_TRUE(log_.lines().empty());
    prefs().DeleteAll();
    EXPECT_EQ(DataManager::Level(), 1);
    EXPECT_EQ(DataManager::DiamondAmount(), 10);
    EXPECT_EQ(DataManager::GivingDiamond(), 10);
    EXPECT_EQ(DataManager::BuyDiamond(), 0);
}

// Values no play can reach come from a damaged file: each reads as the nearest sane one with
// one warning naming the key and the value, however often it is read.
TEST_F(StoredProgress, StoredValuesOutsideTheSaneRangeReadAsTheNearestWithOneWarning) {
    // The rows cover both ends of the level's range, 1 to INT_MAX - 1. The counters have no rows
    // because they accept the whole int range.
    const struct {
        const char* key;
        int stored;
        std::function<int()> read;
        int expected;
    } cases[] = {
        {"Level", INT_MAX, [] { return DataManager::Level(); }, INT_MAX - 1},
        {"Level", 0, [] { return DataManager::Level(); }, 1},
        {"Level", -3, [] { return DataManager::Level(); }, 1},
        {"Level", INT_MIN, [] { return DataManager::Level(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // Goes past DataManager, whose setter would already have corrected the value, so the bad
        // number really is in the store when it is read.
        prefs().SetInt(c.key, c.stored);
        log_.Clear();
        // Read twice on purpose: both reads must give the corrected value, yet the log may hold
        // one line. All rows share the key "Level" and each expects its own warning, so a newly
        // stored bad value has to be reported again.
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_EQ(c.read(), c.expected);
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.lines()[0].level, engine::LogLevel::Warning);
        EXPECT_TRUE(
            log_.Contains("'" + std::string(c.key) + "' holds " + std::to_string(c.stored)));
        EXPECT_EQ(prefs().GetInt(c.key), c.stored) << "reading does not rewrite the file";
    }
}

// A rejected write is logged as "cannot be" and a bad stored value as "holds"; the tests tell the
// two paths apart by these words.
TEST_F(StoredProgress, WritesOutsideTheSaneRangeStoreTheNearestWithAWarning) {
    DataManager::Level(INT_MAX);
    EXPECT_EQ(prefs().GetInt("Level"), INT_MAX - 1);
    DataManager::Level(0);
    EXPECT_EQ(prefs().GetInt("Level"), 1);
    EXPECT_EQ(log_.CountContaining("DataManager: \"Level\" cannot be 2147483647"), 1);
    EXPECT_EQ(log_.CountContaining("DataManager: \"Level\" cannot be 0"), 1);
}

// Every bound at its value and one step past it, written and read back. The figures are spelled
// out rather than taken from the bounds, so a bound moved by one shows.
TEST_F(StoredProgress, EachBoundHoldsAtItsValueAndOneStepPastIt) {
    // DataManager uses one name for getter and setter, so the lambdas pick the setter by passing
    // an argument. The table rows keep references to these four objects, which therefore have to
    // outlive it.
    const std::function<void(int)> level = [](int v) { DataManager::Level(v); };
    const std::function<void(int)> balance = [](int v) { DataManager::DiamondAmount(v); };
    const std::function<void(int)> given = [](int v) { DataManager::GivingDiamond(v); };
    const std::function<void(int)> bought = [](int v) { DataManager::BuyDiamond(v); };
    const struct {
        const char* key;
        const std::function<void(int)>& write;
        std::function<int()> read;
        int value;
        int kept;
    } cases[] = {
        {"Level", level, [] { return DataManager::Level(); }, 1, 1},
        {"Level", level, [] { return DataManager::Level(); }, 0, 1},
        {"Level", level, [] { return DataManager::Level(); }, INT_MAX - 1, INT_MAX - 1},
        {"Level", level, [] { return DataManager::Level(); }, INT_MAX, INT_MAX - 1},
        // The counters' bounds are the int's own: nothing lies past them.
        {"Diamond_Amount", balance, [] { return DataManager::DiamondAmount(); }, INT_MIN, INT_MIN},
        {"Diamond_Amount", balance, [] { return DataManager::DiamondAmount(); }, INT_MAX, INT_MAX},
        {"Giving_Diamond_Amount", given, [] { return DataManager::GivingDiamond(); }, INT_MIN,
         INT_MIN},
        {"Giving_Diamond_Amount", given, [] { return DataManager::GivingDiamond(); }, INT_MAX,
         INT_MAX},
        {"Buy_Diamond_Amount", bought, [] { return DataManager::BuyDiamond(); }, INT_MIN, INT_MIN},
        {"Buy_Diamond_Amount", bought, [] { return DataManager::BuyDiamond(); }, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        // A warning is due only when the value had to be changed: Level 0 is kept as 1 and warns,
        // Level 1 is kept as it is and does not.
        const int warnings = c.value == c.kept ? 0 : 1;
        log_.Clear();
        c.write(c.value);
        EXPECT_EQ(prefs().GetInt(c.key, 99), c.kept) << "written";
        EXPECT_EQ(c.read(), c.kept);
        EXPECT_EQ(log_.CountContaining("DataManager: \"" + std::string(c.key) + "\" cannot be"),
                  warnings);
        // The write above stored the corrected value, so the raw one is put in again to test the
        // reading side by itself. For Level 0 the first half logs "cannot be", and this half logs
        // "holds" after the log is cleared.
        prefs().SetInt(c.key, c.value);
        log_.Clear();
        EXPECT_EQ(c.read(), c.kept) << "read from a file that holds it";
        EXPECT_EQ(log_.CountContaining("'" + std::string(c.key) + "' holds"), warnings);
    }
}

// The stored level a damaged file gave once overflowed when the next level was computed.
TEST_F(StoredProgress, TheLargestStoredLevelStillBuildsABoardAndPassesWithoutOverflow) {
    // SetUp has already booted a game on a store of its own; that engine is dropped before a
    // second one is started on the prepared store.
    engine_.reset();
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetInt("Level", INT_MAX);
    BootAndStart(ShippedDataRoot(), std::move(store));
    GameManager* game = GameManager::Instance();
    EXPECT_EQ(game->currentLevel, DataManager::kMaxLevel);
    ASSERT_NE(LevelManager::Instance()->CurrentLevelModel(), nullptr);
    // At the top level a pass has no next level to move to, so the level must stay where it is.
    // The second round starts from the state the first left behind and shows that the cap holds
    // repeatedly.
    for (int pass = 0; pass < 2; ++pass) {
        game->LevelPassed(true);
        EXPECT_EQ(prefs().GetInt("Level"), DataManager::kMaxLevel);
        game->NextLevel();
        EXPECT_EQ(game->currentLevel, DataManager::kMaxLevel);
        EXPECT_NE(LevelManager::Instance()->CurrentLevelModel(), nullptr);
    }
    // The bad value is reported once for the whole run, boot and both passes included.
    EXPECT_EQ(log_.CountContaining("'Level' holds 2147483647"), 1);
}

// Leaves booting to the tests, which first fill a store or attach a listener. wallet() looks the
// instance up at each call, so a test that boots several times in a loop does not hold on to an
// old one.
class Wallet : public GameFixture {
  protected:
    DiamondManager& wallet() { return *DiamondManager::Instance(); }
};

TEST_F(Wallet, StartingAnnouncesTheStoredBalanceOnce) {
    // Has to exist before the boot, or the announcement made while starting would be missed.
    BalanceListener hud;
    BootAndStart();
    EXPECT_EQ(hud.seen, std::vector<int>{10});
    EXPECT_EQ(wallet().GetGivingDiamond(), 10);
    EXPECT_EQ(wallet().GetBuyDiamond(), 0);
    engine().RunFrames(3);
    EXPECT_EQ(hud.seen.size(), 1u);
}

// Follows one balance through four changes: 100 - 30 = 70, + 10 = 80, + 5 = 85, - 20 = 65. The
// free total goes 100, 110, 90 and the bought total 0, 5, because an addition counts towards one
// of the two and a spend towards neither.
TEST_F(Wallet, EachChangeWritesThroughAndAnnouncesTheNewBalanceWhenAsked) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetInt("Diamond_Amount", 100);
    store->SetInt("Giving_Diamond_Amount", 100);
    BootAndStart(ShippedDataRoot(), std::move(store));
    BalanceListener hud;

    wallet().SpendDiamond(30);
    EXPECT_EQ(hud.seen, std::vector<int>{70});
    EXPECT_EQ(wallet().GetDiamond(), 70);
    EXPECT_EQ(wallet().GetGivingDiamond(), 100) << "spending leaves the totals";
    EXPECT_EQ(wallet().GetBuyDiamond(), 0);

    wallet().AddDiamond(10, false, false);
    EXPECT_EQ(hud.seen.size(), 1u) << "no notice asked";
    EXPECT_EQ(wallet().GetDiamond(), 80);
    EXPECT_EQ(wallet().GetGivingDiamond(), 110);

    // Leaves out the third argument, and the balance is still announced: notice is the default.
    // The 80 before it was silent, so the listener goes from 70 straight to 85.
    wallet().AddDiamond(5, true);
    EXPECT_EQ(hud.seen, (std::vector<int>{70, 85}));
    EXPECT_EQ(wallet().GetBuyDiamond(), 5);
    EXPECT_EQ(wallet().GetGivingDiamond(), 110);

    // A negative free grant lowers the balance and the free total alike, 85 to 65 and 110 to 90.
    // The store is read directly to show that both were written through.
    wallet().AddDiamond(-20, false, true);
    EXPECT_EQ(hud.seen.back(), 65);
    EXPECT_EQ(prefs().GetInt("Diamond_Amount"), 65);
    EXPECT_EQ(prefs().GetInt("Giving_Diamond_Amount"), 90);
}

TEST_F(Wallet, AffordingTheExactBalanceIsAllowed) {
    BootAndStart();
    const struct {
        int cost;
        bool affordable;
    } cases[] = {{0, true}, {9, true}, {10, true}, {11, false}, {-1, true}};
    // The default balance is 10, so 10 is the last affordable cost and 11 the first that is not. A
    // negative cost counts as affordable.
    for (const auto& c : cases)
        EXPECT_EQ(wallet().CanAfford(c.cost), c.affordable) << c.cost;
}

TEST_F(Wallet, CountersStopAtTheThirtyTwoBitLimitsInsteadOfWrapping) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetInt("Diamond_Amount", INT_MAX - 5);
    store->SetInt("Giving_Diamond_Amount", 2'000'000'000);
    BootAndStart(ShippedDataRoot(), std::move(store));
    wallet().AddDiamond(5, false, false);
    EXPECT_EQ(wallet().GetDiamond(), INT_MAX) << "up to the limit is a plain sum";
    EXPECT_EQ(log_.CountContaining("would overflow"), 0);
    // The free total is at 2,000,000,005 by now, and another 200,000,000 would pass 2,147,483,647.
    // The balance is already at its limit, so both counters stop there and each logs its own
    // warning.
    wallet().AddDiamond(200'000'000, false, false);
    EXPECT_EQ(wallet().GetDiamond(), INT_MAX);
    EXPECT_EQ(wallet().GetGivingDiamond(), INT_MAX);
    EXPECT_EQ(log_.CountContaining("DiamondManager: the balance would overflow"), 1);
    EXPECT_EQ(log_.CountContaining("DiamondManager: the free total would overflow"), 1);
    // Spending INT_MIN amounts to adding 2,147,483,648, a number that an int cannot hold even
    // before the sum is made. The balance must stay at the top and not wrap round.
    wallet().SpendDiamond(INT_MIN);
    EXPECT_EQ(wallet().GetDiamond(), INT_MAX);
    // Brings the balance to exactly 0, so that the next spend of 15 leaves -15.
    wallet().SpendDiamond(INT_MAX);
    wallet().SpendDiamond(15);
    EXPECT_EQ(wallet().GetDiamond(), -15) << "an unchecked spend may leave a debt";
    // -15 - 2,147,483,647 is -2,147,483,662, which is 14 below INT_MIN, so the balance stops at
    // INT_MIN with one underflow warning.
    wallet().SpendDiamond(INT_MAX);
    EXPECT_EQ(wallet().GetDiamond(), INT_MIN);
    EXPECT_EQ(log_.CountContaining("DiamondManager: the balance would underflow"), 1);
    EXPECT_EQ(log_.CountContaining("DataManager:"), 0) << "nothing out of range is written";
}

// Each counter's sum reaches its limit as a plain sum and stops there one step past it, with one
// warning naming the counter.
TEST_F(Wallet, EachCounterReachesItsLimitExactlyAndStopsThereOneStepPastIt) {
    const struct {
        const char* what;
        const char* key;
        int start;
        int change;  // added, or spent when negative and `spend`
        // When set, `change` goes to SpendDiamond as it stands, so 5 lowers the balance by 5.
        // Otherwise it goes to AddDiamond, where a negative number does the lowering.
        bool spend;
        bool isBuy;
        int expected;
        const char* warning;  // empty: none
    } cases[] = {
        {"balance to the top", "Diamond_Amount", INT_MAX - 5, 5, false, false, INT_MAX, ""},
        {"balance past the top", "Diamond_Amount", INT_MAX - 5, 6, false, false, INT_MAX,
         "the balance would overflow"},
        {"balance to the bottom", "Diamond_Amount", INT_MIN + 5, 5, true, false, INT_MIN, ""},
        {"balance past the bottom", "Diamond_Amount", INT_MIN + 5, 6, true, false, INT_MIN,
         "the balance would underflow"},
        {"free total to the top", "Giving_Diamond_Amount", INT_MAX - 5, 5, false, false, INT_MAX,
         ""},
        {"free total past the top", "Giving_Diamond_Amount", INT_MAX - 5, 6, false, false, INT_MAX,
         "the free total would overflow"},
        {"free total to the bottom", "Giving_Diamond_Amount", INT_MIN + 5, -5, false, false,
         INT_MIN, ""},
        {"free total past the bottom", "Giving_Diamond_Amount", INT_MIN + 5, -6, false, false,
         INT_MIN, "the free total would underflow"},
        {"bought total to the top", "Buy_Diamond_Amount", INT_MAX - 5, 5, false, true, INT_MAX, ""},
        {"bought total past the top", "Buy_Diamond_Amount", INT_MAX - 5, 6, false, true, INT_MAX,
         "the bought total would overflow"},
    };
    // Each row seeds one counter and leaves the others at their defaults. In the rows for the
    // totals the balance thus starts at 10 and stays far from its own limits, so a warning can
    // come only from the counter under test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = engine::PreferenceStore::OpenInMemory();
        store->SetInt(c.key, c.start);
        BootAndStart(ShippedDataRoot(), std::move(store));
        log_.Clear();
        if (c.spend)
            wallet().SpendDiamond(c.change);
        else
            wallet().AddDiamond(c.change, c.isBuy, false);
        EXPECT_EQ(prefs().GetInt(c.key), c.expected);
        // Adds up both kinds of warning over all the counters, so a second one from a counter the
        // row does not name fails here; the check below then asks for the right name.
        EXPECT_EQ(log_.CountContaining("would overflow") + log_.CountContaining("would underflow"),
                  *c.warning ? 1 : 0);
        if (*c.warning) {
            EXPECT_EQ(log_.CountContaining(std::string("DiamondManager: ") + c.warning), 1);
        }
        EXPECT_EQ(log_.CountContaining("DataManager:"), 0) << "nothing out of range is written";
    }
}

// A store on a disk that fills up while the game runs.
class FullDiskGame : public GameFixture {
  protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the X's in place, so it needs a string it may
        // change.
        std::string pattern = (std::filesystem::temp_directory_path() / "progress-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.db";
        BootAndStart(ShippedDataRoot(), engine::PreferenceStore::Open(file_));
    }
    void TearDown() override {
        // The game is taken down before the folder that holds its store file is removed.
        GameFixture::TearDown();
        std::filesystem::remove_all(dir_);
    }
    // What a fresh look at the file finds.
    int OnDisk(const std::string& key, int absent) {
        // Opens a second store on the file, so values that live only in the running game's memory
        // do not show. `absent` comes back for a key the file lacks; the tests pass -1, which none
        // of the expected values equals.
        return engine::PreferenceStore::Open(file_)->GetInt(key, absent);
    }

    DiamondManager& wallet() { return *DiamondManager::Instance(); }

    // A member, so it is already in place when SetUp opens the store.
    sqlite_faults::FullDisk disk_;
    std::filesystem::path dir_, file_;
};

// A pass is worth one level and 10 diamonds. The first is saved, leaving level 2 with 20 diamonds
// in the file; the three on the full disk take the game to level 5 with 50, while the file keeps
// the older set whole and not a mix of the two.
TEST_F(FullDiskGame, PassingLevelsGoesOnInMemoryAndTheFileStaysConsistent) {
    GameManager* game = GameManager::Instance();
    game->LevelPassed(true);
    game->NextLevel();
    disk_.Fill(true);
    for (int pass = 0; pass < 3; ++pass) {
        game->LevelPassed(true);
        game->NextLevel();
        engine().RunFrames(2);
    }
    EXPECT_EQ(game->currentLevel, 5);
    EXPECT_EQ(DataManager::Level(), 5);
    EXPECT_EQ(wallet().GetDiamond(), 50);
    EXPECT_EQ(wallet().GetGivingDiamond(), 50);
    EXPECT_NE(LevelManager::Instance()->CurrentLevelModel(), nullptr);
    // Many writes fail during the three passes, but the player's log gets a single line about it.
    EXPECT_EQ(log_.CountContaining("could not save preferences"), 1);
    EXPECT_TRUE(prefs().HadWriteFailure());
    EXPECT_EQ(OnDisk("Level", -1), 2);
    EXPECT_EQ(OnDisk("Diamond_Amount", -1), 20);
    EXPECT_EQ(OnDisk("Giving_Diamond_Amount", -1), 20);

    disk_.Fill(false);
    // The grant itself changes just the two diamond counters, 50 + 100 = 150. Level 5 reaching the
    // file as well shows that the values which failed to save earlier are written along with the
    // next successful change.
    wallet().AddDiamond(100, false, true);
    EXPECT_EQ(OnDisk("Level", -1), 5);
    EXPECT_EQ(OnDisk("Diamond_Amount", -1), 150);
    EXPECT_EQ(OnDisk("Giving_Diamond_Amount", -1), 150);
}

// GetDiamond reads the store, while a change is computed from the manager's own counter. After the
// clearing the first gives the default 10, the second still holds 10 + 40 = 50, and adding 1
// stores 51 and not 11.
TEST_F(Wallet, TheWalletKeepsItsCountersWhenTheStoreIsClearedUnderIt) {
    BootAndStart();
    wallet().AddDiamond(40, false, false);
    prefs().DeleteAll();
    EXPECT_EQ(wallet().GetDiamond(), 10) << "the store reads its default again";
    wallet().AddDiamond(1, false, false);
    EXPECT_EQ(wallet().GetDiamond(), 51) << "the next change writes the in-memory balance back";
}

}  // namespace
