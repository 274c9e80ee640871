/*
 * Boots games through the fixture and checks what a level's data becomes on screen: where holders
 * stand, how rings and the hint ring are coloured, and whether the camera keeps the board in view.
 * Tests that need their own level write a sheet into a temporary data root and boot from it, so
 * the write has to come before the boot. The managers are then read through their singletons, and
 * tests that boot repeatedly drop the old engine first. The framing tests share one helper, which
 * walks the loaded levels and projects points around the holders to pixels.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/camera_manager.h"
#include "core/config_manager.h"
#include "core/game_events.h"
#include "core/holder.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/object/game_object.h"
#include "engine/render/animation.h"
#include "engine/render/mesh_renderer.h"
#include "puzzle/board_limits.h"
#include "support/game_fixture.h"

namespace {

class Board : public GameFixture {
  protected:
    // Boots a game whose level 1 has `holders` holders of three slots.
    void BootWithHolders(int holders) {
        // Two holders give the text [[1,1,1],[1,1,1]]. The sheet row wraps it in quotes because
        // its commas would otherwise split the Data column.
        std::string data = "[";
        for (int i = 0; i < holders; ++i)
            data += std::string(i ? "," : "") + "[1,1,1]";
        data += "]";
        data_.WriteSheet("LevelDesign", "LEVEL,Data\n1,\"" + data + "\"\n");
        BootAndStart(data_.path());
    }
    // Looks the level up again on each call, because creating a level or rebooting changes which
    // one is current. A game must have been started first, since the pointer is dereferenced
    // unchecked.
    Level& board() { return *LevelManager::Instance()->CurrentLevelModel(); }
    TempDataRoot data_;
};

// Neighbours in a row are 1.2 apart and centred on x = 0, so four span -1.8 to 1.8. Up to four
// holders stand in one row at z = 0, the larger boards in rows at z = 1.5 and -1.5. Odd counts do
// not split one way: five goes three then two, nine goes four then five.
TEST_F(Board, HoldersStandInOneOrTwoCentredRows) {
    const struct {
        int holders;
        std::vector<glm::vec2> xz;  // local positions in board order
    } cases[] = {
        {4, {{-1.8f, 0}, {-0.6f, 0}, {0.6f, 0}, {1.8f, 0}}},
        {5, {{-1.2f, 1.5f}, {0, 1.5f}, {1.2f, 1.5f}, {-0.6f, -1.5f}, {0.6f, -1.5f}}},
        {6, {{-1.2f, 1.5f}, {0, 1.5f}, {1.2f, 1.5f}, {-1.2f, -1.5f}, {0, -1.5f}, {1.2f, -1.5f}}},
        {8,
         {{-1.8f, 1.5f},
          {-0.6f, 1.5f},
          {0.6f, 1.5f},
          {1.8f, 1.5f},
          {-1.8f, -1.5f},
          {-0.6f, -1.5f},
          {0.6f, -1.5f},
          {1.8f, -1.5f}}},
        {9,
         {{-1.8f, 1.5f},
          {-0.6f, 1.5f},
          {0.6f, 1.5f},
          {1.8f, 1.5f},
          {-2.4f, -1.5f},
          {-1.2f, -1.5f},
          {0, -1.5f},
          {1.2f, -1.5f},
          {2.4f, -1.5f}}},
        {1, {{0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holders);
        // The previous case's game is torn down before the next boots from the rewritten sheet.
        engine_.reset();
        BootWithHolders(c.holders);
        auto holders = board().holders();
        // Stops here on a wrong count, as the loop below indexes the expected list by holder.
        ASSERT_EQ(holders.size(), c.xz.size());
        for (std::size_t i = 0; i < holders.size(); ++i) {
            glm::vec3 p = holders[i]->transform().localPosition();
            EXPECT_NEAR(p.x, c.xz[i].x, 1e-5f) << "holder " << i;
            EXPECT_NEAR(p.y, 0.0f, 1e-5f) << "holder " << i;
            // The table's pairs are (x, z), so the second component is compared with depth.
            EXPECT_NEAR(p.z, c.xz[i].y, 1e-5f) << "holder " << i;
        }
        // No holder count occurs twice in the table, so one log line per count is right even if
        // the log spans the boots.
        EXPECT_EQ(log_.Count("holderCount : " + std::to_string(c.holders)), 1);
    }
}

TEST_F(Board, ABoardWithoutHoldersIsFinished) {
    data_.WriteSheet("LevelDesign", "LEVEL,Data\n1,[]\n");
    BootAndStart(data_.path());
    EXPECT_EQ(log_.Count("holderCount : 0"), 1);
    EXPECT_TRUE(board().holders().empty());
    EXPECT_TRUE(board().IsFinishLevel());
}

TEST_F(Board, TheHintRingTakesEachColourShownAndHidesBetween) {
    BootAndStart();
    Torus* hint = board().hintTorus();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->gameObject().activeSelf());
    EXPECT_EQ(hint->TorusId(), 0);

    auto& config = *ConfigManager::Instance();
    // Colour 2 comes back after 3, which shows that a later colour leaves nothing behind on the
    // material they share.
    for (int colour : {2, 3, 2}) {
        board().ShowHintTorus(colour, {1.0f, 2.0f, 3.0f});
        EXPECT_TRUE(hint->gameObject().activeSelf());
        glm::vec3 p = hint->transform().position();
        EXPECT_NEAR(glm::distance(p, glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
        engine::MeshRenderer* renderer = hint->meshRenderer();
        ASSERT_NE(renderer, nullptr);
        // Compares pointers: the ring must use the config's own material object, so showing a
        // colour retints that object instead of making a copy.
        EXPECT_EQ(renderer->sharedMaterial(), config.hintTorusMaterial) << "the shared hint look";
        engine::Color expected = config.GetTorusColorById(colour);
        // Red, green and blue come from the ring palette; the alpha is replaced by 0.4.
        expected.a = 0.4f;
        EXPECT_EQ(renderer->sharedMaterial()->color, expected);
        board().HideHintTorus();
        EXPECT_FALSE(hint->gameObject().activeSelf());
    }
}

TEST_F(Board, RingsTakeTheirColourOnTheirOwnMaterial) {
    BootAndStart();
    auto& config = *ConfigManager::Instance();
    std::vector<engine::Material*> seen;
    for (Holder* holder : board().holders()) {
        for (Torus* ring : holder->Rings()) {
            ASSERT_NE(ring->meshRenderer(), nullptr);
            EXPECT_EQ(ring->meshRenderer()->material().color,
                      config.GetTorusColorById(ring->TorusId()));
            seen.push_back(&ring->meshRenderer()->material());
        }
    }
    // Sorting brings equal addresses together, so a, b, a becomes a, a, b and the adjacent search
    // finds the shared material.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "no two rings share one";
}

TEST_F(Board, ASkinChangeReloadsEveryRingAndTheHintRingKeepingColoursAndPlaces) {
    BootAndStart();
    std::vector<std::pair<Torus*, engine::Ref<engine::GameObject>>> before;
    std::vector<glm::vec3> places;
    for (Holder* holder : board().holders())
        for (Torus* ring : holder->Rings()) {
            // The ring is kept as a plain pointer because it must survive the skin change. Its
            // model is kept as a Ref, which tests false once the object is destroyed, where a raw
            // pointer would dangle.
            before.emplace_back(ring, engine::RefTo(&ring->meshRenderer()->gameObject()));
            places.push_back(ring->transform().position());
        }
    auto hintModel = engine::RefTo(&board().hintTorus()->meshRenderer()->gameObject());
    GameEvents::SendSkinChangedEvent("1");
    engine().StepFixed();
    EXPECT_FALSE(hintModel) << "the hint ring's old model is gone";
    auto& config = *ConfigManager::Instance();
    for (std::size_t i = 0; i < before.size(); ++i) {
        Torus* ring = before[i].first;
        EXPECT_FALSE(before[i].second) << "old model destroyed";
        ASSERT_NE(ring->meshRenderer(), nullptr);
        EXPECT_EQ(ring->meshRenderer()->material().color,
                  config.GetTorusColorById(ring->TorusId()));
        EXPECT_EQ(ring->transform().position(), places[i]);
    }
}

TEST_F(Board, TheIconBoardColoursItsRingsOneTwoThreeOne) {
    BootAndStart();
    LevelManager::Instance()->CreateIconLevel();
    engine().StepFixed();
    std::vector<int> ids;
    // The hint ring is a Torus too, so it is left out by address and the ids cover just the icon
    // board's own rings, in search order.
    for (Torus* ring : board().gameObject().GetComponentsInChildren<Torus>(true))
        if (ring != board().hintTorus())
            ids.push_back(ring->TorusId());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(LevelManager::Instance()->CurrentLevelBean(), nullptr);
}

// Every holder of every board in the catalogue, with its sticks and a ring at the drag height,
// must be on screen on tall and taller phones.
// `margin` is the share of the width kept clear on either side.
void ExpectEveryBoardFramed(const std::function<void()>& boot, engine::Engine*& engine,
                            std::vector<glm::ivec2> screens, float margin) {
    for (glm::ivec2 screen : screens) {
        // Booting replaces the engine and the callback stores the new pointer in the caller's
        // variable. The parameter is a reference to that variable, so the lines below see the new
        // engine; a copied pointer would still be null.
        boot();
        engine->screen().width = screen.x;
        engine->screen().height = screen.y;
        engine::Camera* camera = CameraManager::Instance()->mainCamera.get();
        ASSERT_NE(camera, nullptr);
        for (const auto& [level, bean] : LevelManager::Instance()->levels()) {
            LevelManager::Instance()->CreateLevel(level);
            // Height to keep in view above the holder's base: three slots give 0.34 * 3 + 0.35 =
            // 1.37.
            float top = 0.34f * static_cast<float>(bean->MaxTouusNumPerHolder()) + 0.2f + 0.15f;
            for (Holder* holder : LevelManager::Instance()->CurrentLevelModel()->holders()) {
                glm::vec3 base = holder->transform().position();
                // Two opposite corners at the base and the other two at the top: four points that
                // reach both extremes of x, y and z.
                for (glm::vec3 corner :
                     {glm::vec3(-0.5f, 0, -0.5f), glm::vec3(0.5f, 0, 0.5f),
                      glm::vec3(-0.5f, top, 0.5f), glm::vec3(0.5f, top, -0.5f)}) {
                    glm::vec3 p = camera->WorldToScreenPoint(base + corner);
                    SCOPED_TRACE("level " + std::to_string(level) + " on " +
                                 std::to_string(screen.x) + "x" + std::to_string(screen.y));
                    // Depth must be positive, since a point behind the camera can still project to
                    // pixels inside the screen.
                    EXPECT_GT(p.z, 0.0f);
                    EXPECT_GE(p.x, margin * screen.x);
                    EXPECT_LE(p.x, (1.0f - margin) * screen.x);
                    // Screen y grows upwards. At 1920 pixels tall the allowed band runs from 230.4
                    // to 1536.
                    EXPECT_GE(p.y, 0.12f * screen.y) << "clear of the bottom bar";
                    EXPECT_LE(p.y, 0.80f * screen.y) << "clear of the top bar";
                }
            }
            // Stepping after the checks means the framing has to be right as soon as the level is
            // created, not a frame later.
            engine->StepFixed();
        }
    }
}

TEST_F(Board, TheMainCameraFramesEveryBoardOnPortraitScreens) {
    engine::Engine* running = nullptr;
    ExpectEveryBoardFramed(
        [&] {
            engine_.reset();
            BootAndStart();
            running = engine_.get();
        },
        running, {{1080, 1920}, {1080, 2340}}, 0.04f);
}

// The limits the level loader enforces are what the screen shows: the widest and tallest board
// they allow stays on a 16:9 portrait screen, clear of the bars.
TEST_F(Board, TheLargestBoardTheLimitsAllowIsOnScreen) {
    // Builds one full holder, then repeats it up to the holder limit; the outer closing bracket is
    // added when the sheet is written.
    std::string holder = "[";
    for (int slot = 0; slot < BoardLimits::MAX_CAPACITY; ++slot)
        holder += slot ? ",1" : "1";
    holder += "]";
    std::string data = "[";
    for (int i = 0; i < BoardLimits::MAX_HOLDERS; ++i)
        data += (i ? "," : "") + holder;
    data_.WriteSheet("LevelDesign", "LEVEL,Data\n1,\"" + data + "]\"\n");
    engine::Engine* running = nullptr;
    ExpectEveryBoardFramed(
        [&] {
            engine_.reset();
            BootAndStart(data_.path());
            running = engine_.get();
            // Guards against an empty pass: had the loader rejected the level, the helper would
            // have no boards to loop over and would report nothing.
            ASSERT_EQ(LevelManager::Instance()->levels().size(), 1u);
            ASSERT_EQ(LevelManager::Instance()->levels().at(1)->Holders().size(),
                      static_cast<std::size_t>(BoardLimits::MAX_HOLDERS));
        },
        running, {{1080, 1920}}, 0.0f);
}

TEST_F(Board, TheCameraMovesOutAndBackByItsClips) {
    BootAndStart();
    auto& cameras = *CameraManager::Instance();
    auto* animation = cameras.mainCamera->gameObject().GetComponent<engine::Animation>();
    ASSERT_NE(animation, nullptr);
    // Taken at rest before any clip plays, as the return trip must end within 1e-4 of this point.
    glm::vec3 near = cameras.mainCamera->transform().position();
    cameras.MoveFarPosition();
    EXPECT_TRUE(animation->isPlaying());
    engine().RunSeconds(2.0f);
    glm::vec3 far = cameras.mainCamera->transform().position();
    // Distance is measured from the world origin, and the far pose must be more than 0.5 units
    // further out.
    EXPECT_GT(glm::distance(far, glm::vec3(0)), glm::distance(near, glm::vec3(0)) + 0.5f);
    cameras.MoveNearlyPosition();
    engine().RunSeconds(2.0f);
    EXPECT_NEAR(glm::distance(cameras.mainCamera->transform().position(), near), 0.0f, 1e-4f);
}

}  // namespace
