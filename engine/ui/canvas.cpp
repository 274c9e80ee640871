/*
 * Works out how many screen pixels one canvas unit takes, and from that the canvas's size and
 * origin within the safe area. A Canvas asks its own enabled CanvasScaler, or else the nearest
 * canvas above it; the scaler compares the safe area with a reference resolution. Awake checks the
 * scaler's field values and derives the mode from its name.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"

namespace engine {

float CanvasScaleFactor(glm::vec2 screenPixels, glm::vec2 referenceResolution, float match) {
    // Written as a negated test so that NaN fails it too; the logarithms and divisions below need
    // positive sizes.
    if (!(screenPixels.x > 0.0f && screenPixels.y > 0.0f && referenceResolution.x > 0.0f &&
          referenceResolution.y > 0.0f))
        return 1.0f;
    // Averaging in log space keeps a screen twice as wide and half as tall at factor 1.
    const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
    const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
    // With a reference of 800x600 and a screen of 1600x600 the logs are 1 and 0: match 0 gives 2,
    // match 1 gives 1, and match 0.5 gives 2^0.5, about 1.41.
    return std::exp2(std::lerp(logWidth, logHeight, std::clamp(match, 0.0f, 1.0f)));
}

float CanvasFitFactor(glm::vec2 screenPixels, glm::vec2 referenceResolution) {
    if (!(screenPixels.x > 0.0f && screenPixels.y > 0.0f && referenceResolution.x > 0.0f &&
          referenceResolution.y > 0.0f))
        return 1.0f;
    // The smaller ratio lets the whole reference area fit: 1600x600 against 800x600 gives min(2,
    // 1) = 1.
    return std::min(screenPixels.x / referenceResolution.x, screenPixels.y / referenceResolution.y);
}

float Canvas::scaleFactor() const {
    const auto* scaler = GetComponent<CanvasScaler>();
    if (scaler && scaler->enabled())
        return scaler->scaleFactor();
    // The search starts at the parent, so the canvas does not find itself. The outer canvas
    // repeats the same steps, which carries the question up to the first enabled scaler, or to 1
    // at the root.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const auto* outer = t->gameObject().GetComponent<Canvas>())
            return outer->scaleFactor();
    return 1.0f;
}

glm::vec2 Canvas::size() const {
    const ScreenRect area = engine().safeArea();
    // In canvas units: a safe area 1600 pixels wide at factor 2 is 800 units wide.
    return glm::vec2(area.width, area.height) / scaleFactor();
}

glm::vec2 Canvas::screenOrigin() const {
    const ScreenRect area = engine().safeArea();
    return {static_cast<float>(area.x), static_cast<float>(area.y)};
}

void Canvas::Fields(FieldVisitor& f) {
    f.Field("sortingOrder", sortingOrder_);
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) {
    mode_ = mode;
    // The name is kept in step with the mode because Fields exposes the name, not the enum.
    modeName_ = mode == ScreenMatchMode::Expand ? "Expand" : "MatchWidthOrHeight";
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    match_ = std::clamp(match, 0.0f, 1.0f);
}

bool CanvasScaler::usesWideReference() const {
    return engine().screen().wide() && wideReferenceResolution_.x > 0.0f &&
           wideReferenceResolution_.y > 0.0f;
}

float CanvasScaler::scaleFactor() const {
    const ScreenRect area = engine().safeArea();
    const glm::vec2 pixels(area.width, area.height);
    // The wide reference comes first and is fitted whole, so the match mode and match value have
    // no effect while it is in use.
    if (usesWideReference())
        return CanvasFitFactor(pixels, wideReferenceResolution_);
    if (mode_ == ScreenMatchMode::Expand)
        return CanvasFitFactor(pixels, referenceResolution_);
    return CanvasScaleFactor(pixels, referenceResolution_, match_);
}

void CanvasScaler::Awake() {
    if (modeName_ != "Expand" && modeName_ != "MatchWidthOrHeight")
        log::Warning("CanvasScaler on " + Excerpt(gameObject().name()) +
                     ": unknown screenMatchMode \"" + Excerpt(modeName_) +
                     "\"; matching width or height");
    // An unknown name is replaced as well, so the field then reads "MatchWidthOrHeight".
    SetScreenMatchMode(modeName_ == "Expand" ? ScreenMatchMode::Expand
                                             : ScreenMatchMode::MatchWidthOrHeight);
    if (!(match_ >= 0.0f && match_ <= 1.0f)) {
        log::Warning("CanvasScaler on " + Excerpt(gameObject().name()) +
                     ": matchWidthOrHeight must be within 0..1; clamped");
        // std::clamp would pass NaN through, hence the swap for 0; a value of 1.5 becomes 1.
        SetMatchWidthOrHeight(std::isnan(match_) ? 0.0f : match_);
    }
}

void CanvasScaler::Fields(FieldVisitor& f) {
    f.Field("referenceResolution", referenceResolution_);
    f.Field("matchWidthOrHeight", match_);
    f.Field("screenMatchMode", modeName_);
    f.Field("wideReferenceResolution", wideReferenceResolution_);
}

}  // namespace engine
