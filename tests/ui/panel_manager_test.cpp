/*
 * Drives PanelManager through a real engine that reads panel templates from a temporary folder.
 * Each test starts from the same fixture: the templates are written, the engine is built over
 * them, Marker is registered, then the manager is given its layer canvases. The tests open and
 * close panels by name or object and compare the manager's register and layer entries with the
 * scene's own objects. The two can differ for a while, since the bookkeeping changes at once but
 * an object goes only after a step or at the end of its fade.
 */
#include "ui/panel_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/log/log.h"
#include "engine/ui/graphic.h"
#include "game/game_bootstrap.h"

namespace {

class Marker : public engine::Component {
    ENGINE_COMPONENT(Marker)
};

// An engine over a data folder with two panel templates and a manager with two layer canvases.
class Panels : public ::testing::Test {
  protected:
    void SetUp() override {
        // A random suffix keeps test processes running at the same time out of each other's
        // folders, which TearDown deletes whole.
        std::random_device seed;
        root_ =
            std::filesystem::temp_directory_path() / ("spindle-panels-" + std::to_string(seed()));
        std::filesystem::create_directories(root_ / "Resources/Prefabs/UI/Skin");
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before the engine can read it.
        std::ofstream(root_ / "Resources/Prefabs/UI/Skin/SkinPanel.json")
            << R"({"name": "SkinPanel", "components": [{"type": "Marker"}]})";
        std::ofstream(root_ / "Resources/Prefabs/UI/Other.json")
            << R"({"name": "Other", "components": [{"type": "Marker"}]})";
        engine_ = CreateGameEngine(root_, nullptr);
        // The templates name the type "Marker", so it is registered before a test loads one.
        engine_->components().Register<Marker>();
        auto& scene = engine_->scene();
        for (int i = 0; i < 2; ++i)
            canvases_.push_back(&scene.CreateGameObject("Layer" + std::to_string(i))->transform());
        manager_ = scene.CreateGameObject("PanelManager")->AddComponent<PanelManager>();
        // A canvas's position in this list is its layer number: Layer0 serves 0 and Layer1 serves
        // 1.
        for (auto* c : canvases_)
            manager_->m_canvasList.push_back(engine::RefTo(c));
    }
    void TearDown() override {
        // The engine goes before the folder it was built over; manager_ and canvases_ must not be
        // used after this.
        engine_.reset();
        std::filesystem::remove_all(root_);
    }

    // Declared first, so it exists before SetUp builds the engine.
    engine::LogCapture log_;
    std::filesystem::path root_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<engine::Transform*> canvases_;
    PanelManager* manager_ = nullptr;
};

TEST_F(Panels, OpeningTwiceReusesThePanelAndBringsItToTheFront) {
    Marker* first = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    ASSERT_NE(first, nullptr);
    // The object is named after the path it was opened with, not the template's own "SkinPanel".
    EXPECT_EQ(first->gameObject().name(), "Skin/SkinPanel");
    EXPECT_EQ(first->transform().parent(), canvases_[1]);
    // Puts another panel in front, and the next line hides the first, so the reopening has both an
    // order and an active state to restore.
    manager_->CreatePanel<Marker>("Other", 1);
    first->gameObject().SetActive(false);

    Marker* second = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_EQ(canvases_[1]->children().back(), &first->transform());
    EXPECT_EQ(canvases_[1]->childCount(), 2);
    // Three opens give three entries, though the canvas holds only two children.
    EXPECT_EQ(manager_->layerEntryCount(1), 3u) << "every open appends to its layer";
    EXPECT_TRUE(manager_->IsOpenPanel("Skin/SkinPanel"));
}

TEST_F(Panels, ClosingDestroysTheFileAndTheRegisterEntry) {
    Marker* shop = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    auto ref = engine::RefTo(&shop->gameObject());
    manager_->DestroyPanel(&shop->gameObject());
    EXPECT_FALSE(manager_->IsOpenPanel("Skin/SkinPanel"));
    EXPECT_FALSE(manager_->IsOpenAnyPanel());
    EXPECT_EQ(manager_->layerEntryCount(1), 0u);
    // The object is checked only after a step; from then on shop dangles, and only ref may be
    // asked.
    engine_->StepFixed();
    EXPECT_FALSE(ref);

    Marker* fresh = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    ASSERT_NE(fresh, nullptr);
    manager_->DestroyPanel("Skin/SkinPanel");
    manager_->DestroyPanel("Skin/SkinPanel");  // no longer open: nothing
    manager_->DestroyPanel("Never");
    EXPECT_FALSE(manager_->IsOpenAnyPanel());
}

TEST_F(Panels, WithTimesSetPanelsGrowAndFadeInAndFadeOutUntouchableBeforeTheyGo) {
    std::ofstream(root_ / "Resources/Prefabs/UI/Fading.json") << R"({"name": "Fading",
        "components": [{"type": "Marker"}],
        "children": [{"name": "Dim"}, {"name": "Body"}]})";
    manager_->openTime = 0.2f;
    manager_->closeTime = 0.2f;
    manager_->openScale = 0.8f;
    Marker* panel = manager_->CreatePanel<Marker>("Fading", 0);
    ASSERT_NE(panel, nullptr);
    engine::Transform* dim = panel->transform().Find("Dim");
    engine::Transform* body = panel->transform().Find("Body");
    // The template lists no CanvasGroup, so opening the panel has to supply it.
    auto* group = panel->gameObject().GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(group && dim && body);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(body->localScale().x, 0.8f);
    // Half of the 0.2 second opening, so alpha is strictly between its ends; the later 0.2 makes
    // 0.3, past the end.
    engine_->RunSeconds(0.1f);
    EXPECT_GT(group->alpha(), 0.0f);
    EXPECT_LT(group->alpha(), 1.0f);
    engine_->RunSeconds(0.2f);
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(body->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(dim->localScale(), glm::vec3(1.0f)) << "the dim keeps covering the screen";

    // Closing hides the body first, as the shop does: the fade shows the panel as the close left
    // it, the dim alone.
    auto ref = engine::RefTo(&panel->gameObject());
    body->gameObject().SetActive(false);
    manager_->DestroyPanel(&panel->gameObject());
    EXPECT_FALSE(manager_->IsOpenAnyPanel()) << "closed for the game at once";
    EXPECT_EQ(manager_->layerEntryCount(0), 0u);
    EXPECT_EQ(manager_->closingCount(), 1u);
    EXPECT_FALSE(body->gameObject().activeSelf());
    EXPECT_TRUE(dim->gameObject().activeSelf());
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_FALSE(group->interactable());
    Marker* again = manager_->CreatePanel<Marker>("Fading", 0);
    EXPECT_NE(again, panel) << "a new open builds afresh while the old one fades";
    // The fading object gives up its name, leaving it to the new panel.
    EXPECT_NE(panel->gameObject().name(), "Fading");
    engine_->RunSeconds(0.1f);
    EXPECT_TRUE(ref);
    EXPECT_LT(group->alpha(), 1.0f);
    EXPECT_FALSE(body->gameObject().activeSelf()) << "what the close hid stays hidden";
    engine_->RunSeconds(0.2f);
    EXPECT_FALSE(ref) << "gone at the end of its fade";
    EXPECT_EQ(manager_->closingCount(), 0u);
    // The end of the old fade must not unregister the new panel of the same name.
    EXPECT_TRUE(manager_->IsOpenPanel("Fading"));
}

TEST_F(Panels, StaleLayerEntriesAreSkippedAndChildPanelsOnlyLeaveTheRegister) {
    Marker* shop = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);  // two entries, one object
    manager_->DestroyPanel(&shop->gameObject());
    engine_->StepFixed();
    // Closing took out one of the two entries; the one left refers to a destroyed object.
    EXPECT_EQ(manager_->layerEntryCount(1), 1u);
    Marker* again = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    manager_->DestroyPanel(&again->gameObject());  // walks past the dead entry safely
    engine_->StepFixed();
    EXPECT_FALSE(manager_->IsOpenAnyPanel());

    Marker* child = manager_->CreatChildPanel<Marker>("Other", canvases_[0]);
    ASSERT_NE(child, nullptr);
    // A child panel is given its parent directly and adds no layer entry.
    EXPECT_EQ(manager_->layerEntryCount(0), 0u);
    manager_->DestroyChildPanel(&child->gameObject());
    EXPECT_FALSE(manager_->IsOpenPanel("Other"));
    engine_->StepFixed();
    EXPECT_TRUE(child->gameObject().activeInHierarchy()) << "the object stays";
}

TEST_F(Panels, ResourcesLoadAsNewUnregisteredCopiesAndMissingOnesAreNamed) {
    // The path here includes "UI/", which CreatePanel adds itself.
    Marker* a = manager_->LoadResource<Marker>("UI/Other", canvases_[0]);
    Marker* b = manager_->LoadResource<Marker>("UI/Other", canvases_[0]);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->gameObject().name(), "Marker");
    EXPECT_FALSE(manager_->IsOpenAnyPanel());

    EXPECT_EQ(manager_->CreatePanel<Marker>("Missing", 1), nullptr);
    EXPECT_EQ(log_.CountContaining("\"Prefabs/UI/Missing\""), 1);
    // This template exists, so only the layer can fail: the list has just 0 and 1.
    EXPECT_EQ(manager_->CreatePanel<Marker>("Other", 7), nullptr);
    EXPECT_EQ(log_.CountContaining("no canvas for layer 7"), 1);
    EXPECT_FALSE(manager_->IsOpenAnyPanel());
}

}  // namespace
