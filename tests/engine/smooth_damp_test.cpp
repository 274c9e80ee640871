/*
 * Checks SmoothDamp, which returns the next position on the way to a target and updates the
 * caller's velocity in place. The pair of position and velocity is all that passes from one step
 * to the next, so the longer tests feed both back in. Single steps are compared with worked values
 * and longer runs with the exact spring curve. The rest pin down the edges: stopping at the
 * target, moving away from it, and a smooth time or time step that is zero, negative or not a
 * number.
 */
#include "engine/math/smooth_damp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// NaN compares false with everything, so a guard written as "value <= 0" would let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(SmoothDamp, OneStepMatchesWorkedValues) {
    // Worked by hand: omega = 2 / smoothTime, x = omega * dt,
    // e = 1 / (1 + x + 0.48 x^2 + 0.235 x^3).
    struct Case {
        float current, target, velocity, smoothTime, dt;
        float expectedPosition, expectedVelocity;
    };
    // With c the offset from the target, temp = (velocity + omega c) dt, the new velocity is
    // (velocity - omega temp) e and the new offset is (c + temp) e. In the second case that gives
    // (1 + 2.8) e and (-2 - 0.7) e.
    const Case cases[] = {
        // omega 2, x 2, e 1/6.8: temp 2 -> v -4/6.8, x' 3/6.8
        {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 3.0f / 6.8f, -4.0f / 6.8f},
        // omega 4, x 0.4, e 1/1.49184: c -2, temp (1 - 8) * 0.1 = -0.7
        {-2.0f, 0.0f, 1.0f, 0.5f, 0.1f, -2.7f / 1.49184f, 3.8f / 1.49184f},
        // Same as the first, shifted: only the offset from the target matters.
        {6.0f, 5.0f, 0.0f, 1.0f, 1.0f, 5.0f + 3.0f / 6.8f, -4.0f / 6.8f},
    };
    for (const Case& c : cases) {
        glm::vec3 velocity{0.0f, c.velocity, 0.0f};
        glm::vec3 result = SmoothDamp({0.0f, c.current, 0.0f}, {0.0f, c.target, 0.0f}, velocity,
                                      c.smoothTime, c.dt);
        ExpectNear(result, {0.0f, c.expectedPosition, 0.0f}, 1e-5f);
        ExpectNear(velocity, {0.0f, c.expectedVelocity, 0.0f}, 1e-5f);
    }
}

TEST(SmoothDamp, FollowsTheCriticallyDampedSpring) {
    // From rest, a critically damped spring sits at c0 (1 + w t) exp(-w t) after t seconds.
    const float smoothTime = 0.3f;
    const float omega = 2.0f / smoothTime;
    const glm::vec3 target{1.0f, -2.0f, 3.0f};
    const glm::vec3 start = target + glm::vec3(10.0f, 0.0f, -4.0f);
    glm::vec3 position = start;
    glm::vec3 velocity{0.0f};
    const float dt = 1.0f / 120.0f;
    // Sixty steps of 1/120 s cover half a second, checked each tenth. At 0.1 s, omega t is 0.667
    // and about 0.856 of the offset remains, so x should be near 9.56. The tolerance leaves room
    // for e being an approximation of exp(-x).
    for (int frame = 1; frame <= 60; ++frame) {
        position = SmoothDamp(position, target, velocity, smoothTime, dt);
        if (frame % 12 != 0)
            continue;
        float t = dt * static_cast<float>(frame);
        float remaining = (1.0f + omega * t) * std::exp(-omega * t);
        ExpectNear(position, target + (start - target) * remaining, 0.02f);
    }
}

TEST(SmoothDamp, StepSizeBarelyChangesThePath) {
    glm::vec3 coarse{4.0f, 0.0f, 0.0f};
    glm::vec3 coarseVelocity{0.0f, 1.0f, 0.0f};
    glm::vec3 fine = coarse;
    glm::vec3 fineVelocity = coarseVelocity;
    const glm::vec3 target{0.0f};
    // Both loops cover 0.2 s, 5 x 0.04 and 20 x 0.01, so a result that depended on the number of
    // steps would show as a gap.
    for (int i = 0; i < 5; ++i)
        coarse = SmoothDamp(coarse, target, coarseVelocity, 0.5f, 0.04f);
    for (int i = 0; i < 20; ++i)
        fine = SmoothDamp(fine, target, fineVelocity, 0.5f, 0.01f);
    ExpectNear(coarse, fine, 2e-3f);
    ExpectNear(coarseVelocity, fineVelocity, 1e-2f);
}

TEST(SmoothDamp, FromRestApproachesWithoutEverPassing) {
    const glm::vec3 target{-3.0f, 2.0f, 0.5f};
    glm::vec3 position{5.0f, 5.0f, 5.0f};
    glm::vec3 velocity{0.0f};
    const glm::vec3 towards = glm::normalize(target - position);
    float distance = glm::length(target - position);
    for (int frame = 0; frame < 600; ++frame) {
        position = SmoothDamp(position, target, velocity, 0.2f, 1.0f / 60.0f);
        float now = glm::length(target - position);
        ASSERT_LE(now, distance) << frame;
        // Stays on the segment to the target.
        if (now > 1e-4f) {
            // A positive dot product means the target still lies ahead. Very close to it the
            // direction is mostly rounding, hence the distance guard.
            ASSERT_GT(glm::dot(target - position, towards), 0.0f) << frame;
        }
        distance = now;
    }
    EXPECT_LT(distance, 1e-4f);
}

TEST(SmoothDamp, StopsAtTheTargetInsteadOfPassingIt) {
    // Fast enough towards the target that one step would carry past it.
    struct Case {
        glm::vec3 current, target, velocity;
        float smoothTime, dt;
    };
    // In the first case the plain step would end at (1 - 9.8) / 1.221, about -7.2, far beyond the
    // target at 0.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {-100.0f, 0.0f, 0.0f}, 1.0f, 0.1f},
        {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 80.0f}, 0.3f, 1.0f / 30.0f},
        {{2.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 1.0f}, {-50.0f, -50.0f, -50.0f}, 0.5f, 0.05f},
    };
    for (const Case& c : cases) {
        glm::vec3 velocity = c.velocity;
        glm::vec3 result = SmoothDamp(c.current, c.target, velocity, c.smoothTime, c.dt);
        // Exact equality: the result is the target itself, and the velocity is cleared so the next
        // step does not carry on past it.
        EXPECT_EQ(result, c.target);
        EXPECT_EQ(velocity, glm::vec3(0.0f));
    }
}

TEST(SmoothDamp, MovingAwayFromTheTargetIsNotCutShort) {
    // Moving away with speed: the step goes on away, then the spring pulls it back.
    glm::vec3 velocity{5.0f, 0.0f, 0.0f};
    // Here temp is (5 + 2) * 0.1 = 0.7, so x becomes 1.7 / 1.221, about 1.39, and the velocity
    // drops to about 2.95.
    glm::vec3 result = SmoothDamp({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, velocity, 1.0f, 0.1f);
    EXPECT_GT(result.x, 1.0f);
    EXPECT_LT(velocity.x, 5.0f);
}

TEST(SmoothDamp, NoSmoothTimeSnapsToTheTarget) {
    for (float smoothTime : {0.0f, -1.0f, kNaN}) {
        glm::vec3 velocity{3.0f, 0.0f, 0.0f};
        EXPECT_EQ(SmoothDamp({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, velocity, smoothTime, 0.1f),
                  glm::vec3(4.0f, 5.0f, 6.0f))
            << smoothTime;
        EXPECT_EQ(velocity, glm::vec3(0.0f)) << smoothTime;
    }
}

TEST(SmoothDamp, NoTimeLeavesEverythingAlone) {
    for (float dt : {0.0f, -0.016f, kNaN}) {
        // Starts with a velocity that is not zero, so a step that cleared it would be noticed.
        glm::vec3 velocity{3.0f, 0.0f, -1.0f};
        EXPECT_EQ(SmoothDamp({1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, velocity, 0.3f, dt),
                  glm::vec3(1.0f, 2.0f, 3.0f))
            << dt;
        EXPECT_EQ(velocity, glm::vec3(3.0f, 0.0f, -1.0f)) << dt;
    }
}

}  // namespace
}  // namespace engine
