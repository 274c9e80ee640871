// Canvases: screen overlays that UI elements lay out on, drawn in order of their sorting order,
// and the scaler that keeps a layout made for a reference resolution at the same proportions on
// other screens.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/object/component.h"

namespace engine {

// Scale-with-screen-size: 2^lerp(log2(w / refW), log2(h / refH), match), match in 0..1
// (0 follows the width, 1 the height). 1 for a degenerate screen or reference.
float CanvasScaleFactor(glm::vec2 screenPixels, glm::vec2 referenceResolution, float match);
// The largest factor at which the whole reference rectangle fits on the screen:
// min(w / refW, h / refH), so the canvas is never narrower or shorter than the reference. 1 for a
// degenerate screen or reference.
float CanvasFitFactor(glm::vec2 screenPixels, glm::vec2 referenceResolution);

// Covers the engine's safe area (the screen less the banner's strip): its size in canvas units is
// that area in pixels over the scale factor, its origin the area's bottom-left corner. A canvas
// nested in another is a layer of its own, sorted by its own order, and takes the enclosing
// canvas's scale factor unless it has a scaler of its own.
class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
  public:
    // Higher draws on top (and is hit first); equal orders keep hierarchy order.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // Screen pixels per canvas unit: the scaler's on this object, else the enclosing canvas's,
    // else 1.
    float scaleFactor() const;
    // Canvas units.
    glm::vec2 size() const;
    glm::vec2 ScreenToCanvas(glm::vec2 pixels) const {
        return (pixels - screenOrigin()) / scaleFactor();
    }
    glm::vec2 CanvasToScreen(glm::vec2 units) const {
        return units * scaleFactor() + screenOrigin();
    }
    // Screen pixels of the canvas's bottom-left corner.
    glm::vec2 screenOrigin() const;

    void Fields(FieldVisitor& f) override;

  private:
    int sortingOrder_ = 0;
};

// Sits on a canvas object; the factor follows the engine's safe area as it is now. A layout
// made for a portrait reference shrinks with the short side of a screen turned on its side, so
// a scaler may carry a second reference for screens wider than tall ("wideReferenceResolution"):
// there the factor fits that rectangle inside the safe area (as Expand does), whatever the match.
class CanvasScaler : public Component {
    ENGINE_COMPONENT(CanvasScaler)
  public:
    // How the factor follows the screen: by the width/height match, or so that the reference
    // rectangle fits inside any screen ("screenMatchMode": "MatchWidthOrHeight" or "Expand").
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    ScreenMatchMode screenMatchMode() const { return mode_; }
    void SetScreenMatchMode(ScreenMatchMode mode);
    glm::vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(glm::vec2 resolution) { referenceResolution_ = resolution; }
    // Zero (the default): none, wide screens follow the reference resolution too.
    glm::vec2 wideReferenceResolution() const { return wideReferenceResolution_; }
    void SetWideReferenceResolution(glm::vec2 resolution) { wideReferenceResolution_ = resolution; }
    // Whether the factor follows the wide reference on the screen as it is now.
    bool usesWideReference() const;
    float matchWidthOrHeight() const { return match_; }
    // Clamped to 0..1.
    void SetMatchWidthOrHeight(float match);

    float scaleFactor() const;

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    glm::vec2 referenceResolution_{1080.0f, 1920.0f};
    glm::vec2 wideReferenceResolution_{0.0f};
    float match_ = 0.0f;
    ScreenMatchMode mode_ = ScreenMatchMode::MatchWidthOrHeight;
    std::string modeName_ = "MatchWidthOrHeight";  // as the template wrote it
};

}  // namespace engine
