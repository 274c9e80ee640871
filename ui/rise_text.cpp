/*
 * Shows a given text and, once told by name through Invoke that the animation is complete, clears
 * it and destroys its own object.
 */
#include "ui/rise_text.h"

#include "engine/object/game_object.h"
#include "engine/object/scene.h"

void RiseText::Awake() {
    m_text = engine::RefTo(GetComponent<engine::Text>());
}

void RiseText::Init(const std::string& content) {
    if (engine::Text* text = m_text.get())
        text->SetText(content);
}

void RiseText::PlayAnimationComplete() {
    if (engine::Text* text = m_text.get())
        text->SetText("");
    // The whole object goes, not only this component, so a caller of Init shouldn't keep it.
    gameObject().scene().Destroy(&gameObject());
}

bool RiseText::Invoke(std::string_view method) {
    if (method != "PlayAnimationComplete")
        return false;
    PlayAnimationComplete();
    return true;
}
