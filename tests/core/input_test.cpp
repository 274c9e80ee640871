// Touch input through the real camera, ray casts and frames: picking up, dragging with the hint
// ring, tap-lift and tap-drop, refusals, cancels, the drag threshold, open panels and the pass.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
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
#include "engine/physics/physics.h"
#include "support/game_fixture.h"
#include "support/held_ring.h"
#include "ui/panel_manager.h"

namespace {

constexpr const char* kRefused = "当前的台子不可以添加";
constexpr float kHover = 0.34f * 3 + 0.2f;  // boards whose first holder has three slots

// Six holders in two rows of three (x -1.2, 0, 1.2; back row first):
//   0 [1,2,2]  a 2 on a 2, so its own holder could take it back
//   1 [2]      takes a 2; straight behind holder 4
//   2 [2,2,2]  full, of the same colour
//   3 [1]      another colour
//   4 []       empty
//   5 []       empty
constexpr const char* kSixHolders = "[[1,2,2],[2,0,0],[2,2,2],[1,0,0],[0,0,0],[0,0,0]]";

// A game on level 1 of a sheet the test writes, with touches given frame by frame.
class TouchBoard : public GameFixture {
  protected:
    void BootBoard(const std::string& holders,
                   const std::filesystem::path& root = std::filesystem::path()) {
        std::filesystem::path dataRoot = root.empty() ? data_.path() : root;
        std::ofstream(dataRoot / "Sheets" / "LevelDesign.csv", std::ios::binary)
            << "LEVEL,Data\n1,\"" << holders << "\"\n";
        BootAndStart(dataRoot);
        ASSERT_NE(board(), nullptr);
    }

    Level* board() { return LevelManager::Instance()->CurrentLevelModel(); }
    Holder& holder(int i) { return *board()->holders().at(static_cast<std::size_t>(i)); }
    InputManager& input() { return *InputManager::Instance(); }
    GameManager& game() { return *GameManager::Instance(); }
    Torus& hint() { return *board()->hintTorus(); }
    bool hintShown() { return hint().gameObject().activeInHierarchy(); }
    engine::Camera& camera() { return *CameraManager::Instance()->mainCamera; }

    glm::vec2 At(int i) {
        auto point = qa::HolderScreenPoint(engine(), holder(i));
        EXPECT_TRUE(point.has_value());
        return point.value_or(glm::vec2(0.0f));
    }
    glm::vec2 ScreenOf(glm::vec3 world) {
        glm::vec3 p = camera().WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    // Bare ground to the right of every holder.
    glm::vec2 Ground() {
        glm::vec2 point = ScreenOf({2.6f, 0.0f, 0.0f});
        auto hit = engine::Raycast(engine().scene(), camera().ScreenPointToRay(point));
        EXPECT_TRUE(hit && hit->gameObject->name() == "Ground") << "the point must be bare ground";
        return point;
    }
    // Where the finger's ray meets the ground plane.
    glm::vec3 GroundUnder(glm::vec2 point) {
        engine::Ray ray = camera().ScreenPointToRay(point);
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }

    void Press(glm::vec2 p) {
        engine().input().Press(p);
        engine().StepFixed();
    }
    // Moves the finger from where it is to `to` in `frames` equal steps, one frame each.
    void MoveTo(glm::vec2 from, glm::vec2 to, int frames) {
        for (int i = 1; i <= frames; ++i) {
            engine().input().MoveTo(from + (to - from) * (static_cast<float>(i) / frames));
            engine().StepFixed();
        }
    }
    void Release() {
        engine().input().Release();
        engine().StepFixed();
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release();
    }
    void Settle() { qa::WaitForAnimations(engine(), 3.0f); }

    static std::vector<int> Colours(const Holder& h) {
        std::vector<int> ids;
        for (Torus* ring : h.Rings())
            ids.push_back(ring->TorusId());
        return ids;
    }

    TempDataRoot data_;
};

TEST_F(TouchBoard, TheFirstTouchStartsTheLevelAndPicksUpWithTheSameTouch) {
    BootBoard(kSixHolders);
    ASSERT_EQ(game().GetStatus(), GameStatus::Idle);
    Torus* top = holder(0).GetTopTorus();
    Press(At(0));
    EXPECT_EQ(game().GetStatus(), GameStatus::Playing);
    EXPECT_EQ(input().HeldTorus(), top);
    EXPECT_EQ(Colours(holder(0)), (std::vector<int>{1, 2}));
    EXPECT_EQ(log_.Count("touchHolder : 2"), 1);
    EXPECT_FALSE(top->IsAnchoredToHolder());

    // On bare ground the first touch starts the level all the same, holding nothing.
    engine_.reset();
    log_.Clear();
    BootBoard(kSixHolders);
    Press(Ground());
    EXPECT_EQ(game().GetStatus(), GameStatus::Playing);
    EXPECT_EQ(input().HeldTorus(), nullptr);
    EXPECT_EQ(log_.CountContaining("touchHolder"), 0);
}

TEST_F(TouchBoard, ADragFollowsAtTheDragHeightAndTheHintShowsWhereItWouldLand) {
    BootBoard(kSixHolders);
    Torus* ring = holder(0).GetTopTorus();
    // The ring keeps the offset from the ground under the finger it had when picked up.
    const glm::vec3 picked = ring->transform().position() - GroundUnder(At(0));
    Press(At(0));
    MoveTo(At(0), At(1), 20);
    ASSERT_TRUE(hintShown());
    glm::vec3 anchor = holder(1).transform().position();
    glm::vec3 expected{anchor.x, holder(1).GetTorusWorldPositionY(1), anchor.z};
    EXPECT_NEAR(glm::distance(hint().transform().position(), expected), 0.0f, 1e-5f)
        << "over the free slot";
    engine::MeshRenderer* look = hint().meshRenderer();
    ASSERT_NE(look, nullptr);
    EXPECT_FLOAT_EQ(look->sharedMaterial()->color.a, Torus::HINT_ALPHA);

    // Keep the finger moving on the target so the ring can catch up.
    glm::vec2 target = At(1);
    for (int i = 0; i < 60; ++i) {
        engine().input().MoveTo(target + glm::vec2(i % 2 ? 1.0f : -1.0f, 0.0f));
        engine().StepFixed();
    }
    glm::vec3 p = ring->transform().position();
    EXPECT_NEAR(p.y, kHover, 1e-3f);
    glm::vec3 under = GroundUnder(target) + picked;
    EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(under.x, under.z)), 0.1f)
        << "near the finger (offset by where it was picked up)";

    Release();
    EXPECT_FALSE(hintShown());
    EXPECT_EQ(input().HeldTorus(), nullptr);
    EXPECT_EQ(Colours(holder(1)), (std::vector<int>{2, 2}));
    EXPECT_EQ(holder(1).Rings().back(), ring);
    EXPECT_EQ(Colours(holder(0)), (std::vector<int>{1, 2}));
    Settle();
    EXPECT_EQ(ring->transform().localPosition().y, Holder::GetTorusPositionY(1));
    EXPECT_EQ(log_.Count(kRefused), 0);
    EXPECT_EQ(game().GetStatus(), GameStatus::Playing);
}

TEST_F(TouchBoard, ReleasingADragLandsOnlyWhereTheRingIsTaken) {
    const int kGround = -1;
    const struct {
        const char* name;
        std::vector<int> path;  // holders (or ground) the finger passes after holder 0
        int landsOn;
        bool hintAtEnd;
        bool refusal;
    } cases[] = {
        {"a holder with the same colour on top", {1}, 1, true, false},
        {"an empty holder", {4}, 4, true, false},
        {"a full holder", {2}, 0, false, true},
        {"a holder with another colour on top, after a taker", {1, 3}, 0, false, true},
        {"bare ground", {kGround}, 0, false, false},
        {"back on its own holder, which could take it", {kGround, 0}, 0, false, false},
        {"over a taker, then off onto bare ground", {1, kGround}, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        log_.Clear();
        BootBoard(kSixHolders);
        Torus* ring = holder(0).GetTopTorus();
        std::vector<std::vector<int>> before;
        for (int i = 0; i < 6; ++i)
            before.push_back(Colours(holder(i)));

        Press(At(0));
        glm::vec2 at = At(0);
        for (int stop : c.path) {
            glm::vec2 next = stop == kGround ? Ground() : At(stop);
            MoveTo(at, next, 20);
            at = next;
        }
        EXPECT_EQ(hintShown(), c.hintAtEnd);
        Release();
        EXPECT_FALSE(hintShown());
        EXPECT_EQ(input().HeldTorus(), nullptr);
        EXPECT_EQ(log_.Count(kRefused), c.refusal ? 1 : 0);

        std::vector<std::vector<int>> after = before;
        after[0].pop_back();
        after[static_cast<std::size_t>(c.landsOn)].push_back(2);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Colours(holder(i)), after[static_cast<std::size_t>(i)]) << "holder " << i;
        EXPECT_EQ(ring->CurrentHolder(), &holder(c.landsOn));
        Settle();
        glm::vec3 anchor = holder(c.landsOn).transform().position();
        glm::vec3 p = ring->transform().position();
        EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(anchor.x, anchor.z)), 0.0f, 1e-5f);
        EXPECT_EQ(ring->transform().localPosition().y,
                  Holder::GetTorusPositionY(holder(c.landsOn).TorusCount() - 1));
    }
}

TEST_F(TouchBoard, AQuickTapLiftsTheRingStraightUpToTheHoverHeight) {
    BootBoard(kSixHolders);
    Torus* ring = holder(0).GetTopTorus();
    glm::vec3 home = holder(0).transform().position();
    Tap(At(0));
    ASSERT_EQ(input().HeldTorus(), ring);
    EXPECT_EQ(holder(0).TorusCount(), 2);

    float previous = ring->transform().position().y;
    EXPECT_LT(previous, kHover - 0.3f) << "eases up rather than jumping";
    for (int frame = 0; frame < 60; ++frame) {
        engine().StepFixed();
        glm::vec3 p = ring->transform().position();
        EXPECT_GE(p.y, previous - 1e-6f) << "frame " << frame;
        EXPECT_LE(p.y, kHover + 1e-5f) << "frame " << frame << ": no overshoot";
        EXPECT_NEAR(p.x, home.x, 1e-4f) << "frame " << frame;
        EXPECT_NEAR(p.z, home.z, 1e-4f) << "frame " << frame;
        previous = p.y;
    }
    EXPECT_NEAR(previous, kHover, 1e-3f);
    EXPECT_EQ(input().HeldTorus(), ring);
    EXPECT_EQ(log_.Count(kRefused), 0);
}

// The lift of a second ring must not inherit the motion of the ring dragged before it.
// The easing keeps its velocity from one gesture to the next, so a lift right after a fast drag
// may start with a sideways push; it still settles exactly above its own holder.
TEST_F(TouchBoard, ALiftAfterAFastDragSettlesAboveItsHolder) {
    BootBoard(kSixHolders);
    Press(At(0));
    MoveTo(At(0), At(5), 6);
    Release();
    ASSERT_EQ(Colours(holder(5)), (std::vector<int>{2}));
    engine().RunSeconds(1.0f);

    Torus* ring = holder(1).GetTopTorus();
    glm::vec3 home = holder(1).transform().position();
    Tap(At(1));
    ASSERT_EQ(input().HeldTorus(), ring);
    engine().RunSeconds(1.0f);
    glm::vec3 p = ring->transform().position();
    EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(home.x, home.z)), 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, kHover, 1e-3f);
}

// Carried across a holder, the ring rides over its tallest ring or stick, rising and coming down
// as it passes, and settles at the drag height beyond; stacks the drag height clears it passes
// level. Straight after the pick-up, still low, it rises over the stack beside it all the same.
TEST_F(TouchBoard, AHeldRingRidesOverTheStacksItCrosses) {
    const struct {
        const char* name;
        const char* holders;
        int frames;  // from holder 0 to holder 2, across holder 1
        bool over;   // holder 1 stands above the drag height
    } cases[] = {
        {"a stack taller than the drag height", "[[1,0,0],[2,2,2,2,2,2],[0,0,0]]", 60, true},
        {"stacks the drag height clears", "[[1,0,0],[2,2,2],[0,0,0]]", 60, false},
        {"a quick sweep straight after the pick-up", "[[1,0,0],[2,2,2],[0,0,0]]", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        BootBoard(c.holders);
        Torus* ring = holder(0).GetTopTorus();
        const auto columns = StackColumns(*board(), *ring);
        float tallest = 0.0f;
        for (const StackColumn& column : columns)
            if (column.holder == 1)
                tallest = std::max(tallest, column.top);
        ASSERT_EQ(tallest > kHover, c.over);

        Press(At(0));
        if (c.frames > 3)
            engine().RunSeconds(0.5f);  // a finger held still: the ring waits in its slot
        glm::vec3 before = ring->transform().position();
        float highest = before.y, steepest = 0.0f;
        bool risen = false;
        const glm::vec2 from = At(0), to = At(2);
        for (int frame = 1; frame <= c.frames + 60; ++frame) {
            const float t = std::min(1.0f, static_cast<float>(frame) / c.frames);
            engine().input().MoveTo(from + (to - from) * t);
            engine().StepFixed();
            const glm::vec3 p = ring->transform().position();
            EXPECT_EQ(HolderPassedThrough(columns, RingPoints(*ring), p, before), -1)
                << "frame " << frame;
            if (risen && !c.over) {
                EXPECT_NEAR(p.y, kHover, 1e-3f) << "frame " << frame << ": level over stacks";
            }
            risen = risen || std::abs(p.y - kHover) < 1e-4f;
            highest = std::max(highest, p.y);
            steepest = std::max(steepest, std::abs(p.y - before.y));
            before = p;
        }
        if (c.over) {
            EXPECT_GT(highest, tallest + 0.1f) << "over the top of holder 1";
            EXPECT_LT(steepest, 0.5f) << "rises and comes down, no leap";
        }
        EXPECT_NEAR(before.y, kHover, 1e-3f) << "at the drag height beyond";
        Release();
        EXPECT_EQ(holder(2).Rings().back(), ring);
    }
}

TEST_F(TouchBoard, ASecondTapPutsTheLiftedRingDownOrSendsItBack) {
    const int kGround = -1;
    const struct {
        const char* name;
        std::vector<int> taps;  // after the lift from holder 0
        int landsOn;            // -1: still hovering
        bool refusal;
    } cases[] = {
        {"a holder that takes it", {1}, 1, false},
        {"an empty holder", {5}, 5, false},
        {"a full holder", {2}, 0, true},
        {"another colour", {3}, 0, true},
        {"its own holder", {0}, 0, false},
        {"bare ground", {kGround}, -1, false},
        {"bare ground, then a holder that takes it", {kGround, 4}, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        log_.Clear();
        BootBoard(kSixHolders);
        Torus* ring = holder(0).GetTopTorus();
        Tap(At(0));
        engine().RunSeconds(1.0f);
        for (int stop : c.taps)
            Tap(stop == kGround ? Ground() : At(stop));
        EXPECT_EQ(log_.Count(kRefused), c.refusal ? 1 : 0);
        if (c.landsOn < 0) {
            EXPECT_EQ(input().HeldTorus(), ring);
            engine().RunSeconds(0.5f);
            glm::vec3 p = ring->transform().position();
            glm::vec3 home = holder(0).transform().position();
            EXPECT_NEAR(glm::distance(p, glm::vec3(home.x, kHover, home.z)), 0.0f, 1e-3f)
                << "still hovering over its own holder";
            for (int i = 0; i < 6; ++i)
                for (Torus* on : holder(i).Rings())
                    EXPECT_NE(on, ring) << "held, so on no stack";
            continue;
        }
        EXPECT_EQ(input().HeldTorus(), nullptr);
        EXPECT_EQ(holder(c.landsOn).Rings().back(), ring);
        Settle();
        EXPECT_EQ(ring->transform().localPosition().y,
                  Holder::GetTorusPositionY(holder(c.landsOn).TorusCount() - 1));
    }
}

TEST_F(TouchBoard, TheHoverHeightFollowsTheFirstHoldersCapacity) {
    const struct {
        const char* holders;
        float height;
    } cases[] = {
        {"[[1,1],[0,0]]", 0.34f * 3 + 0.2f},
        {"[[1,0,0],[0,0,0]]", 0.34f * 3 + 0.2f},
        {"[[1,0,0,0],[0,0,0,0]]", 0.34f * 4 + 0.2f},
        {"[[1,0,0,0,0],[0,0,0,0,0]]", 0.34f * 5 + 0.2f},
        {"[[1,0],[0,0,0,0,0,0]]", 0.34f * 3 + 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holders);
        engine_.reset();
        BootBoard(c.holders);
        Torus* ring = holder(0).GetTopTorus();
        Tap(At(0));
        ASSERT_EQ(input().HeldTorus(), ring);
        engine().RunSeconds(1.5f);
        EXPECT_NEAR(ring->transform().position().y, c.height, 1e-3f);
        EXPECT_FLOAT_EQ(input().GetDragPositionY(), c.height);
    }
}

// Only ground movement in x (more than 0.1) or more than 0.5 s of moving makes a drag; a touch
// that is no drag leaves the ring lifted when it ends.
TEST_F(TouchBoard, WhatCountsAsADrag) {
    const struct {
        const char* name;
        float dx;      // ground movement in x from holder 1; 0 means to holder 4, straight ahead
        int frames;    // of movement
        bool dragged;  // else the ring stays lifted
    } cases[] = {
        {"0.15 in x within 0.2 s", 0.15f, 12, true}, {"0.05 in x within 0.2 s", 0.05f, 12, false},
        {"0.05 in x for 0.6 s", 0.05f, 36, true},    {"3 in z within 0.4 s", 0.0f, 24, false},
        {"3 in z for 0.6 s", 0.0f, 36, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        BootBoard(kSixHolders);
        Torus* ring = holder(1).GetTopTorus();
        glm::vec2 from = At(1);
        glm::vec2 to = c.dx != 0.0f ? ScreenOf(GroundUnder(from) + glm::vec3(c.dx, 0, 0)) : At(4);
        if (c.dx == 0.0f) {
            ASSERT_NEAR(GroundUnder(from).x, 0.0f, 1e-4f);
            ASSERT_NEAR(GroundUnder(to).x, 0.0f, 1e-4f) << "a move along z alone";
        }
        Press(from);
        MoveTo(from, to, c.frames);
        Release();
        if (c.dragged) {
            EXPECT_EQ(input().HeldTorus(), nullptr);
            int target = c.dx != 0.0f ? 1 : 4;
            EXPECT_EQ(holder(target).Rings().back(), ring);
        } else {
            EXPECT_EQ(input().HeldTorus(), ring);
            EXPECT_TRUE(holder(1).IsEmpty());
            EXPECT_TRUE(holder(4).IsEmpty());
        }
    }
}

TEST_F(TouchBoard, ACancelledTouchIsNoReleaseAndTheNextTouchPlacesTheRing) {
    BootBoard(kSixHolders);
    Torus* ring = holder(0).GetTopTorus();
    Press(At(0));
    MoveTo(At(0), At(1), 20);
    engine().input().Cancel();
    engine().StepFixed();
    glm::vec3 stopped = ring->transform().position();
    engine().RunFrames(30);
    EXPECT_EQ(input().HeldTorus(), ring);
    EXPECT_EQ(ring->transform().position(), stopped) << "stays where the touch was cancelled";
    EXPECT_EQ(Colours(holder(0)), (std::vector<int>{1, 2}));
    EXPECT_EQ(Colours(holder(1)), (std::vector<int>{2}));
    EXPECT_EQ(log_.Count(kRefused), 0);

    Press(At(1));
    EXPECT_EQ(input().HeldTorus(), nullptr);
    EXPECT_EQ(holder(1).Rings().back(), ring);
    Release();
    Settle();
    EXPECT_EQ(ring->transform().localPosition().y, Holder::GetTorusPositionY(1));
}

// Every drop checks the board, the ones that send the ring home included; a passed level takes
// no more touches.
TEST_F(TouchBoard, ASolvedBoardPassesTheLevelAndInputStops) {
    const int kGround = -1;
    const struct {
        const char* name;
        const char* holders;
        bool tap;  // tap-lift and tap-drop instead of a drag
        int from;
        int to;
    } cases[] = {
        {"the last move, dragged", "[[1,1,0],[1,0,0]]", false, 1, 0},
        {"the last move, tapped", "[[1,1,0],[1,0,0]]", true, 1, 0},
        {"a refused drop on a sorted board", "[[1,1,1],[2,2,2]]", false, 0, 1},
        {"a release over bare ground on a sorted board", "[[1,1,1],[2,2,2]]", false, 0, kGround},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        log_.Clear();
        BootBoard(c.holders);
        glm::vec2 target = c.to == kGround ? Ground() : At(c.to);
        if (c.tap) {
            Tap(At(c.from));
            Tap(target);
        } else {
            Press(At(c.from));
            MoveTo(At(c.from), target, 20);
            Release();
        }
        EXPECT_EQ(game().GetStatus(), GameStatus::LevelPassed);
        EXPECT_EQ(log_.Count("通过关卡"), 1);
        EXPECT_TRUE(board()->IsFinishLevel());

        log_.Clear();
        std::vector<int> first = Colours(holder(0));
        Press(At(0));
        MoveTo(At(0), At(1), 20);
        Release();
        Tap(At(1));
        EXPECT_EQ(input().HeldTorus(), nullptr);
        EXPECT_EQ(Colours(holder(0)), first);
        EXPECT_EQ(log_.CountContaining("touchHolder"), 0);
        EXPECT_EQ(log_.Count("通过关卡"), 0);
    }
}

// A data folder like TempDataRoot whose templates also hold one pop-up panel.
// Any template under Prefabs/UI opens as a panel; the coin burst is a small one.
constexpr const char* kPanel = "FlyCoin";

TEST_F(TouchBoard, AnOpenPanelTakesEveryTouch) {
    BootBoard(kSixHolders);
    PanelManager& panels = *PanelManager::Instance();
    ASSERT_NE(panels.CreatePanelObject(kPanel, 0), nullptr);
    ASSERT_TRUE(panels.IsOpenAnyPanel());

    Tap(At(0));
    EXPECT_EQ(game().GetStatus(), GameStatus::Idle) << "the first touch went to the panel";
    EXPECT_EQ(input().HeldTorus(), nullptr);
    EXPECT_EQ(holder(0).TorusCount(), 3);

    panels.DestroyPanel(kPanel);
    Torus* ring = holder(0).GetTopTorus();
    Tap(At(0));
    ASSERT_EQ(input().HeldTorus(), ring);
    glm::vec3 lifted = ring->transform().position();

    ASSERT_NE(panels.CreatePanelObject(kPanel, 0), nullptr);
    Tap(At(1));
    engine().RunFrames(20);
    EXPECT_EQ(input().HeldTorus(), ring) << "the second tap went to the panel";
    EXPECT_EQ(Colours(holder(1)), (std::vector<int>{2}));
    EXPECT_EQ(ring->transform().position(), lifted) << "nothing moves while the panel is open";

    panels.DestroyPanel(kPanel);
    Tap(At(1));
    EXPECT_EQ(holder(1).Rings().back(), ring);
    EXPECT_EQ(input().HeldTorus(), nullptr);
    engine_.reset();  // before its data folder goes
}

}  // namespace
