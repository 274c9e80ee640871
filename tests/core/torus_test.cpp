// Ring landings frame by frame at the fixed 1/60 s step: the glide to above the holder, the
// bouncing drop onto the slot, and a pick-up that stops a ring wherever it is.
#include "core/torus.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "core/holder.h"
#include "core/level_manager.h"
#include "support/game_fixture.h"

namespace {

// Level 1 of its own sheet: three holders in a row 1.2 apart, the first with a 2 on a 1, the
// last with a 2.
class BoardInFlight : public GameFixture {
  protected:
    // The tests also call this themselves for each case after resetting the engine. It has to
    // fetch the holders again, since the old pointers belong to the board that went with the old
    // engine.
    void SetUp() override {
        data_.WriteSheet("LevelDesign", "LEVEL,Data\n1,\"[[1,2,0],[0,0,0],[2,0,0]]\"\n");
        BootAndStart(data_.path());
        holders_ = LevelManager::Instance()->CurrentLevelModel()->holders();
        ASSERT_EQ(holders_.size(), 3u);
    }

    // Takes the top ring of holder 0 off as a touch does and puts it at `where`.
    Torus& PickUpTo(glm::vec3 where) {
        Torus* ring = holders_[0]->GetTopTorus(true);
        EXPECT_NE(ring, nullptr);
        ring->HoldDrag();
        ring->transform().SetPosition(where);
        return *ring;
    }

    // `y` is the absolute height of the result; only x and z come from the holder and the shift,
    // so a y in the shift has no effect.
    glm::vec3 Above(int holder, float y, glm::vec3 shift = glm::vec3(0.0f)) {
        glm::vec3 p = holders_[static_cast<std::size_t>(holder)]->transform().position() + shift;
        return {p.x, y, p.z};
    }

    // Counts only the tweens registered for this ring's transform, so other animations do not
    // disturb the numbers.
    int Tweens(Torus& ring) { return engine().tweens().activeCount(&ring.transform()); }

    static float Horizontal(glm::vec3 a, glm::vec3 b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }

    TempDataRoot data_;
    std::vector<Holder*> holders_;
};

constexpr int kDropFrames = 18;  // 0.3 s at 1/60 s
constexpr float kHeight = 1.22f;

TEST_F(BoardInFlight, GlideThenBouncingDropOntoTheSlot) {
    // A start 0.19 from the holder's axis needs one glide frame and one at 0.21 needs the full 18,
    // so the limit for "straight above" lies between them. The slot is the number of rings already
    // on the landing holder: 0 on the empty holder 1, and 1 on holder 2 or on holder 0 once its
    // top ring is off.
    const struct {
        const char* name;
        glm::vec3 shift;  // start, relative to the holder it starts above
        int startAbove;
        int target;  // -1: AttachTo(nullptr)
        int landsOn;
        int slot;
        int glideFrames;
    } cases[] = {
        {"onto another holder", {}, 0, 1, 1, 0, 18},
        {"onto a holder with a ring", {}, 0, 2, 2, 1, 18},
        {"back onto its own holder from straight above", {}, 0, 0, 0, 1, 1},
        {"nowhere: home from over another holder", {}, 2, -1, 0, 1, 18},
        {"nowhere: home from straight above", {}, 0, -1, 0, 1, 1},
        {"0.19 beside the holder", {0.19f, 0, 0}, 1, 1, 1, 0, 1},
        {"0.21 beside the holder", {0, 0, 0.21f}, 1, 1, 1, 0, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old engine goes before SetUp starts another, so each case gets a fresh board.
        engine_.reset();
        SetUp();
        glm::vec3 start = Above(c.startAbove, kHeight, c.shift);
        Torus& ring = PickUpTo(start);
        Holder* target = c.target < 0 ? nullptr : holders_[static_cast<std::size_t>(c.target)];
        Holder* home = holders_[static_cast<std::size_t>(c.landsOn)];
        glm::vec3 anchor = home->transform().position();

        ring.AttachTo(target, false);
        EXPECT_EQ(ring.CurrentHolder(), home);
        EXPECT_EQ(home->Rings().back(), &ring) << "registered at once, before it lands";

        float gap = Horizontal(start, anchor);
        // Covers all glide frames but the last, which is stepped on its own below. With one glide
        // frame the body never runs; with 18 it runs 17 times, and the ring must get closer each
        // time.
        for (int frame = 1; frame < c.glideFrames; ++frame) {
            engine().StepFixed();
            glm::vec3 p = ring.transform().position();
            EXPECT_FLOAT_EQ(p.y, kHeight) << "frame " << frame << ": level while gliding";
            EXPECT_LT(Horizontal(p, anchor), gap) << "frame " << frame;
            gap = Horizontal(p, anchor);
        }
        engine().StepFixed();
        glm::vec3 over = ring.transform().position();
        EXPECT_NEAR(Horizontal(over, anchor), 0.0f, 1e-5f) << "above the holder at the glide's end";
        EXPECT_FLOAT_EQ(over.y, kHeight) << "the drop has not begun";
        EXPECT_EQ(Tweens(ring), 1) << "the drop is queued";

        // The slot height is relative to the holder, so it is compared with the ring's local
        // position, while kHeight is compared with the world position.
        const float slot = Holder::GetTorusPositionY(c.slot);
        float previous = over.y;
        bool bounced = false;
        for (int frame = 1; frame < kDropFrames; ++frame) {
            engine().StepFixed();
            float y = ring.transform().localPosition().y;
            if (frame == 1) {
                EXPECT_LT(ring.transform().position().y, kHeight) << "drops from the next frame";
            }
            EXPECT_GE(y, slot - 1e-5f) << "drop frame " << frame << ": never through the slot";
            // A rise of more than 1e-4 between two frames counts as a bounce; less could be
            // rounding.
            bounced = bounced || y > previous + 1e-4f;
            previous = y;
            EXPECT_EQ(Tweens(ring), 1) << "drop frame " << frame;
        }
        EXPECT_TRUE(bounced) << "an out-bounce comes back up before settling";
        // The loop made 17 drop frames; this is the 18th, on which the tween must end.
        engine().StepFixed();
        EXPECT_EQ(Tweens(ring), 0) << "landed after 0.3 s of drop";
        // Compared exactly: the ring must finish on the slot's own value, not merely near it.
        EXPECT_EQ(ring.transform().localPosition().y, slot);
        EXPECT_NEAR(Horizontal(ring.transform().position(), anchor), 0.0f, 1e-5f);

        glm::vec3 landed = ring.transform().position();
        engine().RunFrames(30);
        EXPECT_EQ(ring.transform().position(), landed);
    }
}

TEST_F(BoardInFlight, APickUpStopsTheRingWhereItIs) {
    const struct {
        const char* name;
        // Frame 9 is half-way through the 18-frame glide, frame 25 is the seventh of the drop, and
        // on frame 18 the ring is over the holder with its drop still waiting to start.
        int framesBefore;
    } cases[] = {{"mid-glide", 9}, {"mid-drop", 18 + 7}, {"on the frame the glide ends", 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        SetUp();
        Torus& ring = PickUpTo(Above(0, kHeight));
        ring.AttachTo(holders_[1], false);
        engine().RunFrames(c.framesBefore);
        glm::vec3 caught = ring.transform().position();
        ASSERT_EQ(Tweens(ring), 1) << "still in flight";

        // The ring joined holder 1 when it was attached, so it can be taken off as the top ring
        // while still in the air.
        ASSERT_EQ(holders_[1]->GetTopTorus(true), &ring);
        ring.HoldDrag();
        EXPECT_EQ(Tweens(ring), 0);
        EXPECT_FALSE(ring.IsAnchoredToHolder());
        // A glide and a drop together last 36 frames, so 60 are enough for any leftover movement
        // to show.
        engine().RunFrames(60);
        EXPECT_EQ(ring.transform().position(), caught) << "no drop follows";
        EXPECT_TRUE(holders_[1]->IsEmpty());
    }
}

}  // namespace
