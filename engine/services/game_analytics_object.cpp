#include "engine/services/game_analytics_object.h"

#include "engine/object/game_object.h"
#include "engine/runtime/engine.h"

namespace engine {

void GameAnalyticsObject::Awake() {
    // The service lives for the whole run, whichever scene is loaded.
    gameObject().SetSurvivesSceneChange(true);
}

void GameAnalyticsObject::OnEnable() {
    engine().gameAnalytics().SetActive(true);
}

void GameAnalyticsObject::OnDisable() {
    engine().gameAnalytics().SetActive(false);
}

}  // namespace engine
