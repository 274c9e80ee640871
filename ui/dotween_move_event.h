// The press effect of a button: pressing plays the object's tween animation from its start,
// releasing or leaving rewinds it. A disabled button shows nothing.
#pragma once

#include "engine/object/component.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/selectable.h"

class DOTweenMoveEvent : public engine::Component, public engine::PointerHandler {
    ENGINE_COMPONENT(DOTweenMoveEvent)
  public:
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;
    void OnPointerExit(const engine::PointerEvent&) override;

  protected:
    void Awake() override;

  private:
    bool Active() const;
    engine::Ref<engine::Button> m_button;
};
