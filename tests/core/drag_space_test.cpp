// The floor a held ring keeps above the stacks: flat on top of a stack it overlaps, falling
// smoothly away beyond touching, nothing further off; and a way that passes a stack between two
// places clear of it still has to clear it.
#include "core/drag_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNowhere = -std::numeric_limits<float>::infinity();

// A ring of radius 0.44 and half height 0.12 over one stack of radius 0.44 whose top is at 1.0,
// kept 0.02 above it, rising over a run of 0.4 beyond touching (0.88 between axes).
class OneStack : public ::testing::Test {
  protected:
    DragSpace space{nullptr,
                    RingShape{0.44f, 0.12f},
                    {Obstacle{{0.0f, 0.0f}, 0.44f, 1.0f, 0.02f}},
                    DragClearance{0.02f, 0.4f, 0.01f}};
    static constexpr float kOnTop = 1.0f + 0.02f + 0.12f;
    float FloorAt(glm::vec2 xz) const { return space.FloorAlong(xz, xz); }
};

TEST_F(OneStack, TheFloorIsFlatOnTopFallsSmoothlyBeyondTouchingAndEndsAfterTheBlend) {
    const struct {
        float distance;
        float floor;
    } cases[] = {
        {0.0f, kOnTop},
        {0.5f, kOnTop},
        {0.88f, kOnTop},
        {0.88f + 0.2f, 0.5f * kOnTop},  // half way down the blend, half the height
        {0.88f + 0.41f, kNowhere},
        {5.0f, kNowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        // The same whichever way round the stack.
        for (float angle : {0.0f, 1.0f, 2.5f, 4.0f}) {
            const glm::vec2 at{c.distance * std::cos(angle), c.distance * std::sin(angle)};
            if (std::isinf(c.floor))
                EXPECT_EQ(FloorAt(at), kNowhere);
            else
                EXPECT_NEAR(FloorAt(at), c.floor, 1e-5f);
        }
    }
    // Smooth: no step anywhere on the way out, and a gentle start of the descent.
    float previous = FloorAt({0.88f, 0.0f});
    for (float d = 0.89f; d < 1.28f; d += 0.01f) {
        const float floor = FloorAt({d, 0.0f});
        EXPECT_LE(floor, previous) << d;
        EXPECT_LT(previous - floor, 0.06f) << d;
        previous = floor;
    }
    EXPECT_LT(kOnTop - FloorAt({0.89f, 0.0f}), 5e-3f) << "no kink where it leaves the top";
}

TEST_F(OneStack, AWayAcrossAStackClearsItEvenWhenBothEndsAreFarFromIt) {
    const struct {
        const char* name;
        glm::vec2 from, to;
        float floor;
    } cases[] = {
        // Both ends clear of the stack, unless said otherwise.
        {"straight across", {-3.0f, 0.0f}, {3.0f, 0.0f}, kOnTop},
        {"across, off its axis but overlapping", {-3.0f, 0.6f}, {3.0f, 0.6f}, kOnTop},
        {"past it, within the blend", {-3.0f, 1.08f}, {3.0f, 1.08f}, 0.5f * kOnTop},
        {"past it, clear", {-3.0f, 2.0f}, {3.0f, 2.0f}, kNowhere},
        {"ending short of it", {-3.0f, 0.0f}, {-1.5f, 0.0f}, kNowhere},
        {"standing still on it", {0.2f, 0.0f}, {0.2f, 0.0f}, kOnTop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::isinf(c.floor))
            EXPECT_EQ(space.FloorAlong(c.from, c.to), kNowhere);
        else
            EXPECT_NEAR(space.FloorAlong(c.from, c.to), c.floor, 1e-5f);
    }
}

TEST(DragSpace, TheHighestOfSeveralStacksWinsAndNoCameraHidesNothing) {
    const DragSpace space{
        nullptr,
        RingShape{0.44f, 0.12f},
        {Obstacle{{0.0f, 0.0f}, 0.44f, 1.0f, 0.02f}, Obstacle{{0.5f, 0.0f}, 0.07f, 2.0f, 0.0f}},
        DragClearance{}};
    EXPECT_NEAR(space.FloorAlong({0.0f, 0.0f}, {0.0f, 0.0f}), 2.12f, 1e-5f)
        << "the tall stick is within reach";
    EXPECT_NEAR(space.FloorAlong({-0.8f, 0.0f}, {-0.8f, 0.0f}), 1.14f, 1e-5f)
        << "only the wide stack reaches";
    EXPECT_TRUE(space.ShowsWhole({100.0f, -50.0f, 3.0f}));
    EXPECT_EQ(space.KeepInView({0.0f, 1.0f, 0.0f}, {100.0f, 1.0f, 0.0f}),
              glm::vec3(100.0f, 1.0f, 0.0f));
}

}  // namespace
