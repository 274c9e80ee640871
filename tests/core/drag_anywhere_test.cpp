// Every shipped board on every screen shape we ship for: a finger anywhere on the screen finds the
// ground, and a held ring carried anywhere (to the top of the screen and back, into the corners,
// across the back row, in one-frame jumps) stays whole on screen, with the finger, and out of
// every stack it passes; a jump ends where a slow move to the same point does.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "core/camera_manager.h"
#include "core/game_config.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/object/game_object.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/resources/layers.h"
#include "support/game_fixture.h"
#include "support/held_ring.h"

namespace {

struct Shape {
    int width, height;
    const char* name;
};

constexpr Shape kShapes[] = {{1080, 1920, "9:16"},
                             {1080, 2340, "9:19.5"},
                             {1080, 2400, "9:20"},
                             {1200, 1600, "3:4"},
                             {1920, 1080, "16:9"}};

// Rays from a grid of this many points across the screen, edges included.
constexpr int kGridColumns = 20, kGridRows = 40;
// Frames a finger held still gives the ring to settle.
constexpr int kSettle = 45;

class DragAnywhere : public GameFixture {
  protected:
    void BootOn(Shape shape) {
        engine_.reset();
        Boot();
        engine().screen() = {shape.width, shape.height};
        // The banner's strip and the framing settle over the first two frames.
        engine().StepFixed();
        engine().StepFixed();
        shape_ = shape;
    }

    Level& board() { return *LevelManager::Instance()->CurrentLevelModel(); }
    engine::Camera& camera() { return *CameraManager::Instance()->mainCamera; }
    InputManager& input() { return *InputManager::Instance(); }
    glm::vec2 size() const { return {shape_.width, shape_.height}; }

    glm::vec2 At(Holder& holder) {
        auto point = qa::HolderScreenPoint(engine(), holder);
        EXPECT_TRUE(point.has_value());
        return point.value_or(glm::vec2(0.0f));
    }
    // Where the finger's ray meets the ground's plane.
    glm::vec3 GroundUnder(glm::vec2 point) {
        engine::Ray ray = camera().ScreenPointToRay(point);
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    }

    // Misses of the ground among the grid's rays, within the finger's reach.
    int GroundMisses() {
        const int ground = engine::Layers::Mask(engine().layers().NameToLayer("Ground"));
        int misses = 0;
        for (int i = 0; i <= kGridColumns; ++i)
            for (int j = 0; j <= kGridRows; ++j) {
                const glm::vec2 p = size() * glm::vec2(static_cast<float>(i) / kGridColumns,
                                                       static_cast<float>(j) / kGridRows);
                misses += engine::Raycast(engine().scene(), camera().ScreenPointToRay(p),
                                          input().GroundReach(), ground)
                              ? 0
                              : 1;
            }
        return misses;
    }

    std::vector<glm::vec3> HeldPoints() { return RingPoints(*held_); }
    // The held ring's outline on the screen, in pixels: (min x, min y, max x, max y). The
    // camera's own mapping, worked out once for all the points (and checked against it).
    glm::vec4 ScreenBox(const std::vector<glm::vec3>& points) {
        const engine::ScreenRect view = camera().pixelRect();
        const glm::vec2 origin(view.x, view.y), pixels(view.width, view.height);
        const glm::quat toCamera = glm::inverse(camera().transform().rotation());
        const glm::vec3 eye = camera().transform().position();
        const float tanHalf = std::tan(glm::radians(camera().fieldOfView()) * 0.5f);
        const glm::vec2 span{tanHalf * pixels.x / pixels.y, tanHalf};
        auto project = [&](const glm::vec3& w) {
            const glm::vec3 local = toCamera * (w - eye);
            const glm::vec2 ndc = glm::vec2(local) / (span * local.z);
            return glm::vec3(origin + (ndc + 1.0f) * 0.5f * pixels, local.z);
        };
        const glm::vec3 mine = project(points.front());
        const glm::vec3 theirs = camera().WorldToScreenPoint(points.front());
        EXPECT_LT(glm::distance(glm::vec2(mine), glm::vec2(theirs)), 0.05f);
        glm::vec4 box{1e9f, 1e9f, -1e9f, -1e9f};
        for (const glm::vec3& w : points) {
            const glm::vec3 p = project(w);
            if (p.z <= 0.0f)
                return {-1e9f, -1e9f, 1e9f, 1e9f};
            box = {std::min(box.x, p.x), std::min(box.y, p.y), std::max(box.z, p.x),
                   std::max(box.w, p.y)};
        }
        return box;
    }
    // How far inside the camera's view the box keeps, in pixels; negative when it pokes out.
    float Inside(const glm::vec4& box) {
        const engine::ScreenRect view = camera().pixelRect();
        return std::min({box.x - view.x, box.y - view.y, view.x + view.width - box.z,
                         view.y + view.height - box.w});
    }

    // Checks of every frame the ring is held: whole on screen, inside no stack.
    void Step(const std::string& what) {
        engine().StepFixed();
        ++frames_;
        ASSERT_EQ(input().HeldTorus(), held_) << what;
        const std::vector<glm::vec3> points = HeldPoints();
        EXPECT_GE(Inside(ScreenBox(points)), 0.0f) << what << ": the ring pokes out of the view";
        const glm::vec3 centre = held_->transform().position();
        EXPECT_EQ(HolderPassedThrough(columns_, points, centre, last_), -1)
            << what << ": the ring is in, or went through, the stack of that holder";
        last_ = centre;
    }
    void MoveTo(glm::vec2 to, int frames, const std::string& what) {
        const glm::vec2 from = finger_;
        for (int i = 1; i <= frames && !HasFatalFailure(); ++i) {
            finger_ = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
            engine().input().MoveTo(finger_);
            Step(what);
        }
    }
    void Hold(int frames, const std::string& what) {
        for (int i = 0; i < frames && !HasFatalFailure(); ++i) {
            engine().input().Hold();
            Step(what);
        }
    }

    // Settled under a finger at `finger`: where the drag puts the ring (the finger's ground
    // point plus the pick-up offset, at the drag height) when the ring shows whole there, else
    // whole on screen at the edge it was stopped by, in line with the finger.
    void ExpectSettledUnder(glm::vec2 finger, const std::string& what) {
        const glm::vec3 centre = held_->transform().position();
        const glm::vec3 wanted =
            GroundUnder(finger) + offset_ + glm::vec3(0.0f, input().GetDragPositionY(), 0.0f);
        std::vector<glm::vec3> there = HeldPoints();
        for (glm::vec3& p : there)
            p += wanted - centre;
        const float room = Inside(ScreenBox(there));
        const float margin = 0.01f * static_cast<float>(camera().pixelRect().height);
        // The drag keeps the cylinder the ring fits in whole in view: near the camera that is a
        // few hundredths of the view more than the ring.
        const float slack = margin + 0.03f * static_cast<float>(camera().pixelRect().height);
        if (room > slack) {
            // Near a stack the ring rides above the drag height (how high is the drag space's
            // own test); across the ground it is with the finger.
            EXPECT_LT(glm::distance(glm::vec2(centre.x, centre.z), glm::vec2(wanted.x, wanted.z)),
                      2e-3f)
                << what << ": not with the finger";
            EXPECT_GT(centre.y, wanted.y - 2e-3f) << what << ": below the drag height";
            return;
        }
        const glm::vec4 box = ScreenBox(HeldPoints());
        const float inside = Inside(box);
        EXPECT_GE(inside, 0.0f) << what;
        if (room > 0.0f && glm::distance(centre, wanted) < 2e-3f)
            return;  // with the finger, on the view's margin
        EXPECT_LT(inside, slack) << what << ": stopped short of the edge";
        // As near the finger as the view lets it: along an edge it touches, no further in than
        // the finger; across, over the finger (give or take the offset it was picked up with,
        // which shows the ring above the finger).
        const engine::ScreenRect view = camera().pixelRect();
        const glm::vec2 middle{0.5f * (box.x + box.z), 0.5f * (box.y + box.w)};
        const glm::vec2 half{0.5f * (box.z - box.x), 0.5f * (box.w - box.y)};
        const glm::vec2 low(view.x, view.y), high(view.x + view.width, view.y + view.height);
        const glm::vec2 give = glm::abs(pickGap_) + 0.03f * size();
        for (int axis = 0; axis < 2; ++axis) {
            const char* name = axis ? "up and down" : "sideways";
            const bool atLow = box[axis] - low[axis] < slack;
            const bool atHigh = high[axis] - box[axis + 2] < slack;
            if (atLow) {
                EXPECT_LT(finger[axis], middle[axis] + give[axis]) << what << ", " << name;
            } else if (atHigh) {
                EXPECT_GT(finger[axis], middle[axis] - give[axis]) << what << ", " << name;
            } else {
                EXPECT_LT(std::abs(middle[axis] - finger[axis]), half[axis] + give[axis])
                    << what << ": not with the finger " << name;
            }
        }
    }

    void Pick(Holder& holder) {
        finger_ = At(holder);
        held_ = holder.GetTopTorus();
        ASSERT_NE(held_, nullptr);
        const glm::vec3 ring = held_->transform().position();
        offset_ = ring - GroundUnder(finger_);
        offset_.y = 0.0f;
        columns_ = StackColumns(board(), *held_);
        last_ = ring;
        engine().input().Press(finger_);
        Step("the pick-up");
    }

    // Settled at `from`: a slow move to `to`, a one-frame jump back, and a one-frame jump to `to`
    // again; each jump ends where the slow moves did.
    void ExpectJumpsEndAsASlowMove(glm::vec2 from, glm::vec2 to, const std::string& what) {
        MoveTo(from, 30, what + ", to the start");
        Hold(kSettle, what + ", at the start");
        const glm::vec3 before = held_->transform().position();
        MoveTo(to, 40, what + ", slowly");
        Hold(kSettle, what + ", slowly");
        const glm::vec3 slow = held_->transform().position();
        MoveTo(from, 1, what + ", jumping back");
        Hold(kSettle, what + ", after jumping back");
        EXPECT_LT(glm::distance(held_->transform().position(), before), 1e-3f)
            << what << ": the jump back ends elsewhere";
        MoveTo(to, 1, what + ", the jump");
        Hold(kSettle, what + ", after the jump");
        EXPECT_LT(glm::distance(held_->transform().position(), slow), 1e-3f)
            << what << ": the jump and the slow move end apart";
        ExpectSettledUnder(to, what + ", after the jump");
    }

    Shape shape_{};
    Torus* held_ = nullptr;
    glm::vec2 finger_{0.0f};
    glm::vec3 offset_{0.0f};
    std::vector<StackColumn> columns_;
    glm::vec3 last_{0.0f};     // the held ring's centre at the last frame
    glm::vec2 pickGap_{0.0f};  // from the finger to the ring settled over its own holder
    int frames_ = 0;
};

// Boards whose holders hold as many rings, in the same places, are the same to a held ring:
// each such arrangement is carried about once per screen; the rays are checked on every level.
std::vector<std::size_t> Arrangement(const LevelBean& bean) {
    std::vector<std::size_t> stacks{bean.Holders().size()};
    for (const auto& holder : bean.Holders()) {
        stacks.push_back(holder.size());
        stacks.push_back(static_cast<std::size_t>(
            std::count_if(holder.begin(), holder.end(), [](int id) { return id > 0; })));
    }
    return stacks;
}

// One screen shape a test, so that the shapes run side by side.
class DragAnywhereOn : public DragAnywhere, public ::testing::WithParamInterface<Shape> {};

TEST_P(DragAnywhereOn, EveryShippedBoard) {
    {
        const Shape& shape = GetParam();
        BootOn(shape);
        std::set<std::vector<std::size_t>> carried;
        std::set<std::vector<float>> poses;
        int levels = 0;
        for (const auto& [level, bean] : LevelManager::Instance()->levels()) {
            SCOPED_TRACE(std::string(shape.name) + " level " + std::to_string(level));
            LevelManager::Instance()->CreateLevel(level);
            engine().StepFixed();
            ++levels;
            // The rays depend on nothing but the camera: each of its poses is checked once.
            const glm::vec3 eye = camera().transform().position();
            const glm::quat turn = camera().transform().rotation();
            if (poses.insert({eye.x, eye.y, eye.z, turn.x, turn.w, camera().fieldOfView()})
                    .second) {
                EXPECT_EQ(GroundMisses(), 0) << "rays that find no ground";
            }
            if (!carried.insert(Arrangement(*bean)).second)
                continue;

            // The holder nearest the middle that has a ring to pick, in the front row, or in the
            // back row where the front one holds only free holders.
            auto holders = board().holders();
            float front = 1e9f, back = -1e9f;
            for (Holder* h : holders) {
                if (h->TorusCount() > 0)
                    front = std::min(front, h->transform().position().z);
                back = std::max(back, h->transform().position().z);
            }
            Holder* from = nullptr;
            for (Holder* h : holders)
                if (h->TorusCount() > 0 && std::abs(h->transform().position().z - front) < 0.01f &&
                    (!from || std::abs(h->transform().position().x) <
                                  std::abs(from->transform().position().x)))
                    from = h;
            ASSERT_NE(from, nullptr);
            Pick(*from);
            const glm::vec2 home = finger_;
            const glm::vec2 s = size();

            // Straight after the pick-up, while the ring is still low, a quick sweep past the
            // stacks beside it and back, then a jump over the back row to a top corner.
            MoveTo({2.0f, home.y}, 4, "a quick sweep to the left");
            MoveTo({s.x - 2.0f, home.y}, 6, "a quick sweep to the right");
            MoveTo(home, 30, "back from the sweep");
            Hold(kSettle, "back from the sweep");
            // Over its holder the ring shows this far from the finger.
            const glm::vec4 over = ScreenBox(HeldPoints());
            pickGap_ = glm::vec2(0.5f * (over.x + over.z), 0.5f * (over.y + over.w)) - home;
            engine().input().Release();
            engine().StepFixed();
            engine().RunSeconds(1.0f);
            Pick(*from);
            MoveTo({2.0f, s.y - 2.0f}, 1, "a jump to a top corner straight after the pick-up");
            Hold(kSettle, "in the top corner");
            // A flick up, and at once along the top to the other corner and down again.
            MoveTo(home, 30, "back from the corner");
            Hold(kSettle, "back from the corner");
            MoveTo(home + glm::vec2(0.0f, 0.5f * (s.y - home.y)), 1, "a flick up");
            MoveTo({s.x - 2.0f, s.y - 2.0f}, 1, "on to the top right");
            MoveTo({2.0f, s.y - 2.0f}, 1, "across to the top left");
            MoveTo({s.x * 0.5f, 2.0f}, 1, "down to the bottom");
            Hold(kSettle, "at the bottom");

            // Up to the top of the screen and back.
            const glm::vec2 top{home.x, s.y - 2.0f};
            MoveTo(top, 40, "up to the top");
            Hold(kSettle, "at the top");
            ExpectSettledUnder(top, "at the top");
            MoveTo(home, 40, "back down");
            Hold(kSettle, "back");
            ExpectSettledUnder(home, "back");

            // Across the back row, left to right, and the whole screen's width.
            std::vector<Holder*> row;
            for (Holder* h : holders)
                if (std::abs(h->transform().position().z - back) < 0.01f)
                    row.push_back(h);
            std::sort(row.begin(), row.end(), [](Holder* a, Holder* b) {
                return a->transform().position().x < b->transform().position().x;
            });
            MoveTo({2.0f, At(*row.front()).y}, 30, "to the left of the back row");
            for (Holder* h : row)
                MoveTo(At(*h), 20, "across the back row");
            MoveTo({s.x - 2.0f, At(*row.back()).y}, 30, "to the right of the back row");
            MoveTo(home, 30, "home again");

            // Into the corners and to the sides.
            for (glm::vec2 corner : {glm::vec2(2.0f, s.y - 2.0f), glm::vec2(s.x - 2.0f, s.y - 2.0f),
                                     glm::vec2(2.0f, 2.0f), glm::vec2(s.x - 2.0f, 2.0f),
                                     glm::vec2(2.0f, home.y), glm::vec2(s.x - 2.0f, home.y)}) {
                std::ostringstream where;
                where << "at (" << corner.x << ", " << corner.y << ")";
                MoveTo(corner, 30, where.str());
                Hold(kSettle, where.str());
                ExpectSettledUnder(corner, where.str());
            }

            // One-frame jumps: a flick of 180 pixels of a 1920-pixel-tall screen up from over the
            // holder, to the top, to a top corner and to the bottom.
            const float flick = 180.0f * s.y / 1920.0f;
            ExpectJumpsEndAsASlowMove(home, home + glm::vec2(0.0f, flick), "a flick up");
            ExpectJumpsEndAsASlowMove(home, top, "a jump to the top");
            ExpectJumpsEndAsASlowMove(home, {s.x - 2.0f, s.y - 2.0f}, "a jump to a corner");
            ExpectJumpsEndAsASlowMove(home, {home.x, 2.0f}, "a jump to the bottom");
            ExpectJumpsEndAsASlowMove(top, {home.x, 2.0f}, "a jump from the top to the bottom");

            // Let go without a drop: the next board replaces the held ring.
            engine().input().Cancel();
            engine().StepFixed();
            if (HasFatalFailure())
                return;
        }
        std::cout << shape.name << ": " << levels << " levels, " << poses.size()
                  << " camera poses, " << carried.size() << " arrangements carried about\n";
    }
    std::cout << frames_ << " frames held\n";
}

INSTANTIATE_TEST_SUITE_P(Shapes, DragAnywhereOn, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
