/*
 * Turns the UI system's back-to-front graphics into flat draw items a renderer can use without
 * touching components. It first notes which graphics look pressed and which text is being typed
 * into, then walks the entries once, copying rectangle, colour and clip and adding what an image
 * or a text needs. The order of the entries is kept, since later items draw over earlier ones.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/object/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_fit.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

constexpr float kPlaceholderAlpha = 0.45f;

}  // namespace

std::vector<UiDrawItem> BuildUiDrawList(Scene& scene) {
    UiSystem& ui = scene.engine().ui();
    // Only the element under the finger can look pressed.
    std::vector<const Graphic*> pressedLooks;
    if (GameObject* pressed = ui.pressedObject())
        for (const auto& c : pressed->components())
            if (const auto* s = dynamic_cast<const Selectable*>(c.get());
                s && s->isPressed() && s->targetGraphic())
                pressedLooks.push_back(s->targetGraphic());

    // The field being typed into shows its text with a caret at the end, never its placeholder.
    const InputField* focused = ui.focusedField();
    const Text* typing = focused ? focused->textComponent() : nullptr;

    std::vector<UiDrawItem> items;
    for (const UiGraphicEntry& entry : ui.GraphicsBackToFront()) {
        // Written as a negated comparison so that a NaN alpha is skipped along with zero and
        // negative ones.
        if (!(entry.alpha > 0.0f))
            continue;
        UiDrawItem item;
        const UiRect rect = entry.layout.screenRect();
        item.position = rect.min;
        item.size = rect.size();
        item.color = entry.graphic->color();
        // Replaces the colour's own alpha instead of multiplying: entry.alpha already holds it
        // with the group fades applied.
        item.color.a = entry.alpha;
        item.object = &entry.graphic->gameObject();
        item.clip = entry.clip;
        if (const auto* image = dynamic_cast<const Image*>(entry.graphic)) {
            item.kind = UiDrawItem::Kind::Image;
            item.spriteFile = image->spriteFile();
            if (!item.spriteFile.empty())
                item.sprite = image->sprite();
            item.preserveAspect = image->preserveAspect();
            item.pressed =
                std::find(pressedLooks.begin(), pressedLooks.end(), image) != pressedLooks.end();
        } else if (const auto* text = dynamic_cast<const Text*>(entry.graphic)) {
            // The caret goes on before the empty check, so a focused field with no text still
            // yields an item showing "|".
            item.text = text == typing ? focused->text() + "|" : text->text();
            if (item.text.empty())
                continue;
            // A placeholder is a hint, not a value: it shows faded.
            if (const auto* field = text->gameObject().GetComponentInParent<InputField>();
                text != typing && field && field->textComponent() == text && field->text().empty())
                item.color.a *= kPlaceholderAlpha;
            item.kind = UiDrawItem::Kind::Text;
            // A scaleFactor of 2 with a y scale of 0.5 gives 1, so size 30 stays 30 pixels; abs
            // keeps a mirrored text's size positive.
            const float pixelsPerUnit = entry.layout.scaleFactor * std::abs(entry.layout.scale.y);
            item.fontSize = text->fontSize() * pixelsPerUnit;
            item.bold = text->bold();
            if (text->bestFit())
                item.fontSize =
                    FitFontSize(item.text, item.fontSize, text->minFontSize() * pixelsPerUnit,
                                item.size, item.bold, ui.textMeasure());
            item.alignment = text->alignment();
        } else {
            // Other kinds of graphic draw nothing here, though Raycast can still hit them.
            continue;
        }
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace engine
