#include "platform/gles/haptic_cue.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Dark slate: clear on the light backdrop, quiet on everything else.
constexpr Color kMarkColour{0.13f, 0.17f, 0.24f, 0.8f};
// The mark stays whole for this long, then fades out over the rest of the cue.
constexpr double kHoldSeconds = 0.1;

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

UiDrawItem Bar(float x, float y, float w, float h, float alpha) {
    UiDrawItem bar;
    bar.position = {x, y};
    bar.size = {w, h};
    bar.color = kMarkColour;
    bar.color.a *= alpha;
    return bar;
}

}  // namespace

UiRect PlaceHapticMark(const std::vector<UiDrawItem>& ui, glm::ivec2 pixels) {
    const glm::vec2 screen(pixels);
    const float side = std::round(std::clamp(std::min(screen.x, screen.y) * 0.06f, 16.0f, 72.0f));
    const float margin = std::round(std::max(4.0f, side / 3.0f));

    // What the mark must not cover, with what clips it applied.
    std::vector<UiRect> taken;
    for (const UiDrawItem& item : ui) {
        UiRect r{item.position, item.position + item.size};
        if (item.clip)
            r = {glm::max(r.min, item.clip->min), glm::min(r.max, item.clip->max)};
        const glm::vec2 size = r.size();
        if (size.x <= 0.0f || size.y <= 0.0f || size.x * size.y >= screen.x * screen.y * 0.5f)
            continue;
        taken.push_back(r);
    }
    auto isFree = [&](const UiRect& spot) {
        // A little air around it, so it does not touch what it avoids either.
        const UiRect around{spot.min - margin * 0.5f, spot.max + margin * 0.5f};
        return std::none_of(taken.begin(), taken.end(),
                            [&](const UiRect& r) { return Overlap(r, around); });
    };
    auto square = [&](float x, float y) { return UiRect{{x, y}, {x + side, y + side}}; };

    const float right = screen.x - margin - side;
    const float left = margin;
    const float top = screen.y - margin - side;
    const float bottom = margin;
    // Each edge is searched from its corner to the middle of the screen's height.
    const float reach = std::max(0.0f, screen.y * 0.5f - side - margin);
    const float step = std::max(1.0f, std::round(side / 4.0f));
    struct Edge {
        float x, y, direction;
    };
    for (const Edge edge : {Edge{right, top, -1.0f}, Edge{left, top, -1.0f},
                            Edge{right, bottom, 1.0f}, Edge{left, bottom, 1.0f}})
        for (float moved = 0.0f; moved <= reach; moved += step)
            if (UiRect spot = square(edge.x, edge.y + edge.direction * moved); isFree(spot))
                return spot;
    return square(right, top);
}

HapticMarkLook LookOf(const HapticRequest& request) {
    auto byLength = [](long milliseconds) {
        return milliseconds <= 12 ? 1 : milliseconds <= 30 ? 2 : 3;
    };
    HapticMarkLook look;
    switch (request.kind) {
        case HapticRequestKind::Vibrate:
            look.strength = byLength(request.milliseconds);
            break;
        case HapticRequestKind::VibratePattern: {
            // Off/on from an off: the buzzes are every second entry.
            long longest = 0;
            int taps = 0;
            for (std::size_t i = 1; i < request.pattern.size(); i += 2)
                if (request.pattern[i] > 0) {
                    longest = std::max(longest, request.pattern[i]);
                    ++taps;
                }
            look.strength = byLength(longest);
            look.taps = std::clamp(taps, 1, 4);
            break;
        }
        case HapticRequestKind::Impact:
            look.strength = std::clamp(request.impact + 1, 1, 3);
            break;
        case HapticRequestKind::Cancel:
            break;
    }
    return look;
}

std::vector<UiDrawItem> HapticMarkItems(const UiRect& square, float alpha, int strength) {
    const float s = std::min(square.size().x, square.size().y);
    const glm::vec2 centre = square.center();
    const float t = std::max(1.0f, std::round(s * 0.08f));  // stroke width
    const float gap = std::max(1.0f, std::round(s * 0.07f));
    // The phone takes what the two strokes and two gaps on either side leave of the square.
    const float w = std::max(3.0f * t, s - 4.0f * (t + gap));
    const float h = std::round(s * 0.8f);
    // Whole pixels keep the strokes crisp.
    const float x = std::round(centre.x - w * 0.5f);
    const float y = std::round(centre.y - h * 0.5f);

    std::vector<UiDrawItem> items;
    // The phone: an outline whose sides do not overlap (overlaps would show darker), and a dot.
    items.push_back(Bar(x, y, w, t, alpha));
    items.push_back(Bar(x, y + h - t, w, t, alpha));
    items.push_back(Bar(x, y + t, t, h - 2.0f * t, alpha));
    items.push_back(Bar(x + w - t, y + t, t, h - 2.0f * t, alpha));
    items.push_back(Bar(std::round(centre.x - t * 0.5f), y + 2.0f * t, t, t, alpha));
    // Strokes on either side, shorter further out: one for a light tap, two for a medium one,
    // two long ones for a strong one.
    const bool strong = strength >= 3;
    const float inner = std::round(s * (strong ? 0.62f : 0.44f));
    const float outer = std::round(s * (strong ? 0.42f : 0.26f));
    for (const float side : {-1.0f, 1.0f}) {
        const float closer = side < 0.0f ? x - gap - t : x + w + gap;
        const float further = closer + side * (gap + t);
        items.push_back(Bar(closer, std::round(centre.y - inner * 0.5f), t, inner, alpha));
        if (strength >= 2)
            items.push_back(Bar(further, std::round(centre.y - outer * 0.5f), t, outer, alpha));
    }
    return items;
}

void HapticCue::Start(double now, HapticMarkLook look) {
    start_ = now;
    look_ = look;
    rect_.reset();  // placed again against what the screen shows now
}

void HapticCue::AppendTo(std::vector<UiDrawItem>& ui, glm::ivec2 pixels, double now) {
    // The taps before the last blink; the last one holds and fades as a single tap does.
    const double blinking = 2.0 * kTapSeconds * std::max(0, look_.taps - 1);
    const double since = now - start_;
    if (start_ < 0.0 || since < 0.0 || since >= blinking + kSeconds) {
        start_ = -1.0;
        rect_.reset();
        return;
    }
    if (!rect_)
        rect_ = PlaceHapticMark(ui, pixels);
    if (since < blinking && std::fmod(since, 2.0 * kTapSeconds) >= kTapSeconds)
        return;  // between two taps
    const double last = std::max(0.0, since - blinking);
    const double fading = std::max(0.0, last - kHoldSeconds) / (kSeconds - kHoldSeconds);
    const auto mark = HapticMarkItems(*rect_, static_cast<float>(1.0 - fading), look_.strength);
    ui.insert(ui.end(), mark.begin(), mark.end());
}

}  // namespace engine
