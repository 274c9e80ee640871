// A soft dark disc on the ground right under its object, for something lifted that should read
// as floating (a renderer draws it with the other contact shadows; headless it is only data).
#pragma once

#include "engine/object/component.h"

namespace engine {

// Template fields: "radius" (world units) and "strength" (0 to 1, the darkness in the middle).
class GroundShadow : public Component {
    ENGINE_COMPONENT(GroundShadow)
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    float strength() const { return strength_; }
    void SetStrength(float strength) { strength_ = strength; }

    void Fields(FieldVisitor& f) override;

  private:
    float radius_ = 0.6f;
    float strength_ = 0.3f;
};

}  // namespace engine
