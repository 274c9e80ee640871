// The stuck notice's look: while it shows, a halo pulses around each button it names (UNDO and
// RESTART), following them wherever the layout puts them.
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/handle.h"

namespace engine {
class RectTransform;
}

// Template fields: "buttons" and "halos" (pairs in order), "pulseTime" (seconds of one pulse),
// "pulseScale" (the halo's largest scale) and "padding" (canvas units the halo stands out of the
// button on every side).
class StuckNotice : public engine::Component {
    ENGINE_COMPONENT(StuckNotice)
  public:
    std::vector<engine::Ref<engine::RectTransform>> buttons;
    std::vector<engine::Ref<engine::RectTransform>> halos;
    float pulseTime = 0.9f;
    float pulseScale = 1.08f;
    float padding = 14.0f;

    void Fields(engine::FieldVisitor& f) override;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Place();

    float clock_ = 0.0f;
};
