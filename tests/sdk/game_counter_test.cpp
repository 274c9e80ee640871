/*
 * Tests the stored game counter, written and read through the two forms of GameCounut over an
 * engine's preference store. Reads fall back to 0, and without an engine both forms only log.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "sdk/core/brevano_constants.h"
#include "sdk/core/brevano_data_manager.h"

namespace {

// An engine over an empty in-memory preference store, as on a fresh install.
class FreshStore : public ::testing::Test {
  protected:
    engine::PreferenceStore& prefs() { return engine_.prefs(); }

    // Declared before the engine, so it is built first and destroyed last.
    engine::LogCapture log_;
    engine::Engine engine_{engine::EngineOptions{}};
};

TEST_F(FreshStore, TheGameCounterReadsZeroWithoutWritingIt) {
    EXPECT_STREQ(BrevanoConstants::PALY_GAME_COUNT, "game_count");
    EXPECT_EQ(BrevanoDataManager::GameCounut(), 0);
    EXPECT_FALSE(prefs().HasKey("game_count"));
}

TEST_F(FreshStore, TheGameCounterStoresEveryValueUnchangedUnderItsKey) {
    for (int value : {1, 2, 5, 1000, 0, -3, INT_MAX, INT_MIN}) {
        BrevanoDataManager::GameCounut(value);
        EXPECT_EQ(BrevanoDataManager::GameCounut(), value);
        // The fallback 12345 is not among the tested values, so a missing key cannot pass for a
        // stored one.
        EXPECT_EQ(prefs().GetInt("game_count", 12345), value);
    }
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FreshStore, TheGameCounterIsZeroAgainAfterTheStoreIsWiped) {
    BrevanoDataManager::GameCounut(7);
    ASSERT_TRUE(prefs().DeleteAll());
    EXPECT_EQ(BrevanoDataManager::GameCounut(), 0);
}

TEST_F(FreshStore, ACounterStoredAsAnotherTypeReadsZero) {
    ASSERT_TRUE(prefs().SetString("game_count", "seven"));
    // The text is not parsed as a number; the read falls back to 0.
    EXPECT_EQ(BrevanoDataManager::GameCounut(), 0);
}

TEST(GameCounterWithoutEngine, ReadsZeroAndWritesNothingWithALineEach) {
    engine::LogCapture log;
    EXPECT_EQ(BrevanoDataManager::GameCounut(), 0);
    BrevanoDataManager::GameCounut(3);
    // The read and the write account for one line each.
    EXPECT_EQ(log.CountContaining("BrevanoDataManager: no preference store"), 2);
}

}  // namespace
