#include <gtest/gtest.h>

#include <string>

#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/object/scene.h"
#include "skins/skin_data_manager.h"
#include "skins/skin_manager.h"
#include "skins/skin_model.h"
#include "support/game_fixture.h"

namespace {

using StoredSkin = GameFixture;

// A stored skin in use that names no skin used to be asked for by every ring, one refused or
// missing model a line (51 lines over two levels), and a name too long for a file stopped the
// game at start. It now reads as the default skin, with one line for the whole run.
TEST_F(StoredSkin, AValueThatNamesNoSkinReadsAsTheDefaultWithOneLineOverTwoLevels) {
    const struct {
        const char* what;
        std::string stored;
        std::string why;
    } cases[] = {
        {"too long for a file", std::string(300, 'x'),
         "cannot be a skin's name: it has a name of 300 bytes, more than the 250 it can have"},
        {"a path", "../Torus/1", "cannot be a skin's name: it holds a folder separator"},
        {"the parent folder", "..", "cannot be a skin's name: it is not a name but a folder"},
        {"empty", "", "cannot be a skin's name: it is empty"},
        {"a skin the sheet does not have", "platinum", "is no skin of the catalogue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = engine::PreferenceStore::OpenInMemory();
        store->SetString("use_skin", c.stored);
        log_.Clear();
        BootAndStart(ShippedDataRoot(), std::move(store));
        LevelManager::Instance()->CreateLevel(2);  // a second board: every ring asks again
        engine().RunFrames(2);

        EXPECT_EQ(log_.CountContaining("preference 'use_skin' holds \""), 1);
        EXPECT_EQ(log_.CountContaining(c.why + "; using \"1\""), 1);
        EXPECT_EQ(log_.CountContaining("refused"), 0);
        EXPECT_EQ(log_.CountContaining("missing template"), 0);
        EXPECT_EQ(SkinDataManager::UseSkinName(), "1");
        EXPECT_TRUE(SkinManager::IsUseSkin("1"));
        EXPECT_FALSE(SkinManager::IsUseSkin(c.stored));
        const auto rings = engine().scene().FindObjectsOfType<Torus>(true);
        ASSERT_FALSE(rings.empty());
        for (Torus* ring : rings)
            EXPECT_EQ(ring->gameObject().GetComponentsInChildren<SkinModel>(true).size(), 1u)
                << "every ring wears the default model";
    }
}

TEST_F(StoredSkin, ASkinOfTheSheetIsReadAsStoredWithoutALine) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetString("use_skin", "3");
    BootAndStart(ShippedDataRoot(), std::move(store));
    EXPECT_EQ(SkinDataManager::UseSkinName(), "3");
    EXPECT_EQ(log_.CountContaining("use_skin"), 0);
}

}  // namespace
