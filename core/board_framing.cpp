#include "core/board_framing.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int kRimPoints = 16;

struct Extent {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};

glm::quat PitchDown(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f));
}

constexpr float kNarrowest = 2.0f, kWidest = 100.0f;  // degrees

float TanHalf(float fieldOfView) {
    float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1e-3f, 179.0f) : 60.0f;
    return std::tan(glm::radians(fov) * 0.5f);
}

std::vector<glm::vec3> RimPoints(const std::vector<HolderBounds>& holders) {
    std::vector<glm::vec3> points;
    for (const HolderBounds& h : holders)
        for (int i = 0; i < kRimPoints; ++i) {
            float a = 2.0f * 3.14159265f * static_cast<float>(i) / kRimPoints;
            glm::vec3 rim{h.radius * std::cos(a), 0.0f, h.radius * std::sin(a)};
            points.push_back(h.base + rim);
            points.push_back(h.base + rim + glm::vec3(0.0f, h.height, 0.0f));
        }
    return points;
}

// Where the points lie as seen from a camera: x and y over depth. A field of view only scales
// that, so one pass serves every field of view tried from the same place.
struct Spread {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};

Spread SpreadOf(const FramedPose& pose, const std::vector<glm::vec3>& points) {
    // ProjectShare for many points: the turn into the camera's axes is worked out once.
    const glm::mat3 toCamera = glm::mat3_cast(glm::inverse(pose.rotation));
    Spread spread;
    for (const glm::vec3& p : points) {
        glm::vec3 local = toCamera * (p - pose.position);
        glm::vec2 q = glm::vec2(local) / std::max(local.z, 1e-6f);
        spread.min = glm::min(spread.min, q);
        spread.max = glm::max(spread.max, q);
    }
    return spread;
}

Extent Project(const Spread& spread, float fieldOfView, const FramingView& view) {
    const float tanHalf = TanHalf(fieldOfView);
    const glm::vec2 span{tanHalf * view.aspect, tanHalf};
    return {(spread.min / span + 1.0f) * 0.5f, (spread.max / span + 1.0f) * 0.5f};
}

// How much of the allowed room the board takes: 1 when it touches the first limit.
float Fill(const Extent& e, const FramingView& view, const FramingSettings& settings) {
    float room = std::max(view.freeTop - view.freeBottom - 2.0f * settings.margin, 0.05f);
    float across = settings.widthShare * std::max(view.freeRight - view.freeLeft, 0.05f);
    return std::max((e.max.x - e.min.x) / across, (e.max.y - e.min.y) / room);
}

FramedPose Place(const glm::vec3& centre, float pitch, float distance, float lift, float side,
                 float fieldOfView) {
    FramedPose pose;
    pose.pitch = pitch;
    pose.rotation = PitchDown(pitch);
    pose.distance = distance;
    pose.fieldOfView = fieldOfView;
    glm::vec3 forward = pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 up = pose.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    glm::vec3 right = pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    pose.position = centre - forward * distance + up * lift + right * side;
    return pose;
}

// The field of view, lift and sideways shift at `pitch` that fill the room and centre the board
// in it.
FramedPose FitAtPitch(const std::vector<glm::vec3>& points, const glm::vec3& centre, float pitch,
                      const FramingView& view, const FramingSettings& settings) {
    const float distance = std::max(settings.distance, 0.5f);
    const float bandMiddle = 0.5f * (view.freeBottom + view.freeTop);
    // A board centred on the whole width stays where it is, to the last bit.
    const bool narrowed = view.freeLeft > 0.0f || view.freeRight < 1.0f;
    const float columnMiddle = 0.5f * (view.freeLeft + view.freeRight);
    float lift = 0.0f;
    float side = 0.0f;
    float fov = 30.0f;
    for (int round = 0; round < 6; ++round) {
        // The camera's place does not depend on its field of view.
        const Spread spread = SpreadOf(Place(centre, pitch, distance, lift, side, fov), points);
        float narrow = kNarrowest, wide = kWidest;
        for (int step = 0; step < 28; ++step) {
            float mid = 0.5f * (narrow + wide);
            bool tooBig = Fill(Project(spread, mid, view), view, settings) > 1.0f;
            (tooBig ? narrow : wide) = mid;
        }
        fov = wide;
        Extent e = Project(spread, fov, view);
        float middle = 0.5f * (e.min.y + e.max.y);
        // One share of the height spans 2 d tan(fov / 2) at the board's depth, one of the width
        // that times the aspect.
        lift -= (bandMiddle - middle) * 2.0f * distance * TanHalf(fov);
        if (narrowed)
            side -= (columnMiddle - 0.5f * (e.min.x + e.max.x)) * 2.0f * distance * TanHalf(fov) *
                    view.aspect;
    }
    return Place(centre, pitch, distance, lift, side, fov);
}

// The rows front to back, each with its holders.
std::vector<std::vector<const HolderBounds*>> Rows(const std::vector<HolderBounds>& holders) {
    std::map<long, std::vector<const HolderBounds*>> byDepth;
    for (const HolderBounds& h : holders)
        byDepth[std::lround(h.base.z * 1000.0f)].push_back(&h);
    std::vector<std::vector<const HolderBounds*>> rows;
    for (auto& [depth, row] : byDepth)
        rows.push_back(row);
    return rows;
}

// The steepest line of sight a back row needs to show its lowest ring over the row in front:
// from the top of the front rings' back edge to the back row's reveal height at its front edge.
struct SightLine {
    glm::vec2 over{0.0f};  // (z, y) of the front row's top
    glm::vec2 to{0.0f};    // (z, y) on the back row
    float degrees = 0.0f;
};

std::vector<SightLine> SightLines(const std::vector<HolderBounds>& holders) {
    std::vector<SightLine> lines;
    auto rows = Rows(holders);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        SightLine line;
        line.over = {-1e9f, -1e9f};
        line.to = {1e9f, 1e9f};
        for (const HolderBounds* h : rows[i]) {
            line.over.x = std::max(line.over.x, h->base.z + h->radius);
            line.over.y = std::max(line.over.y, h->base.y + h->ringTop);
        }
        for (const HolderBounds* h : rows[i + 1]) {
            line.to.x = std::min(line.to.x, h->base.z - h->radius);
            line.to.y = std::min(line.to.y, h->base.y + h->reveal);
        }
        float run = line.to.x - line.over.x;
        if (run <= 1e-3f)
            continue;
        line.degrees = glm::degrees(std::atan2(line.over.y - line.to.y, run));
        lines.push_back(line);
    }
    return lines;
}

// How far (degrees) the camera sits below the steepest sight line, 0 when above every one.
float Shortfall(const FramedPose& pose, const std::vector<SightLine>& lines) {
    float worst = 0.0f;
    for (const SightLine& line : lines) {
        float run = line.to.x - pose.position.z;
        float seen = glm::degrees(std::atan2(pose.position.y - line.to.y, run));
        worst = std::max(worst, line.degrees - seen);
    }
    return worst;
}

}  // namespace

glm::vec3 ProjectShare(const FramedPose& pose, float aspect, const glm::vec3& world) {
    glm::vec3 local = glm::inverse(pose.rotation) * (world - pose.position);
    float tanHalf = TanHalf(pose.fieldOfView);
    float depth = std::abs(local.z) < 1e-12f ? std::copysign(1e-12f, local.z) : local.z;
    glm::vec2 ndc{local.x / (depth * tanHalf * aspect), local.y / (depth * tanHalf)};
    return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, local.z};
}

FramedPose FrameBoard(const std::vector<HolderBounds>& given, const FramingView& view,
                      const FramingSettings& settings) {
    std::vector<HolderBounds> holders = given;
    if (holders.empty())
        holders.push_back(HolderBounds{});
    const std::vector<glm::vec3> points = RimPoints(holders);
    glm::vec3 low{1e9f}, high{-1e9f};
    for (const glm::vec3& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const glm::vec3 centre = 0.5f * (low + high);
    const std::vector<SightLine> lines = SightLines(holders);
    const float maxPitch = std::max(settings.pitch, settings.maxPitch);
    float pitch = settings.pitch;
    for (const SightLine& line : lines)
        pitch = std::max(pitch, line.degrees);
    pitch = std::min(pitch, maxPitch);
    FramedPose pose = FitAtPitch(points, centre, pitch, view, settings);
    // The camera sees the back row from a little lower than its pitch: steepen until it clears.
    for (int round = 0; round < 4 && pitch < maxPitch; ++round) {
        float shortfall = Shortfall(pose, lines);
        if (shortfall <= 0.01f)
            break;
        pitch = std::min(pitch + shortfall, maxPitch);
        pose = FitAtPitch(points, centre, pitch, view, settings);
    }
    return pose;
}
