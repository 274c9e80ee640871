// A short message that rises over a control and removes itself when its animation ends.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "engine/ui/graphic.h"

class RiseText : public engine::Component {
    ENGINE_COMPONENT(RiseText)
  public:
    void Init(const std::string& content);
    void PlayAnimationComplete();
    bool Invoke(std::string_view method) override;

  protected:
    void Awake() override;

  private:
    engine::Ref<engine::Text> m_text;
};
