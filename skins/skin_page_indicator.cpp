/*
 * Colours and scales the page dots so that the one in view stands out.
 */
#include "skins/skin_page_indicator.h"

#include "engine/object/game_object.h"
#include "engine/resources/fields.h"
#include "engine/ui/graphic.h"

void SkinPageIndicator::Fields(engine::FieldVisitor& f) {
    f.Field("dots", dots);
    f.Field("onColor", onColor);
    f.Field("offColor", offColor);
    f.Field("onScale", onScale);
}

void SkinPageIndicator::Show(int page) {
    // A page out of range becomes -1, which equals no dot's index, so the loop turns them all off:
    // with 3 dots, page 3 gives -1.
    shown_ = page >= 0 && page < static_cast<int>(dots.size()) ? page : -1;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        engine::Image* dot = dots[i].get();
        if (!dot)
            continue;
        const bool on = static_cast<int>(i) == shown_;
        dot->SetColor(on ? onColor : offColor);
        const float scale = on ? onScale : 1.0f;
        dot->transform().SetLocalScale({scale, scale, 1.0f});
    }
}
