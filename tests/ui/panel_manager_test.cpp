#include "ui/panel_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "engine/log/log.h"
#include "game/game_bootstrap.h"

namespace {

class Marker : public engine::Component {
    ENGINE_COMPONENT(Marker)
};

// An engine over a data folder with two panel templates and a manager with two layer canvases.
class Panels : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        root_ =
            std::filesystem::temp_directory_path() / ("spindle-panels-" + std::to_string(seed()));
        std::filesystem::create_directories(root_ / "Resources/Prefabs/UI/Skin");
        std::ofstream(root_ / "Resources/Prefabs/UI/Skin/SkinPanel.json")
            << R"({"name": "SkinPanel", "components": [{"type": "Marker"}]})";
        std::ofstream(root_ / "Resources/Prefabs/UI/Other.json")
            << R"({"name": "Other", "components": [{"type": "Marker"}]})";
        engine_ = CreateGameEngine(root_, nullptr);
        engine_->components().Register<Marker>();
        auto& scene = engine_->scene();
        for (int i = 0; i < 2; ++i)
            canvases_.push_back(&scene.CreateGameObject("Layer" + std::to_string(i))->transform());
        manager_ = scene.CreateGameObject("PanelManager")->AddComponent<PanelManager>();
        for (auto* c : canvases_)
            manager_->m_canvasList.push_back(engine::RefTo(c));
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(root_);
    }

    engine::LogCapture log_;
    std::filesystem::path root_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<engine::Transform*> canvases_;
    PanelManager* manager_ = nullptr;
};

TEST_F(Panels, OpeningTwiceReusesThePanelAndBringsItToTheFront) {
    Marker* first = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Skin/SkinPanel");
    EXPECT_EQ(first->transform().parent(), canvases_[1]);
    manager_->CreatePanel<Marker>("Other", 1);
    first->gameObject().SetActive(false);

    Marker* second = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_EQ(canvases_[1]->children().back(), &first->transform());
    EXPECT_EQ(canvases_[1]->childCount(), 2);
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
    engine_->StepFixed();
    EXPECT_FALSE(ref);

    Marker* fresh = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    ASSERT_NE(fresh, nullptr);
    manager_->DestroyPanel("Skin/SkinPanel");
    manager_->DestroyPanel("Skin/SkinPanel");  // no longer open: nothing
    manager_->DestroyPanel("Never");
    EXPECT_FALSE(manager_->IsOpenAnyPanel());
}

TEST_F(Panels, StaleLayerEntriesAreSkippedAndChildPanelsOnlyLeaveTheRegister) {
    Marker* shop = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);  // two entries, one object
    manager_->DestroyPanel(&shop->gameObject());
    engine_->StepFixed();
    EXPECT_EQ(manager_->layerEntryCount(1), 1u);
    Marker* again = manager_->CreatePanel<Marker>("Skin/SkinPanel", 1);
    manager_->DestroyPanel(&again->gameObject());  // walks past the dead entry safely
    engine_->StepFixed();
    EXPECT_FALSE(manager_->IsOpenAnyPanel());

    Marker* child = manager_->CreatChildPanel<Marker>("Other", canvases_[0]);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(manager_->layerEntryCount(0), 0u);
    manager_->DestroyChildPanel(&child->gameObject());
    EXPECT_FALSE(manager_->IsOpenPanel("Other"));
    engine_->StepFixed();
    EXPECT_TRUE(child->gameObject().activeInHierarchy()) << "the object stays";
}

TEST_F(Panels, ResourcesLoadAsNewUnregisteredCopiesAndMissingOnesAreNamed) {
    Marker* a = manager_->LoadResource<Marker>("UI/Other", canvases_[0]);
    Marker* b = manager_->LoadResource<Marker>("UI/Other", canvases_[0]);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->gameObject().name(), "Marker");
    EXPECT_FALSE(manager_->IsOpenAnyPanel());

    EXPECT_EQ(manager_->CreatePanel<Marker>("Missing", 1), nullptr);
    EXPECT_EQ(log_.CountContaining("\"Prefabs/UI/Missing\""), 1);
    EXPECT_EQ(manager_->CreatePanel<Marker>("Other", 7), nullptr);
    EXPECT_EQ(log_.CountContaining("no canvas for layer 7"), 1);
    EXPECT_FALSE(manager_->IsOpenAnyPanel());
}

}  // namespace
