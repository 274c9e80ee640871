#include <gtest/gtest.h>

#include <climits>

#include "core/game_events.h"
#include "progress/data_manager.h"
#include "progress/diamond_manager.h"
#include "support/game_fixture.h"

namespace {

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

class StoredProgress : public GameFixture {
  protected:
    void SetUp() override { Boot(); }
};

TEST_F(StoredProgress, AFreshStoreReadsTheDefaultsWithoutWritingThem) {
    EXPECT_EQ(DataManager::Level(), 1);
    EXPECT_EQ(DataManager::DiamondAmount(), 10);
    EXPECT_EQ(DataManager::GivingDiamond(), 10);
    EXPECT_EQ(DataManager::BuyDiamond(), 0);
    EXPECT_TRUE(prefs().Entries().empty());
}

TEST_F(StoredProgress, AnyValueWrittenIsReadBackAsItIsAndClearingRestoresTheDefaults) {
    for (int value : {0, -5, 1, INT_MAX, INT_MIN}) {
        DataManager::Level(value);
        DataManager::DiamondAmount(value);
        DataManager::GivingDiamond(value);
        DataManager::BuyDiamond(value);
        EXPECT_EQ(DataManager::Level(), value);
        EXPECT_EQ(DataManager::DiamondAmount(), value);
        EXPECT_EQ(DataManager::GivingDiamond(), value);
        EXPECT_EQ(DataManager::BuyDiamond(), value);
    }
    EXPECT_EQ(prefs().GetInt("Level", 99), INT_MIN) << "stored under the shared key";
    prefs().DeleteAll();
    EXPECT_EQ(DataManager::Level(), 1);
    EXPECT_EQ(DataManager::DiamondAmount(), 10);
    EXPECT_EQ(DataManager::GivingDiamond(), 10);
    EXPECT_EQ(DataManager::BuyDiamond(), 0);
}

class Wallet : public GameFixture {
  protected:
    DiamondManager& wallet() { return *DiamondManager::Instance(); }
};

TEST_F(Wallet, StartingAnnouncesTheStoredBalanceOnce) {
    BalanceListener hud;
    BootAndStart();
    EXPECT_EQ(hud.seen, std::vector<int>{10});
    EXPECT_EQ(wallet().GetGivingDiamond(), 10);
    EXPECT_EQ(wallet().GetBuyDiamond(), 0);
    engine().RunFrames(3);
    EXPECT_EQ(hud.seen.size(), 1u);
}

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

    wallet().AddDiamond(5, true);
    EXPECT_EQ(hud.seen, (std::vector<int>{70, 85}));
    EXPECT_EQ(wallet().GetBuyDiamond(), 5);
    EXPECT_EQ(wallet().GetGivingDiamond(), 110);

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
    for (const auto& c : cases)
        EXPECT_EQ(wallet().CanAfford(c.cost), c.affordable) << c.cost;
}

TEST_F(Wallet, CountersStopAtTheirLimitsInsteadOfWrapping) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetInt("Diamond_Amount", INT_MAX - 5);
    BootAndStart(ShippedDataRoot(), std::move(store));
    wallet().AddDiamond(10, false, false);
    EXPECT_EQ(wallet().GetDiamond(), INT_MAX);
    EXPECT_EQ(log_.CountContaining("DiamondManager: the balance would overflow"), 1);
    wallet().SpendDiamond(INT_MIN);
    EXPECT_EQ(wallet().GetDiamond(), INT_MAX);
}

TEST_F(Wallet, TheWalletKeepsItsCountersWhenTheStoreIsClearedUnderIt) {
    BootAndStart();
    wallet().AddDiamond(40, false, false);
    prefs().DeleteAll();
    EXPECT_EQ(wallet().GetDiamond(), 10) << "the store reads its default again";
    wallet().AddDiamond(1, false, false);
    EXPECT_EQ(wallet().GetDiamond(), 51) << "the next change writes the in-memory balance back";
}

}  // namespace
