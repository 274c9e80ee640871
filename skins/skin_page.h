// The header of one shop page and the grid its cells go in.
#pragma once

#include "engine/object/component.h"
#include "engine/ui/graphic.h"
#include "skins/skin_type.h"

class SkinPage : public engine::Component {
    ENGINE_COMPONENT(SkinPage)
  public:
    engine::Ref<engine::Image> titleImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Transform> gridView;

    void InitPage(SkinType skinType);

    void Fields(engine::FieldVisitor& f) override;
};
