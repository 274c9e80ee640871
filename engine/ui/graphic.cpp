/*
 * Turns template fields into what the UI draws: colours, sprite files, text alignment and the
 * fading inherited from groups. Awake resolves the sprite path and alignment name, so the fields
 * must be filled before it runs. Effective alpha, rectangles and canvas are worked out from the
 * hierarchy on each call and not stored, so they follow any move or reparenting.
 */
#include "engine/ui/graphic.h"

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

void CanvasGroup::Fields(FieldVisitor& f) {
    f.Field("alpha", alpha_);
    f.Field("interactable", interactable_);
    f.Field("blocksRaycasts", blocksRaycasts_);
}

void GroupEffect::Apply(const CanvasGroup& group) {
    if (!group.enabled() || group.isDestroying())
        return;
    // Nested groups multiply, so 0.5 inside 0.5 gives 0.25, while one false flag anywhere on the
    // way up wins over the groups below it.
    alpha *= group.alpha();
    interactable = interactable && group.interactable();
    blocksRaycasts = blocksRaycasts && group.blocksRaycasts();
}

GroupEffect GroupEffectAt(const GameObject& object) {
    GroupEffect effect;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()))
                effect.Apply(*group);
    return effect;
}

float Graphic::EffectiveAlpha() const {
    return color_.a * GroupEffectAt(gameObject()).alpha;
}

UiRect Graphic::CanvasRect() const {
    return ComputeUiLayout(gameObject()).canvasRect();
}

UiRect Graphic::ScreenRect() const {
    return ComputeUiLayout(gameObject()).screenRect();
}

Canvas* Graphic::canvas() const {
    return ComputeUiLayout(gameObject()).canvas;
}

void Graphic::Fields(FieldVisitor& f) {
    f.Field("color", color_);
    f.Field("raycastTarget", raycastTarget_);
}

void Image::SetSprite(std::string path) {
    sprite_ = std::move(path);
    ResolveSprite();
}

void Image::Awake() {
    ResolveSprite();
}

void Image::ResolveSprite() {
    // Cleared first so that an empty path or a failed lookup doesn't leave the previous picture's
    // file behind.
    spriteFile_.clear();
    if (sprite_.empty())
        return;
    if (auto file = engine().ui().SpriteFile(sprite_))
        spriteFile_ = file->string();
}

void Image::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f.Field("sprite", sprite_);
    f.Field("preserveAspect", preserveAspect_);
}

Text::Text() {
    // Set in the body because color_ belongs to Graphic, whose own initialiser makes it white.
    color_ = Color(0.196f, 0.196f, 0.196f, 1.0f);
}

void Text::Awake() {
    // The name replaces any alignment set before Awake; an unknown name leaves alignment_
    // untouched.
    if (alignmentName_ == "left")
        alignment_ = TextAlignment::Left;
    else if (alignmentName_ == "center")
        alignment_ = TextAlignment::Center;
    else if (alignmentName_ == "right")
        alignment_ = TextAlignment::Right;
    else
        log::Error("Text on " + Excerpt(gameObject().name()) + ": unknown alignment \"" +
                   Excerpt(alignmentName_) + "\" (left, center or right); centred");
}

void Text::Fields(FieldVisitor& f) {
    Graphic::Fields(f);
    f.Field("text", text_);
    f.Field("fontSize", fontSize_);
    f.Field("bold", bold_);
    f.Field("alignment", alignmentName_);
    f.Field("bestFit", bestFit_);
    f.Field("minFontSize", minFontSize_);
}

}  // namespace engine
