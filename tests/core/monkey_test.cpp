// Thousands of random touches on random shipped levels: whatever the finger does, rings are never
// lost or duplicated, stacks stay within their capacity, and the board only ever changes by one
// legal move at a time.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "core/camera_manager.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/object/game_object.h"
#include "progress/data_manager.h"
#include "puzzle/solver.h"
#include "support/game_fixture.h"

namespace {

// Plays random but repeatable touches on up to ten rounds of random levels and checks the whole
// board after each burst. PlayLevel must come first: it loads the level and records its ring
// counts in colours_ and its stacks in before_. Each burst then presses, drags along random
// strokes and ends the touch, and CheckBoard compares the new stacks with before_ and moves
// before_ on. Each check therefore judges a single burst, and a round ends early once its level is
// passed.
class MonkeyOnShippedLevels : public GameFixture {
  protected:
    void SetUp() override {
        BootAndStart();
        // The monkey plays the board; the overlay's buttons (restart, skip) would replace it.
        if (engine::GameObject* overlay = engine().scene().Find("UI"))
            overlay->SetActive(false);
    }

    Level& board() { return *LevelManager::Instance()->CurrentLevelModel(); }
    InputManager& input() { return *InputManager::Instance(); }
    GameManager& game() { return *GameManager::Instance(); }

    // The level number is stored before NextLevel, and the assertion confirms that this is the
    // board that came up. A failed ASSERT leaves only this method, so the test itself stops at its
    // HasFailure check after the next burst.
    void PlayLevel(int level) {
        DataManager::Level(level);
        game().NextLevel();
        engine().StepFixed();
        ASSERT_EQ(board().levelBean()->Level(), level);
        // The expected count of each colour comes from the level data, not from the live rings, so
        // a ring missing from the start also shows. Id 0 marks an empty slot: {1, 1, 2, 0} gives
        // two of colour 1 and one of colour 2.
        colours_.clear();
        for (const auto& slots : board().levelBean()->Holders())
            for (int id : slots)
                if (id != 0)
                    ++colours_[id];
        before_ = Position();
    }

    // The stacks as they stand, with a held ring put back on top of the holder it came from.
    levelkit::Board Position() {
        levelkit::Board position;
        Torus* held = input().HeldTorus();
        for (Holder* h : board().holders()) {
            position.capacity.push_back(h->Capacity());
            std::vector<int> ids;
            for (Torus* ring : h->Rings())
                ids.push_back(ring->TorusId());
            // Lifting a ring alone must not read as a move. With {1, 2} on a holder and 2 in the
            // air, the position is still {1, 2}.
            if (held && held->CurrentHolder() == h)
                ids.push_back(held->TorusId());
            position.rings.push_back(ids);
        }
        return position;
    }

    void CheckBoard(const std::string& where) {
        SCOPED_TRACE(where);
        Torus* held = input().HeldTorus();
        if (held) {
            EXPECT_FALSE(held->gameObject().isDestroying()) << "the held ring is gone";
            EXPECT_FALSE(held->IsAnchoredToHolder());
            EXPECT_NE(held->CurrentHolder(), nullptr) << "a held ring knows its way home";
        }

        std::map<Torus*, int> seen;
        bool idle = engine().tweens().activeCount() == 0;
        for (Holder* h : board().holders()) {
            std::vector<Torus*> stack = h->Rings();
            // An empty holder of capacity 0 still takes one ring, so the limit is never below one.
            EXPECT_LE(static_cast<int>(stack.size()), std::max(h->Capacity(), 1))
                << "a stack beyond its capacity";
            for (std::size_t i = 0; i < stack.size(); ++i) {
                Torus* ring = stack[i];
                ASSERT_NE(ring, nullptr) << "a destroyed ring on a stack";
                ++seen[ring];
                EXPECT_NE(ring, held) << "the held ring is also on a stack";
                EXPECT_EQ(ring->CurrentHolder(), h);
                // While a tween runs a ring may be gliding towards its slot, so places are
                // compared only when none is active. Across the board the ring must match its
                // holder; its local height depends on its index in the stack.
                if (idle) {
                    glm::vec3 p = ring->transform().position();
                    glm::vec3 anchor = h->transform().position();
                    EXPECT_NEAR(p.x, anchor.x, 1e-4f);
                    EXPECT_NEAR(p.z, anchor.z, 1e-4f);
                    EXPECT_NEAR(ring->transform().localPosition().y,
                                Holder::GetTorusPositionY(static_cast<int>(i)), 1e-5f)
                        << "a landed ring off its slot";
                }
            }
        }
        // Counting the held ring here means that one which is also on a stack reaches 2 and fails
        // below, while a ring found nowhere reads as 0.
        if (held)
            ++seen[held];
        std::map<int, int> colours;
        for (Torus* ring : board().gameObject().GetComponentsInChildren<Torus>(true)) {
            if (ring == board().hintTorus())
                continue;
            ++colours[ring->TorusId()];
            EXPECT_EQ(seen[ring], 1) << "a ring on no stack and not held, or on two";
        }
        EXPECT_EQ(colours, colours_);

        levelkit::Board after = Position();
        // Every pair of holders is tried on a fresh copy of the earlier position, since Apply
        // changes the board it is given. From {1, 2}, {2}, {} to {1}, {2, 2}, {} the pair 0 to 1
        // matches. A burst that changed nothing needs no move.
        if (after.rings != before_.rings) {
            bool oneMove = false;
            for (int from = 0; from < static_cast<int>(after.rings.size()) && !oneMove; ++from)
                for (int to = 0; to < static_cast<int>(after.rings.size()) && !oneMove; ++to) {
                    levelkit::Board moved = before_;
                    oneMove = levelkit::Apply(moved, {from, to}) && moved.rings == after.rings;
                }
            EXPECT_TRUE(oneMove) << "the board changed by something other than one legal move";
        }
        // Position puts a held ring back, so a board can look solved while a ring is still in the
        // air; that does not count as settled. The two checks below cover both directions: a newly
        // solved board must pass the level, and a passed level must be solved.
        bool settled = !held && levelkit::IsSolved(after);
        if (settled && !levelkit::IsSolved(before_)) {
            EXPECT_EQ(game().GetStatus(), GameStatus::LevelPassed) << "a solving drop went unseen";
        }
        if (game().GetStatus() == GameStatus::LevelPassed) {
            EXPECT_TRUE(settled) << "passed with the board unsolved";
        }
        before_ = after;
    }

    std::map<int, int> colours_;
    levelkit::Board before_;
};

TEST_F(MonkeyOnShippedLevels, RandomTouchesKeepEveryRingAndOnlyMakeLegalMoves) {
    // The fixed seed makes a failure repeatable with the same standard library; adding or
    // reordering draws changes every later touch.
    std::mt19937 random(20240611u);
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto real = [&](float a, float b) {
        return std::uniform_real_distribution<float>(a, b)(random);
    };

    const int levelCount = static_cast<int>(LevelManager::Instance()->levels().size());
    ASSERT_GT(levelCount, 0);
    const glm::vec2 screen(engine().screen().width, engine().screen().height);
    engine::Camera* camera = CameraManager::Instance()->mainCamera.get();
    ASSERT_NE(camera, nullptr);

    auto somePoint = [&]() -> glm::vec2 {
        // Six in ten points fall within 25 pixels of a holder on each axis, two in ten on the
        // board's ground plane, and two anywhere on the screen. With no holders, the first kind
        // falls through to the ground plane.
        int kind = pick(10);
        if (kind < 6 && qa::BoardHolderCount() > 0) {
            Holder* h = qa::BoardHolder(pick(qa::BoardHolderCount()));
            return *qa::HolderScreenPoint(engine(), *h) + glm::vec2(real(-25, 25), real(-25, 25));
        }
        if (kind < 8) {
            glm::vec3 p = camera->WorldToScreenPoint({real(-4, 4), 0.0f, real(-4, 4)});
            return {p.x, p.y};
        }
        return {real(0, screen.x), real(0, screen.y)};
    };

    int touches = 0;
    int passes = 0;
    for (int round = 0; round < 10; ++round) {
        const int level = 1 + pick(levelCount);
        PlayLevel(level);
        for (int burst = 0; burst < 50; ++burst) {
            const std::string where =
                "level " + std::to_string(level) + ", burst " + std::to_string(burst);
            glm::vec2 at = somePoint();
            engine().input().Press(at);
            engine().StepFixed();
            ++touches;
            // No strokes makes a plain tap.
            int strokes = pick(4);
            for (int s = 0; s < strokes; ++s) {
                glm::vec2 to = somePoint();
                int frames = 1 + pick(chance(0.6) ? 4 : 24);
                for (int f = 1; f <= frames; ++f) {
                    if (chance(0.1))
                        engine().input().Hold();
                    else
                        engine().input().MoveTo(at + (to - at) * (static_cast<float>(f) / frames));
                    engine().StepFixed();
                    ++touches;
                }
                at = to;
            }
            // Of twenty draws, 16 lift the finger, 3 cancel the touch and 1 presses again.
            int end = pick(20);
            if (end < 16)
                engine().input().Release();
            else if (end < 19)
                engine().input().Cancel();
            else
                engine().input().Press(somePoint());  // a new touch without an end
            engine().StepFixed();
            ++touches;
            // A second press leaves the finger down, so it is lifted here before the next burst
            // presses.
            if (engine().input().scriptedFingerDown()) {
                engine().input().Release();
                engine().StepFixed();
                ++touches;
            }
            // Waiting zero or few frames lets some checks meet rings in mid-glide, while longer
            // waits let them land.
            engine().RunFrames(chance(0.3) ? 0 : pick(chance(0.2) ? 40 : 8));
            CheckBoard(where);
            if (HasFailure())
                return;
            if (game().GetStatus() == GameStatus::LevelPassed) {
                ++passes;
                break;
            }
        }
    }
    RecordProperty("touches", touches);
    RecordProperty("passes", passes);
    // Touches count stepped frames, not presses. Ten rounds of 50 plain taps would give only about
    // 1000, so this also demands plenty of dragging and rounds that do not end too soon.
    EXPECT_GT(touches, 3000);
}

}  // namespace
