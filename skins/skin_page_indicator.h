// The row of dots under the shop's pages that shows which page is in view, so that swiping
// between them is discoverable.
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/handle.h"
#include "engine/render/material.h"

namespace engine {
class Image;
}

// Template fields: "dots" (one image per page, in page order), "onColor", "offColor" and
// "onScale" (the dot of the page in view is this much larger).
class SkinPageIndicator : public engine::Component {
    ENGINE_COMPONENT(SkinPageIndicator)
  public:
    std::vector<engine::Ref<engine::Image>> dots;
    engine::Color onColor{0.2f, 0.25f, 0.33f, 1.0f};
    engine::Color offColor{0.8f, 0.84f, 0.88f, 1.0f};
    float onScale = 1.35f;

    // Marks `page`; a page without a dot marks none.
    void Show(int page);
    int shownPage() const { return shown_; }

    void Fields(engine::FieldVisitor& f) override;

  private:
    int shown_ = -1;
};
