// A test scene's ring that steps through every skin model of the catalogue.
#pragma once

#include <memory>
#include <vector>

#include "core/torus.h"
#include "engine/object/component.h"
#include "skins/skin_bean.h"

class SkinTest : public engine::Component {
    ENGINE_COMPONENT(SkinTest)
  public:
    std::vector<std::shared_ptr<const SkinBean>> skinList;
    int currentIndex = 0;
    engine::Ref<Torus> torus;

    void OnBtnPrevSkin();
    void OnBtnNextSkin();

    void Fields(engine::FieldVisitor& f) override;
    bool Invoke(std::string_view method) override;

  protected:
    void Start() override;

  private:
    void ShowCurrent();
};
