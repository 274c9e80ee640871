// The game-analytics service's scene object: the service counts as active while this component's
// object is active in the scene, as the service's own object does. Its template is
// "Prefabs/GameAnalytics", authored inactive; the publisher layer's start-up copies it.
#pragma once

#include "engine/object/component.h"

namespace engine {

class GameAnalyticsObject : public Component {
    ENGINE_COMPONENT(GameAnalyticsObject)

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
