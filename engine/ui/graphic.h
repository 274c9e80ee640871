// What UI elements show: pictures and texts tinted by a colour, and groups that fade or block a
// whole branch of the hierarchy at once.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "engine/render/material.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class Canvas;

// Fades and blocks everything below it (its own object included). A disabled group does nothing.
class CanvasGroup : public Component {
    ENGINE_COMPONENT(CanvasGroup)
  public:
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    // Whether the selectables below may be used.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Whether the graphics below can be hit by the finger.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    void Fields(FieldVisitor& f) override;

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

// What the enabled groups from an object up to the root add up to.
struct GroupEffect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void Apply(const CanvasGroup& group);
};
GroupEffect GroupEffectAt(const GameObject& object);

// Base of what draws on a canvas: a colour, and whether the finger can hit it.
class Graphic : public Component {
  public:
    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    // The colour's alpha times every enclosing group's.
    float EffectiveAlpha() const;
    UiRect CanvasRect() const;
    UiRect ScreenRect() const;
    Canvas* canvas() const;

    void Fields(FieldVisitor& f) override;

  protected:
    Graphic() = default;

    Color color_{1.0f};

  private:
    bool raycastTarget_ = true;
};

// A picture (a resource path such as "Textures/UI/SoundOn", found as .svg or .png under the
// resource root) or, without one, a plain rectangle of its colour.
class Image : public Graphic {
    ENGINE_COMPONENT(Image)
  public:
    const std::string& sprite() const { return sprite_; }
    // A missing picture is named once in the log and the image draws as a plain rectangle.
    void SetSprite(std::string path);
    // The picture's file, empty when there is none.
    const std::string& spriteFile() const { return spriteFile_; }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    void ResolveSprite();

    std::string sprite_;
    std::string spriteFile_;
    bool preserveAspect_ = false;
};

// A line of text in its rectangle; the font size is in canvas units. A text too long for its
// rectangle is drawn smaller, down to `minFontSize`, unless best fit is turned off.
class Text : public Graphic {
    ENGINE_COMPONENT(Text)
  public:
    Text();

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    bool bold() const { return bold_; }
    void SetBold(bool on) { bold_ = on; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool bestFit() const { return bestFit_; }
    void SetBestFit(bool on) { bestFit_ = on; }
    float minFontSize() const { return minFontSize_; }
    void SetMinFontSize(float size) { minFontSize_ = size; }

    void Fields(FieldVisitor& f) override;

  protected:
    void Awake() override;

  private:
    std::string text_;
    float fontSize_ = 36.0f;
    bool bold_ = false;
    bool bestFit_ = true;
    float minFontSize_ = 14.0f;
    std::string alignmentName_ = "center";  // as a template writes it
    TextAlignment alignment_ = TextAlignment::Center;
};

}  // namespace engine
