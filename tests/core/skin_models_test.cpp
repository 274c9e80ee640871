// Every skin the sheet lists can be worn: its ring model and its shop picture ship with the game,
// and the ring fits a holder's slot whatever its shape.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/object/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/sheet/csv_sheet.h"
#include "skins/skin_model.h"
#include "support/game_fixture.h"

namespace {

// One row of Skin.csv, cut down to the two columns these tests read. The type is the skin's
// rarity, and the sheet test accepts exactly the values 0, 1 and 2.
struct SkinRow {
    std::string name;
    int type = 0;
};

// A sheet that does not load, or that lacks either column, gives an empty list and no failure of
// its own. Callers must assert that the list is not empty, or their loops would pass without
// checking a single skin.
std::vector<SkinRow> ShippedSkins() {
    std::vector<SkinRow> skins;
    std::optional<engine::Sheet> sheet = engine::LoadSheet(ShippedDataRoot() / "Sheets/Skin.csv");
    if (!sheet)
        return skins;
    auto name = sheet->Column("Name");
    auto type = sheet->Column("Type");
    if (!name || !type)
        return skins;
    // A row too short for either column makes at() throw, and a Type with no leading number makes
    // stoi throw, so a malformed row fails the test and is not dropped.
    for (const engine::SheetRow& row : sheet->rows)
        skins.push_back({row.cells.at(*name), std::stoi(row.cells.at(*type))});
    return skins;
}

TEST(SkinSheet, ListsEnoughSkinsOfEachRarityWithTheDefaultFirst) {
    std::vector<SkinRow> skins = ShippedSkins();
    ASSERT_FALSE(skins.empty());
    EXPECT_EQ(skins.front().name, "1");
    EXPECT_EQ(skins.front().type, 0);
    std::map<int, int> perType;
    std::set<std::string> names;
    for (const SkinRow& skin : skins) {
        ++perType[skin.type];
        EXPECT_TRUE(names.insert(skin.name).second) << "twice: " << skin.name;
        // The name is joined into file names and a resource path by the test below, so "a/b" would
        // point into another folder.
        EXPECT_EQ(skin.name.find_first_of(" /\\."), std::string::npos) << skin.name;
    }
    // Must come before the loop below: perType[type] inserts a missing key with 0, so a sheet with
    // only rarities 0 and 1 would have three entries after it.
    EXPECT_EQ(perType.size(), 3u);
    for (int type : {0, 1, 2})
        EXPECT_GE(perType[type], 5) << "rarity " << type;
}

class ShippedSkinModels : public GameFixture {};

TEST_F(ShippedSkinModels, EachSkinHasAPictureAndARingThatFitsTheSlot) {
    Boot();
    const std::filesystem::path resources = ShippedDataRoot() / "Resources";
    std::vector<SkinRow> skins = ShippedSkins();
    ASSERT_FALSE(skins.empty());
    for (const SkinRow& skin : skins) {
        SCOPED_TRACE(skin.name);
        // The file checks are EXPECTs, so a missing picture does not hide a missing ring. The
        // pointer checks further down are ASSERTs because the lines after them dereference the
        // result.
        EXPECT_TRUE(std::filesystem::is_regular_file(resources / "Prefabs/Skin/Torus" /
                                                     (skin.name + ".json")));
        EXPECT_TRUE(std::filesystem::is_regular_file(resources / "Textures/Skin/Items" /
                                                     (skin.name + ".svg")));
        engine::GameObject* copy =
            engine().resources().Instantiate("Prefabs/Skin/Torus/" + skin.name);
        ASSERT_NE(copy, nullptr);
        SkinModel* model = copy->GetComponent<SkinModel>();
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->GetModel(), nullptr);
        EXPECT_EQ(model->GetModel()->gameObject().name(), "Model");
        engine::MeshRenderer* renderer = model->GetMeshRenderer();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->mesh(), nullptr);
        ASSERT_NE(renderer->sharedMaterial(), nullptr);
        // White, so that the colour each ring is given shows as it is.
        EXPECT_EQ(renderer->sharedMaterial()->color, engine::Color(1.0f));
        const engine::Mesh& mesh = *renderer->mesh();
        ASSERT_GT(mesh.triangleCount(), 0u);
        // With no vertices these starting values would satisfy all three bounds below.
        float outer = 0.0f, inner = 1e9f, top = 0.0f;
        for (const glm::vec3& p : mesh.positions) {
            // Distance from the vertical axis, whatever the height: x = 0.3 and z = 0.4 give 0.5,
            // which is too wide for the slot.
            float fromAxis = std::hypot(p.x, p.z);
            outer = std::max(outer, fromAxis);
            inner = std::min(inner, fromAxis);
            top = std::max(top, std::abs(p.y));
        }
        EXPECT_LE(outer, 0.44f + 1e-5f);
        EXPECT_LE(top, 0.12f + 1e-5f);
        // The stick (radius 0.07) passes through the hole.
        EXPECT_GT(inner, 0.1f);
        if (skin.name != "1") {
            EXPECT_EQ(renderer->sharedMaterial()->name, "Materials/Skins/" + skin.name);
        }
        engine().scene().Destroy(copy);
    }
    // Leaving out the first letter matches both "Error" and "error" in the log.
    EXPECT_EQ(log_.CountContaining("rror"), 0) << "a template or material failed to load";
}

}  // namespace
