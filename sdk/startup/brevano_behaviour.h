// The publisher layer's start-up component. On a root object of the first scene it loads the
// settings asset, refuses an instance created after the first one's first frame, and starts the
// social network, the game analytics and the adverts, in that order. Misconfiguration throws from
// Awake: the engine reports it and the services after the failing one stay unstarted. On every
// resume it sets the reduced design resolution again.
#pragma once

#include <memory>
#include <string>

#include "engine/object/component.h"
#include "engine/object/handle.h"
#include "engine/services/game_analytics.h"
#include "sdk/startup/design_content_scale.h"

class BrevanoSettings;

class BrevanoBehaviour : public engine::Component {
    ENGINE_COMPONENT(BrevanoBehaviour)
  public:
    static constexpr const char* kVersion = "1.0.0";
    // The product name under which the social app id "0" is allowed.
    static constexpr const char* kSampleProductName = "BrevanoSauce";

    // The live instance; none before start-up.
    static BrevanoBehaviour* instance() { return _instance.get(); }
    static bool isInitialized() { return _isInitialized; }

    void SetDesignContentScale();

    // The chosen reduced resolution; both 0 while none is chosen.
    int scaleWidth() const { return scale_.scaleWidth; }
    int scaleHeight() const { return scale_.scaleHeight; }

    void Fields(engine::FieldVisitor& visitor) override;

    // Back to the state at program start. For tests, between cases.
    static void ResetForTests();

  protected:
    void Awake() override;
    void Start() override;

  private:
    void InitFacebook();
    void InitCallback();
    void InitGameAnalytics();
    void AddOrUpdatePlatform(engine::AnalyticsPlatform platform, const std::string& gameKey,
                             const std::string& secretKey);
    void RemovePlatform(engine::AnalyticsPlatform platform);
    void InitBrevanoAds();
    void OnApplicationPause(bool paused);

    static inline engine::Ref<BrevanoBehaviour> _instance;
    static inline bool _isInitialized = false;

    // Template path of the game-analytics service's scene object.
    std::string _gameAnalyticsPrefab = "Prefabs/GameAnalytics";
    std::shared_ptr<const BrevanoSettings> _settings;
    DesignContentScale scale_;
};
