/*
 * Sets up the engine's parts, keeps the pointer to the current engine, works out the screen area
 * left for layout, replaces scenes and runs the frame. Setters for size, insets and density only
 * store values; Step compares size and safe area with those last announced and tells the scene at
 * the start and end of a frame. Within a frame, services and input come first, then starts, UI,
 * updates, coroutines, tweens and audio, and destroyed objects are removed last.
 */
#include "engine/runtime/engine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/ground_shadow.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/services/game_analytics_object.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/wide_screen_layout.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
}

// Members are initialised in the order the class declares them, and several need earlier ones:
// resources_ reads dataRoot_, notifiedScreen_ copies screen_, and socialSdk_ uses the store in
// events_.
Engine::Engine(EngineOptions options)
    : dataRoot_(std::move(options.dataRoot)),
      fixedDeltaTime_(options.fixedDeltaTime),
      prefs_(options.prefs ? std::move(options.prefs) : PreferenceStore::OpenInMemory()),
      resources_(*this, dataRoot_ / "Resources"),
      coroutines_(time_),
      screen_{options.screenWidth, options.screenHeight},
      notifiedScreen_(screen_),
      bannerHeightDp_(options.services.bannerHeightDp),
      events_(options.events ? std::move(options.events) : EventStore::OpenInMemory()),
      adMediation_(time_, options.services),
      gameAnalytics_(*events_),
      socialSdk_(time_, *events_, options.services.socialAppId, options.services.socialInitFails),
      ratePrompt_(time_, options.services.rateAnswer),
      scene_(std::make_unique<Scene>(*this)),
      ui_(std::make_unique<UiSystem>(*this)) {
    // Taken as already announced, so the first Step notifies the scene only if something has
    // changed since construction.
    notifiedArea_ = safeArea();
    // Events that go with progress wait in the preference store's outbox until it is on disk.
    events_->UseOutbox(*prefs_);
    if (g_current)
        log::Error("Engine: a second engine was created while one is running");
    // After the error above the newer engine still becomes the current one.
    g_current = this;
    random_.Seed(options.randomSeed ? *options.randomSeed : Random::EntropySeed());
    registry_.Register<BoxCollider>();
    registry_.Register<Camera>();
    registry_.Register<MeshRenderer>();
    registry_.Register<Animation>();
    registry_.Register<ParticleBurst>();
    registry_.Register<GroundShadow>();
    RegisterUiComponents(registry_);
    registry_.Register<AudioSource>();
    registry_.Register<GameAnalyticsObject>();
}

void Engine::RequestScreenResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        log::Error("Engine: screen resolution " + std::to_string(width) + "x" +
                   std::to_string(height) + " refused");
        return;
    }
    lastResolutionRequest_ = ScreenResolutionRequest{width, height, fullScreen};
    // The scene is not told here; the next NotifyScreenChanges finds the difference.
    screen_.width = width;
    screen_.height = height;
}

void Engine::SetScreenDensity(float pixelsPerPoint) {
    // Zero, negative, NaN and infinite values all become 1.
    screenDensity_ = pixelsPerPoint > 0.0f && std::isfinite(pixelsPerPoint) ? pixelsPerPoint : 1.0f;
}

int Engine::bannerInset() const {
    return adMediation_.bannerWanted() ? BannerStripPixels(bannerHeightDp_, screen_) : 0;
}

void Engine::SetScreenInsets(const ScreenInsets& insets) {
    insets_ = {std::max(insets.top, 0), std::max(insets.right, 0), std::max(insets.bottom, 0),
               std::max(insets.left, 0)};
}

ScreenRect Engine::bannerStrip() const {
    // Insets larger than the screen leave it one pixel to lay out on.
    const int left = std::min(insets_.left, std::max(screen_.width - 1, 0));
    const int bottom = std::min(insets_.bottom, std::max(screen_.height - 1, 0));
    // On a 1080 pixel wide screen with insets of 40 left and right, the strip starts at 40 and is
    // 1000 wide. The height is 0 while no banner is wanted.
    return {left, bottom, std::max(screen_.width - left - insets_.right, 1), bannerInset()};
}

// Starts where the banner strip ends. With height 1920, a bottom inset of 60, a banner of 100 and
// a top inset of 80, the area begins at 160 and is 1680 tall.
ScreenRect Engine::safeArea() const {
    const ScreenRect strip = bannerStrip();
    const int bottom = strip.y + strip.height;
    return {strip.x, bottom, strip.width, std::max(screen_.height - bottom - insets_.top, 1)};
}

void Engine::NotifyScreenChanges() {
    const ScreenRect area = safeArea();
    if (screen_ == notifiedScreen_ && area == notifiedArea_)
        return;
    // Recorded before anyone is told, so that a change made by a listener differs from the record
    // and is announced by the next call.
    notifiedScreen_ = screen_;
    notifiedArea_ = area;
    // The interface first: whatever fits itself to the screen around it sees it as drawn.
    PlaceWideScreenLayouts(*scene_);
    scene_->NotifyScreenSizeChanged();
}

Engine::~Engine() {
    // Done in the destructor's body, while all members still exist for the objects being removed.
    scene_->Clear();
    tweens_.KillAll();
    // A newer engine may have taken the pointer, and it must keep it.
    if (g_current == this)
        g_current = nullptr;
}

// Needs a living engine; callers that may run without one use TryCurrent and test for null.
Engine& Engine::Current() {
    return *g_current;
}
Engine* Engine::TryCurrent() {
    return g_current;
}

bool Engine::LoadScene(std::string_view path) {
    auto scene = resources_.LoadTemplate(path);
    if (!scene)
        return false;
    // Keep the running scene when the new one cannot be built.
    if (auto objects = scene->root.find("objects");
        objects == scene->root.end() || !objects->is_array()) {
        log::Error(scene->file + ": a scene needs an \"objects\" array");
        return false;
    }
    // From here the old scene is gone. The same "objects" check in InstantiateScene would come too
    // late to keep it.
    scene_->Clear(true);
    scene_->SetName(std::string(path));
    return resources_.InstantiateScene(*scene);
}

void Engine::Step(float unscaledDelta) {
    time_.Advance(unscaledDelta);
    // Whoever sets the screen (the window, a test) is heard here, before anything lays out.
    NotifyScreenChanges();
    socialSdk_.Tick();
    adMediation_.Tick();
    ratePrompt_.Tick();
    input_.BeginFrame();
    scene_->RunStarts();
    ui_->Process();
    scene_->RunUpdates();
    coroutines_.ResumeAll();
    // Tweens receive both scaled and real time, audio only real time, so the time scale does not
    // reach audio through this call.
    tweens_.Step(time_.deltaTime, time_.unscaledDeltaTime);
    audio_.Update(time_.unscaledDeltaTime);
    // Waits until starts, updates, coroutines and tweens have run, so objects destroyed by any of
    // them go in the same frame.
    scene_->FlushDestroyed();
    input_.EndFrame();
    NotifyScreenChanges();
    if (frameEndListener_)
        frameEndListener_();
}

void Engine::RunSeconds(float seconds) {
    // The small allowance keeps rounding in the summed steps from costing an extra frame.
    double until = time_.time + seconds - 1e-6;
    // Guard against a zero time scale, which would never get there.
    for (int frame = 0; time_.time < until && frame < 1'000'000; ++frame)
        StepFixed();
}

}  // namespace engine
