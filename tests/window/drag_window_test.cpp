// A ring dragged with the window's own mouse, as a player drags it: from a front holder of the
// largest board up to the top of the screen and back, then across the back row. Every frame the
// ring shows whole in the view and is inside no stack; it stops at the top edge in line with the
// finger and is drawn there, and comes back to where it was picked up. Needs a display (xvfb-run);
// without one these tests skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "core/camera_manager.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "game/game_bootstrap.h"
#include "progress/data_manager.h"
#include "support/held_ring.h"
#include "window/game_window.h"
#include "window/png_picture.h"

namespace engine {
namespace {

// Frames a finger held still gives the ring to settle.
constexpr int kSettle = 45;

// The shipped level with the most holders: the most stacks to pass.
int LargestLevel() {
    LogCapture quiet;
    auto running = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory());
    LoadMainScene(*running);
    int best = 1;
    std::size_t most = 0;
    for (const auto& [number, bean] : LevelManager::Instance()->levels())
        if (bean->Holders().size() > most) {
            best = number;
            most = bean->Holders().size();
        }
    return best;
}

class DraggedInAWindow : public ::testing::TestWithParam<WindowSize> {
  protected:
    void SetUp() override {
        if (!DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        const int level = LargestLevel();
        game_ = CreateGameEngine(SPINDLE_DATA_DIR, PreferenceStore::OpenInMemory(), 1u);
        DataManager::Level(level);
        std::string why;
        frontend_ = OpenMainScene(*game_, GetParam(), why);
        ASSERT_TRUE(frontend_) << why;
        for (int i = 0; i < 30; ++i)
            Frame();
        board_ = LevelManager::Instance()->CurrentLevelModel();
        ASSERT_NE(board_, nullptr);
        ASSERT_GE(board_->holders().size(), 7u) << "a board of two rows";
        std::string pattern = (std::filesystem::temp_directory_path() / "drag-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        shots_ = pattern;
    }
    void TearDown() override {
        frontend_.reset();
        game_.reset();
        std::error_code ignored;
        if (!shots_.empty())
            std::filesystem::remove_all(shots_, ignored);
    }

    Camera& camera() { return *CameraManager::Instance()->mainCamera; }
    glm::vec2 size() const { return {GetParam().width, GetParam().height}; }

    // One frame as the game loop steps it: the window's events in, then the game. (Drawing is
    // left to the screenshots: software GL takes a good part of a second for a tall frame.)
    void Frame() {
        frontend_->PumpEvents();
        game_->StepFixed();
    }
    // The left button at a screen point (origin bottom-left), as the window reports it.
    void Mouse(Uint32 type, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        const int x = static_cast<int>(at.x), y = static_cast<int>(size().y - at.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Every frame with the ring held: whole in the view, inside no stack.
    void HeldFrame(const std::string& what) {
        Frame();
        ASSERT_EQ(InputManager::Instance()->HeldTorus(), held_) << what;
        const std::vector<glm::vec3> points = RingPoints(*held_);
        const ScreenRect view = camera().pixelRect();
        for (const glm::vec3& p : points) {
            const glm::vec3 s = camera().WorldToScreenPoint(p);
            ASSERT_TRUE(s.z > 0.0f && s.x >= view.x && s.y >= view.y &&
                        s.x <= view.x + view.width && s.y <= view.y + view.height)
                << what << ": the ring pokes out of the view at (" << s.x << ", " << s.y << ")";
        }
        const glm::vec3 centre = held_->transform().position();
        EXPECT_EQ(HolderPassedThrough(columns_, points, centre, last_), -1)
            << what << ": the ring is in, or went through, the stack of that holder";
        last_ = centre;
    }
    void MoveTo(glm::vec2 to, int frames, const std::string& what) {
        const glm::vec2 from = finger_;
        for (int i = 1; i <= frames && !HasFatalFailure(); ++i) {
            finger_ = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
            Mouse(SDL_MOUSEMOTION, finger_);
            HeldFrame(what);
        }
    }
    void Hold(const std::string& what) {
        for (int i = 0; i < kSettle && !HasFatalFailure(); ++i)
            HeldFrame(what);
    }
    glm::vec2 At(const Holder& holder) { return *qa::HolderScreenPoint(*game_, holder); }
    std::filesystem::path Shot(const std::string& name) {
        frontend_->Render();
        const auto file = shots_ / (name + ".png");
        EXPECT_TRUE(frontend_->SaveScreenshot(file));
        return file;
    }

    std::unique_ptr<Engine> game_;
    std::unique_ptr<WindowFrontend> frontend_;
    Level* board_ = nullptr;
    Torus* held_ = nullptr;
    std::vector<StackColumn> columns_;
    glm::vec3 last_{0.0f};
    glm::vec2 finger_{0.0f};
    std::filesystem::path shots_;
};

TEST_P(DraggedInAWindow, ToTheTopAndBackAndAcrossTheBackRow) {
    auto holders = board_->holders();
    float front = 1e9f, back = -1e9f;
    for (Holder* h : holders) {
        front = std::min(front, h->transform().position().z);
        back = std::max(back, h->transform().position().z);
    }
    Holder* from = nullptr;
    std::vector<Holder*> row;
    for (Holder* h : holders) {
        const float z = h->transform().position().z;
        if (std::abs(z - front) < 0.01f && h->TorusCount() > 0 && !from)
            from = h;
        if (std::abs(z - back) < 0.01f)
            row.push_back(h);
    }
    ASSERT_NE(from, nullptr);
    std::sort(row.begin(), row.end(), [](Holder* a, Holder* b) {
        return a->transform().position().x < b->transform().position().x;
    });
    const Picture before = LoadPng(Shot("board"));

    held_ = from->GetTopTorus();
    columns_ = StackColumns(*board_, *held_);
    last_ = held_->transform().position();
    const glm::vec3 picked = last_;
    finger_ = At(*from);
    Mouse(SDL_MOUSEBUTTONDOWN, finger_);
    HeldFrame("the pick-up");
    const glm::vec2 home = finger_;

    // Up to the top: the ring stops at the edge, in line with the finger, and is drawn there.
    const glm::vec2 top{home.x, size().y - 2.0f};
    MoveTo(top, 40, "up to the top");
    Hold("at the top");
    const glm::vec3 centre = held_->transform().position();
    float highest = -1e9f, left = 1e9f, right = -1e9f;
    for (const glm::vec3& p : RingPoints(*held_)) {
        const glm::vec3 s = camera().WorldToScreenPoint(p);
        highest = std::max(highest, s.y);
        left = std::min(left, s.x);
        right = std::max(right, s.x);
    }
    const ScreenRect view = camera().pixelRect();
    EXPECT_GT(highest, view.y + view.height - 0.03f * view.height) << "at the top edge";
    EXPECT_LT(std::abs(0.5f * (left + right) - top.x), 0.5f * (right - left))
        << "the finger over the ring";
    const Picture atTop = LoadPng(Shot("top"));
    ASSERT_EQ(atTop.width, before.width);
    int drawn = 0;
    const float tube = 0.32f;  // the middle of the ring's tube, from its centre
    for (glm::vec3 rim : {glm::vec3(tube, 0, 0), glm::vec3(-tube, 0, 0), glm::vec3(0, 0, tube),
                          glm::vec3(0, 0, -tube)}) {
        const glm::vec3 s = camera().WorldToScreenPoint(centre + rim);
        const auto a = before.At(static_cast<int>(s.x), static_cast<int>(s.y));
        const auto b = atTop.At(static_cast<int>(s.x), static_cast<int>(s.y));
        int change = 0;
        for (int k = 0; k < 3; ++k)
            change = std::max(change, std::abs(a[k] - b[k]));
        drawn += change > 40 ? 1 : 0;
    }
    EXPECT_GE(drawn, 3) << "the ring is drawn where the game holds it";

    // Back down: where it was picked up, at the drag height.
    MoveTo(home, 40, "back down");
    Hold("back");
    const glm::vec3 returned = held_->transform().position();
    EXPECT_LT(glm::distance(glm::vec2(returned.x, returned.z), glm::vec2(picked.x, picked.z)),
              0.01f);
    EXPECT_NEAR(returned.y, InputManager::Instance()->GetDragPositionY(), 1e-3f);

    // Across the back row, holder by holder, and back home.
    for (Holder* h : row)
        MoveTo(At(*h), 20, "across the back row");
    MoveTo(home, 30, "home again");
    Hold("home again");
    Mouse(SDL_MOUSEBUTTONUP, finger_);
    Frame();
    EXPECT_EQ(InputManager::Instance()->HeldTorus(), nullptr);
    EXPECT_EQ(held_->CurrentHolder(), from) << "let go over its own holder, it goes home";
}

INSTANTIATE_TEST_SUITE_P(Sizes, DraggedInAWindow, kPlayerSizes, SizeName);

}  // namespace
}  // namespace engine
