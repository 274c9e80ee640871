// The scene drawn in batches looks exactly as drawn item by item, in a handful of draw calls
// however many rings the board holds. Needs a display (xvfb-run); without one these tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "engine/render/particle_burst.h"
#include "engine/resources/resources.h"
#include "game/game_bootstrap.h"
#include "platform/gles/scene_renderer.h"
#include "progress/data_manager.h"
#include "window/game_window.h"
#include "window/offscreen_canvas.h"

namespace engine {
namespace {

constexpr WindowSize kSize{450, 800};

// The shipped level with the most holders, then the most rings.
int LargestLevel() {
    LogCapture quiet;
    auto running = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory());
    LoadMainScene(*running);
    int best = 1;
    std::size_t bestHolders = 0, bestRings = 0;
    for (const auto& [number, bean] : LevelManager::Instance()->levels()) {
        std::size_t rings = 0;
        for (const auto& holder : bean->Holders())
            for (int id : holder)
                rings += id > 0;
        if (bean->Holders().size() > bestHolders ||
            (bean->Holders().size() == bestHolders && rings > bestRings)) {
            best = number;
            bestHolders = bean->Holders().size();
            bestRings = rings;
        }
    }
    return best;
}

// The largest board with its top rings flying at different heights and tilts, the hint ring
// (translucent) and a burst of sparks over the first holder.
class LargestBoardInFlight : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        const int level = LargestLevel();
        game_ = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory());
        DataManager::Level(level);
        std::string why;
        frontend_ = OpenMainScene(*game_, kSize, why);
        ASSERT_TRUE(frontend_) << why;
        game_->RunFrames(30);
        Level* board = LevelManager::Instance()->CurrentLevelModel();
        ASSERT_TRUE(board);
        auto holders = board->holders();
        ASSERT_GE(holders.size(), 2u);
        for (std::size_t i = 0; i < holders.size(); ++i) {
            auto stack = holders[i]->Rings();
            rings_ += static_cast<int>(stack.size());
            if (stack.empty())
                continue;
            const float turn = static_cast<float>(i);
            Transform& ring = stack.back()->transform();
            ring.SetPosition(holders[i]->AnchorPosition() +
                             glm::vec3(0.3f * std::cos(turn), 1.2f + 0.2f * turn, 0.0f));
            ring.SetLocalEulerAngles({10.0f * turn, 25.0f * turn, 0.0f});
        }
        board->ShowHintTorus(1, holders.front()->AnchorPosition() + glm::vec3(0, 0.4f, 0));
        GameObject* burst =
            game_->resources().Instantiate("Prefabs/Effects/HolderBurst", &board->transform());
        ASSERT_TRUE(burst);
        burst->transform().SetPosition(holders.front()->AnchorPosition() + glm::vec3(0, 1.5f, 0));
        for (auto* sparks : burst->GetComponentsInChildren<ParticleBurst>())
            sparks->Play();
        game_->RunFrames(3);
        ASSERT_TRUE(renderer_.Init());
    }

    LogCapture log_;
    std::unique_ptr<Engine> game_;
    std::unique_ptr<WindowFrontend> frontend_;
    SceneRenderer renderer_;
    int rings_ = 0;
};

TEST_F(LargestBoardInFlight, BatchedDrawsShowTheSamePictureAsOneDrawPerItem) {
    OffscreenCanvas canvas(kSize);
    ASSERT_TRUE(canvas.complete());
    const std::vector<std::uint8_t> batched = canvas.Draw(renderer_, game_->scene());
    const int batchedCalls = renderer_.lastDrawCalls();
    renderer_.SetBatching(false);
    const std::vector<std::uint8_t> alone = canvas.Draw(renderer_, game_->scene());
    const int aloneCalls = renderer_.lastDrawCalls();

    // A ring, a holder, a shadow or a spark each had a call of its own.
    EXPECT_GT(aloneCalls, 2 * rings_);
    EXPECT_LE(batchedCalls, 12);
    int differing = 0, maxDifference = 0;
    for (std::size_t i = 0; i < batched.size(); ++i) {
        const int d = std::abs(int(batched[i]) - int(alone[i]));
        differing += d != 0;
        maxDifference = std::max(maxDifference, d);
    }
    EXPECT_EQ(differing, 0) << "largest difference " << maxDifference;

    // Something was drawn to compare: the rings' colours, not the backdrop alone.
    std::vector<std::uint32_t> colours;
    for (std::size_t i = 0; i < batched.size(); i += 4 * 97)
        colours.push_back(batched[i] << 16 | batched[i + 1] << 8 | batched[i + 2]);
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 200);
}

TEST_F(LargestBoardInFlight, TheBoardsRingsAreOneUpload) {
    OffscreenCanvas canvas(kSize);
    ASSERT_TRUE(canvas.complete());
    canvas.Draw(renderer_, game_->scene());
    // Rings, bases and sticks of one shape share their mesh: the shapes on show are few.
    ASSERT_GT(rings_, 20);
    EXPECT_LE(renderer_.cachedMeshCount(), 8);
}

}  // namespace
}  // namespace engine
