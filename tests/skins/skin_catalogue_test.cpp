/*
 * Loads a Skin sheet into the catalogue and checks its lists, counts and log lines, and how
 * ownership and the skin in use are kept in the preference store. Each test writes its sheets to a
 * temporary data root, boots the game on it and then asks the SkinManager singleton. Sheets, and a
 * prefilled store where a test has one, must be in place before the boot, because the checks read
 * what loading made of them.
 */
#include <gtest/gtest.h>

#include "core/game_events.h"
#include "skins/skin_data_manager.h"
#include "skins/skin_manager.h"
#include "support/game_fixture.h"

namespace {

// A catalogue of its own: IDs out of order, a bad type, a repeated name.
constexpr const char* kSheet =
    "ID,Name,Type\n"
    "1,1,0\n"
    "7,ice,0\n"
    "3,ember,1\n"
    "2,moss,0\n"
    "4,blank,100\n"
    "5,ice,2\n"
    "6,gold,2\n"
    "x,broken,1\n";

class Catalogue : public GameFixture {
  protected:
    // The singleton is fetched after Boot, so skins_ stays null until Start, or the test itself,
    // has booted the game.
    void Start(std::unique_ptr<engine::PreferenceStore> store = nullptr) {
        data_.WriteSheet("LevelDesign", TempDataRoot::LevelSheet(12));
        data_.WriteSheet("Skin", kSheet);
        Boot(data_.path(), std::move(store));
        skins_ = SkinManager::Instance();
    }
    // A type without a list comes out as an empty vector, just like a type whose list is empty, so
    // tests that care about the difference call GetSkinListByType themselves.
    std::vector<std::string> Names(SkinType type) {
        std::vector<std::string> names;
        if (auto* list = skins_->GetSkinListByType(type))
            for (const auto& bean : *list)
                names.push_back(bean->name);
        return names;
    }
    TempDataRoot data_;
    SkinManager* skins_ = nullptr;
};

TEST_F(Catalogue, RowsLoadInSheetOrderByRarityAndBadRowsAreNamed) {
    Start();
    // IDs 1, 7 and 2 keep the order they have in the sheet; sorting by ID would put moss before
    // ice.
    EXPECT_EQ(Names(SkinType::Common), (std::vector<std::string>{"1", "ice", "moss"}));
    EXPECT_EQ(Names(SkinType::Rare), (std::vector<std::string>{"ember"}));
    EXPECT_EQ(Names(SkinType::Legendary), (std::vector<std::string>{"gold"}));
    EXPECT_EQ(skins_->GetSkinListByType(SkinType::Blank), nullptr);
    EXPECT_EQ(skins_->GetSkinList().size(), 5u);
    EXPECT_EQ(skins_->GetSkinData("moss")->id, 2);
    EXPECT_EQ(skins_->GetSkinData("nope"), nullptr);
    EXPECT_EQ(log_.CountContaining("Skin.csv: line 6: Type \"100\" is not 0, 1 or 2"), 1);
    EXPECT_EQ(log_.CountContaining("Skin.csv: line 7: Name \"ice\" is already used"), 1);
    EXPECT_EQ(log_.CountContaining("Skin.csv: line 9: ID \"x\" is not a whole number"), 1);
    // The type does not narrow All: Rare holds one skin and still gives 5.
    for (SkinType type : SkinManager::skinTypes)
        EXPECT_EQ(skins_->GetSkinCount(type, UnlockStatus::All), 5) << "All counts every skin";
}

TEST_F(Catalogue, AFreshStoreOwnsOnlyTheDefaultSkinAndUsesIt) {
    Start();
    EXPECT_EQ(SkinDataManager::UseSkinName(), "1");
    // Common holds 1, ice and moss, of which a fresh store owns just the default 1, hence 1
    // unlocked and 2 locked.
    const struct {
        SkinType type;
        int unlocked, locked;
    } cases[] = {{SkinType::Common, 1, 2}, {SkinType::Rare, 0, 1}, {SkinType::Legendary, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(skins_->GetSkinCount(c.type, UnlockStatus::Unlocked), c.unlocked);
        EXPECT_EQ(skins_->GetSkinCount(c.type, UnlockStatus::NotUnlock), c.locked);
        EXPECT_EQ(skins_->IsHaveNotUnlockSkin(c.type), c.locked > 0);
    }
    EXPECT_EQ(skins_->GetSkinCount(SkinType::Common, static_cast<UnlockStatus>(7)), 0);
}

TEST_F(Catalogue, OwnershipReadsExactlyOneAndTheDefaultIsAlwaysOwned) {
    auto store = engine::PreferenceStore::OpenInMemory();
    // Three stored values are tried: 0 on the default skin, which stays owned all the same, 2,
    // which does not count as owned, and 1, which does.
    store->SetInt("skin_unlock_1", 0);
    store->SetInt("skin_unlock_ember", 2);
    store->SetInt("skin_unlock_gold", 1);
    Start(std::move(store));
    EXPECT_TRUE(SkinManager::IsUnlockSkin("1"));
    EXPECT_FALSE(SkinManager::IsUnlockSkin("ember")) << "2 is not owned";
    EXPECT_TRUE(SkinManager::IsUnlockSkin(*skins_->GetSkinData("gold")));
    EXPECT_EQ(skins_->GetSkinCount(SkinType::Legendary, UnlockStatus::Unlocked), 1);
    EXPECT_EQ(skins_->GetSkinCount(SkinType::Rare, UnlockStatus::NotUnlock), 1);
}

TEST_F(Catalogue, UnlockingTwiceOwnsOnceAndUnknownNamesStoreNothing) {
    Start();
    skins_->UnlockSkin("ember");
    skins_->UnlockSkin("ember");
    // Both name lists must follow the unlock: ember leaves the locked one and stands once in the
    // other after two calls.
    EXPECT_EQ(*skins_->UnlockedNames(SkinType::Rare), std::vector<std::string>{"ember"});
    EXPECT_TRUE(skins_->NotUnlockedNames(SkinType::Rare)->empty());
    EXPECT_EQ(prefs().GetInt("skin_unlock_ember", -1), 1);
    EXPECT_EQ(SkinDataManager::UseSkinName(), "1") << "unlocking does not change the skin in use";
    skins_->UnlockSkin("nope");
    EXPECT_FALSE(prefs().HasKey("skin_unlock_nope"));
}

TEST_F(Catalogue, ChangingToTheSameSkinTwiceStoresAndAnnouncesOnce) {
    Start();
    struct Listener {
        std::vector<std::string> heard;
        void OnSkin(const std::string& name) { heard.push_back(name); }
    } listener;
    // The listener lives on this test's stack, so it must be unsubscribed before the test ends.
    // Subscribing after Start keeps events of the boot out of the list.
    GameEvents::SkinChanged.Subscribe(&listener, &Listener::OnSkin);
    skins_->ChangeSkin("1");  // already in use
    skins_->ChangeSkin("gold");
    skins_->ChangeSkin("gold");
    GameEvents::SkinChanged.Unsubscribe(&listener, &Listener::OnSkin);
    EXPECT_EQ(listener.heard, std::vector<std::string>{"gold"});
    EXPECT_EQ(prefs().GetString("use_skin"), "gold");
    EXPECT_TRUE(SkinManager::IsUseSkin("gold"));
}

// A name that cannot be its files' name was sold in the shop and then refused by every ring and
// cell (16 lines), and one too long for a file stopped the game: the row is left out at load.
TEST_F(Catalogue, ANameItsFilesCannotHaveLeavesTheRowOutWithALineNamingTheLine) {
    data_.WriteSheet("LevelDesign", TempDataRoot::LevelSheet(12));
    // Start would write kSheet, so this test boots by hand. The two long names stand on either
    // side of the limit: 251 bytes is refused and 250 is kept.
    data_.WriteSheet("Skin",
                     "ID,Name,Type\n"
                     "1,1,0\n"
                     "2,Skin/../1,0\n"
                     "3,..,1\n"
                     "4,.,1\n"
                     "5," +
                         std::string(251, 'n') +
                         ",2\n"
                         "6,back\\slash,2\n"
                         "7," +
                         std::string(250, 'k') + ",2\n");
    Boot(data_.path());
    skins_ = SkinManager::Instance();
    const char* lines[] = {
        "Skin.csv: line 3: Name \"Skin/../1\" holds a folder separator; row skipped",
        "Skin.csv: line 4: Name \"..\" is not a name but a folder; row skipped",
        "Skin.csv: line 5: Name \".\" is not a name but a folder; row skipped",
        "Skin.csv: line 6: Name \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn... (251 "
        "bytes)\" "
        "has a name of 251 bytes, more than the 250 it can have; row skipped",
        "Skin.csv: line 7: Name \"back\\slash\" holds a folder separator; row skipped",
    };
    for (const char* line : lines)
        EXPECT_EQ(log_.CountContaining(line), 1) << line;
    // Counting every line that mentions Skin.csv shows that the five rows above are the sole ones
    // complained about, so the 250-byte name passes silently.
    EXPECT_EQ(log_.CountContaining("Skin.csv"), static_cast<int>(std::size(lines)));
    EXPECT_EQ(Names(SkinType::Common), std::vector<std::string>{"1"});
    EXPECT_TRUE(Names(SkinType::Rare).empty());
    EXPECT_EQ(Names(SkinType::Legendary), std::vector<std::string>{std::string(250, 'k')})
        << "a name that leaves room for its files is kept";
    EXPECT_EQ(skins_->GetSkinCount(SkinType::Legendary, UnlockStatus::NotUnlock), 1);
}

TEST_F(Catalogue, NoSheetGivesEmptyPagesAndZeroCounts) {
    data_.WriteSheet("LevelDesign", TempDataRoot::LevelSheet(12));
    Boot(data_.path());
    skins_ = SkinManager::Instance();
    for (SkinType type : SkinManager::skinTypes) {
        // A type with no rows still has a list; null is what Blank gives in the first test.
        ASSERT_NE(skins_->GetSkinListByType(type), nullptr);
        EXPECT_TRUE(skins_->GetSkinListByType(type)->empty());
        EXPECT_EQ(skins_->GetSkinCount(type, UnlockStatus::All), 0);
    }
}

}  // namespace
