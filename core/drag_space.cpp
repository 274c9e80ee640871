/*
 * Works out how high a held ring must ride to clear nearby obstacles and how far it can move
 * before leaving the view. Height depends only on ground distances: each obstacle becomes a smooth
 * bump, and the highest bump met along a step wins. The view tests project the ring's cylinder to
 * pixels and compare its extent with the view's rectangle less a margin. A perspective camera's
 * pose and lens are copied at construction, so an instance keeps answering for that view even if
 * the camera moves afterwards.
 */
#include "core/drag_space.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/object/transform.h"
#include "engine/render/camera.h"

namespace {

// Negative infinity loses every max, so an obstacle out of reach, or an empty list, sets no floor.
constexpr float kNowhere = -std::numeric_limits<float>::infinity();
// Each step halves the interval: 24 of them leave about 6e-8 of the way.
constexpr int kSearchSteps = 24;

float DistanceToSegment(glm::vec2 point, glm::vec2 from, glm::vec2 to) {
    const glm::vec2 way = to - from;
    const float length2 = glm::dot(way, way);
    // A step that goes nowhere has no direction to divide by; t = 0 then measures to the point
    // itself.
    const float t =
        length2 > 0.0f ? std::clamp(glm::dot(point - from, way) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(point, from + t * way);
}

}  // namespace

DragSpace::DragSpace(const engine::Camera* camera, RingShape ring, std::vector<Obstacle> obstacles,
                     DragClearance clearance)
    : camera_(camera),
      ring_(std::move(ring)),
      obstacles_(std::move(obstacles)),
      clearance_(clearance) {
    if (!camera_ || camera_->orthographic())
        return;
    const engine::ScreenRect view = camera_->pixelRect();
    eye_ = camera_->transform().position();
    toCamera_ = glm::inverse(camera_->transform().rotation());
    origin_ = {view.x, view.y};
    pixels_ = {std::max(view.width, 1), std::max(view.height, 1)};
    const float fov = std::clamp(camera_->fieldOfView(), 1e-3f, 179.0f);
    const float tanHalf = std::tan(glm::radians(fov) * 0.5f);
    // Half the view's width and height at depth 1: a 90 degree field on 900 x 1800 pixels gives
    // (0.5, 1).
    span_ = {tanHalf * pixels_.x / pixels_.y, tanHalf};
    near_ = camera_->nearClipPlane();
}

glm::vec3 DragSpace::ToScreen(const glm::vec3& world) const {
    if (camera_->orthographic())
        return camera_->WorldToScreenPoint(world);
    const glm::vec3 local = toCamera_ * (world - eye_);
    // Divides by depth unchecked, so x and y mean something only once the caller has found z in
    // front of the camera.
    const glm::vec2 ndc = glm::vec2(local) / (span_ * local.z);
    return {origin_ + (ndc + 1.0f) * 0.5f * pixels_, local.z};
}

float DragSpace::Bump(const Obstacle& obstacle, float distance) const {
    const float touching = ring_.radius + obstacle.radius;
    const float blend = std::max(clearance_.blend, 1e-3f);
    if (distance >= touching + blend)
        return kNowhere;
    const float full = obstacle.top + obstacle.above + ring_.halfHeight;
    if (distance <= touching)
        return full;
    // Down to the ground beyond touching, eased at both ends so the ring rises without a kink.
    const float k = (distance - touching) / blend;
    // With touching at 0.94 and a blend of 0.4, a distance of 1.14 gives k = 0.5 and half of the
    // full height.
    return full * (1.0f - k * k * (3.0f - 2.0f * k));
}

float DragSpace::FloorAlong(glm::vec2 from, glm::vec2 to) const {
    // Each bump falls with the distance from its axis: its highest point on the way is where
    // the way passes closest.
    float floor = kNowhere;
    for (const Obstacle& o : obstacles_)
        floor = std::max(floor, Bump(o, DistanceToSegment(o.axis, from, to)));
    return floor;
}

bool DragSpace::Outline(const glm::vec3& centre, glm::vec2& low, glm::vec2& high) const {
    low = glm::vec2(std::numeric_limits<float>::infinity());
    high = -low;
    const float r = ring_.radius, h = ring_.halfHeight;
    // The cylinder's rim left, right, near and far, at its top and bottom.
    for (float y : {-h, h})
        for (glm::vec3 rim : {glm::vec3(-r, y, 0.0f), glm::vec3(r, y, 0.0f), glm::vec3(0.0f, y, -r),
                              glm::vec3(0.0f, y, r)}) {
            const glm::vec3 p = ToScreen(centre + rim);
            // Written as a negation so that a NaN depth fails too. The extent is then incomplete,
            // and callers must ignore it.
            if (!(p.z > near_))
                return false;
            low = glm::min(low, glm::vec2(p));
            high = glm::max(high, glm::vec2(p));
        }
    return true;
}

bool DragSpace::ShowsWhole(const glm::vec3& centre) const {
    if (!camera_)
        return true;
    glm::vec2 low, high;
    const float margin = clearance_.margin * pixels_.y;
    return Outline(centre, low, high) && glm::all(glm::greaterThanEqual(low, origin_ + margin)) &&
           glm::all(glm::lessThanEqual(high, origin_ + pixels_ - margin));
}

glm::vec2 DragSpace::Overflow(const glm::vec3& centre) const {
    glm::vec2 low, high;
    if (!camera_ || !Outline(centre, low, high))
        return glm::vec2(0.0f);
    const float margin = clearance_.margin * pixels_.y;
    const glm::vec2 under = glm::max(origin_ + margin - low, 0.0f);
    const glm::vec2 over = glm::max(high - (origin_ + pixels_ - margin), 0.0f);
    // Positive means move right or up the axis: with a margin of 10 pixels and an origin of 0, a
    // low edge at 4 gives +6.
    return under - over;
}

glm::vec3 DragSpace::KeepInView(const glm::vec3& inside, const glm::vec3& wanted) const {
    if (ShowsWhole(wanted) || !ShowsWhole(inside))
        return wanted;
    // Where the ring shows whole is convex (every outline point inside one frustum), so along
    // the way from a place where it does there is one last such place.
    float shown = 0.0f, hidden = 1.0f;
    // `shown` stays at a share that passed the test and `hidden` at one that failed, so returning
    // `shown` never yields a cut ring. For a limit at 0.3, the tries run 0.5 (hidden), 0.25
    // (shown), 0.375 (hidden).
    for (int step = 0; step < kSearchSteps; ++step) {
        const float mid = 0.5f * (shown + hidden);
        (ShowsWhole(inside + (wanted - inside) * mid) ? shown : hidden) = mid;
    }
    return inside + (wanted - inside) * shown;
}
