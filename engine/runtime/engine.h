// The running engine: one scene with its frame loop, time, timed sequences, tweens, resources and
// the preference store, the screen, touch input, the UI event system and the UI. The game reaches
// it through its components; `Current()` serves the few static holders (stored progress) that have
// no component to ask.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/coroutine/scheduler.h"
#include "engine/device/haptics.h"
#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/mesh_cache.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime/application.h"
#include "engine/runtime/random.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/time.h"
#include "engine/services/ad_mediation.h"
#include "engine/services/event_store.h"
#include "engine/services/game_analytics.h"
#include "engine/services/rate_prompt.h"
#include "engine/services/services_config.h"
#include "engine/services/social_sdk.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/event_system.h"

namespace engine {

class UiSystem;

struct EngineOptions {
    std::filesystem::path dataRoot;  // holds Resources/, Sheets/, StreamingAssets/
    float fixedDeltaTime = 1.0f / 60.0f;
    std::unique_ptr<PreferenceStore> prefs;  // in memory when not given
    int screenWidth = 1080;                  // pixels
    int screenHeight = 1920;
    // The random generator's seed; a fresh one from the system's entropy when not given, so that
    // no two launches roll alike. random().seed() tells the one in use.
    std::optional<std::uint32_t> randomSeed;
    // How the outside services' stand-ins behave (LoadServicesConfig), and where the analytics
    // and social events go (in memory when not given).
    ServicesConfig services;
    std::unique_ptr<EventStore> events;
};

class Engine {
  public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine alive now; there is at most one at a time.
    static Engine& Current();
    static Engine* TryCurrent();

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    CoroutineScheduler& coroutines() { return coroutines_; }
    TweenManager& tweens() { return tweens_; }
    Resources& resources() { return resources_; }
    // Meshes generated from shapes, shared between the renderers of equal shapes.
    MeshCache& meshes() { return meshes_; }
    // Sound: the null backend unless the window build sets another (audio().SetBackend).
    Audio& audio() { return audio_; }
    ComponentRegistry& components() { return registry_; }
    Layers& layers() { return layers_; }
    PreferenceStore& prefs() { return *prefs_; }
    Screen& screen() { return screen_; }
    // Screen pixels per point: per CSS pixel in the browser, per window coordinate on the
    // desktop, as the frontend finds them (2 on a typical phone, 1 headless). What a player
    // reads and presses is sized for the eye and the finger in points.
    float screenDensity() const { return screenDensity_; }
    // A value that is not above 0 counts as 1.
    void SetScreenDensity(float pixelsPerPoint);
    // The part of the screen the UI lays out on and the cameras draw to: the whole screen less
    // its insets, and less the strip kept for the banner at the foot of that while the game
    // shows one (bannerInset() pixels, from the services' "banner.heightDp"). Kept from the
    // banner's first load request, so the layout does not move when the banner arrives.
    ScreenRect safeArea() const;
    int bannerInset() const;
    // Where the banner goes: across the foot of the screen inside its insets, bannerInset() tall.
    ScreenRect bannerStrip() const;
    // The screen's edges a notch, rounded corners or a home bar may cover, in pixels, as the
    // frontend finds them (none headless); negative values count as 0. The scene hears of a
    // change at the next frame, as of a new size.
    const ScreenInsets& screenInsets() const { return insets_; }
    void SetScreenInsets(const ScreenInsets& insets);
    // Asks for a screen resolution. Kept as the last request; the screen takes the size at once
    // (the scene hears of it at the next frame), headless and in the window alike: a window
    // keeps its own size and scales the frame to it. A size below one pixel is refused.
    void RequestScreenResolution(int width, int height, bool fullScreen);
    const std::optional<ScreenResolutionRequest>& lastScreenResolutionRequest() const {
        return lastResolutionRequest_;
    }
    Application& application() { return application_; }
    Random& random() { return random_; }
    // The phones' haptics services; recorded, since no device is attached.
    AndroidVibratorStandIn& androidVibrator() { return androidVibrator_; }
    IosHapticsStandIn& iosHaptics() { return iosHaptics_; }
    // The outside services, stood in for; their events arrive at the start of a frame.
    AdMediationStandIn& adMediation() { return adMediation_; }
    GameAnalyticsStandIn& gameAnalytics() { return gameAnalytics_; }
    SocialSdkStandIn& socialSdk() { return socialSdk_; }
    RatePromptStandIn& ratePrompt() { return ratePrompt_; }
    EventStore& events() { return *events_; }
    Input& input() { return input_; }
    EventSystem& eventSystem() { return eventSystem_; }
    UiSystem& ui() { return *ui_; }
    const std::filesystem::path& dataRoot() const { return dataRoot_; }
    std::filesystem::path streamingAssetsPath() const { return dataRoot_ / "StreamingAssets"; }
    std::filesystem::path sheetsPath() const { return dataRoot_ / "Sheets"; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }

    // Replaces the scene by the scene resource at `path` (objects marked to survive stay).
    bool LoadScene(std::string_view path);

    // One frame: the screen-size notice when the screen or its safe area changed since the last
    // frame, the outside services' due events, Start, UI pointer events, Update, timed
    // sequences, tweens, deferred destruction, and the notice again for a change made in the
    // frame (a banner asked for in Start), so the frame is drawn laid out for it.
    // The touches given for the frame are gone when it ends.
    void Step(float unscaledDelta);
    void StepFixed() { Step(fixedDeltaTime_); }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            StepFixed();
    }
    // Steps fixed frames until `seconds` of scaled time have passed.
    void RunSeconds(float seconds);

    // Called at the end of every frame (empty for none): a window draws scripted frames through it.
    void SetFrameEndListener(std::function<void()> listener) {
        frameEndListener_ = std::move(listener);
    }

  private:
    // Tells the scene when the screen or its safe area changed since it last heard.
    void NotifyScreenChanges();

    std::filesystem::path dataRoot_;
    float fixedDeltaTime_;
    Time time_;
    std::unique_ptr<PreferenceStore> prefs_;
    ComponentRegistry registry_;
    Layers layers_;
    Resources resources_;
    MeshCache meshes_;
    Audio audio_{resources_};  // outlives the scene, whose sources release into it
    CoroutineScheduler coroutines_;
    TweenManager tweens_;
    Screen screen_;
    float screenDensity_ = 1.0f;
    ScreenInsets insets_;
    Screen notifiedScreen_;  // the size the scene last heard of
    ScreenRect notifiedArea_;
    double bannerHeightDp_;
    std::optional<ScreenResolutionRequest> lastResolutionRequest_;
    Application application_;
    Random random_;
    AndroidVibratorStandIn androidVibrator_{time_};
    IosHapticsStandIn iosHaptics_{time_};
    std::unique_ptr<EventStore> events_;
    AdMediationStandIn adMediation_;
    GameAnalyticsStandIn gameAnalytics_;
    SocialSdkStandIn socialSdk_;
    RatePromptStandIn ratePrompt_;
    Input input_;
    EventSystem eventSystem_{input_};
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<UiSystem> ui_;  // after the scene: it reads the scene and the event system
    std::function<void()> frameEndListener_;
};

}  // namespace engine
