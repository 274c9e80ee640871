// The running engine: one scene with its frame loop, time, timed sequences, tweens, resources and
// the preference store, the screen, touch input and the UI event system. The game reaches it
// through its components; `Current()` serves the few static holders (stored progress) that have no
// component to ask.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/coroutine/scheduler.h"
#include "engine/input/input.h"
#include "engine/object/scene.h"
#include "engine/prefs/preference_store.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/layers.h"
#include "engine/resources/resources.h"
#include "engine/runtime/application.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/time.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/event_system.h"

namespace engine {

struct EngineOptions {
    std::filesystem::path dataRoot;  // holds Resources/, Sheets/, StreamingAssets/
    float fixedDeltaTime = 1.0f / 60.0f;
    std::unique_ptr<PreferenceStore> prefs;  // in memory when not given
    int screenWidth = 1080;                  // pixels
    int screenHeight = 1920;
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
    ComponentRegistry& components() { return registry_; }
    Layers& layers() { return layers_; }
    PreferenceStore& prefs() { return *prefs_; }
    Screen& screen() { return screen_; }
    Application& application() { return application_; }
    Input& input() { return input_; }
    EventSystem& eventSystem() { return eventSystem_; }
    const std::filesystem::path& dataRoot() const { return dataRoot_; }
    std::filesystem::path streamingAssetsPath() const { return dataRoot_ / "StreamingAssets"; }
    std::filesystem::path sheetsPath() const { return dataRoot_ / "Sheets"; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }

    // Replaces the scene by the scene resource at `path` (objects marked to survive stay).
    bool LoadScene(std::string_view path);

    // One frame: Start, Update, timed sequences, tweens, deferred destruction. The touches given
    // for the frame are gone when it ends.
    void Step(float unscaledDelta);
    void StepFixed() { Step(fixedDeltaTime_); }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            StepFixed();
    }
    // Steps fixed frames until `seconds` of scaled time have passed.
    void RunSeconds(float seconds);

  private:
    std::filesystem::path dataRoot_;
    float fixedDeltaTime_;
    Time time_;
    std::unique_ptr<PreferenceStore> prefs_;
    ComponentRegistry registry_;
    Layers layers_;
    Resources resources_;
    CoroutineScheduler coroutines_;
    TweenManager tweens_;
    Screen screen_;
    Application application_;
    Input input_;
    EventSystem eventSystem_{input_};
    std::unique_ptr<Scene> scene_;
};

}  // namespace engine
