// The social network's service: app id, initialisation with a completion callback, app activation
// and app events with parameters; and its stand-in, whose initialisation completes at the start of
// the next frame (or fails, by configuration) and which records each app event in the event store
// (service "social", kind "app").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class EventStore;
struct Time;

using AppEventValue = std::variant<std::string, double>;
// In the order given, as the event's parameters keep it.
using AppEventParameters = std::vector<std::pair<std::string, AppEventValue>>;
// Called on the main thread; whoever passes it must keep what it captures alive or check it.
using SocialInitCallback = std::function<void()>;

class SocialSdk {
  public:
    virtual ~SocialSdk() = default;
    virtual const std::string& appId() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Init(SocialInitCallback onInitComplete) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(std::string_view name, std::optional<float> value,
                             const AppEventParameters& parameters) = 0;
};

class SocialSdkStandIn : public SocialSdk {
  public:
    SocialSdkStandIn(const Time& time, EventStore& store, std::string appId, bool initFails);

    const std::string& appId() const override { return appId_; }
    bool IsInitialized() const override { return initialised_; }
    void Init(SocialInitCallback onInitComplete) override;
    void ActivateApp() override;
    // Before initialisation the event is dropped with one line, as the service does.
    void LogAppEvent(std::string_view name, std::optional<float> value,
                     const AppEventParameters& parameters) override;

    // Called by the engine at the start of each frame: completes an initialisation asked for in
    // an earlier frame.
    void Tick();
    int activations() const { return activations_; }

  private:
    const Time& time_;
    EventStore& store_;
    std::string appId_;
    bool initFails_;
    bool initialised_ = false;
    // Completions waiting for the next frame, with the frame they were asked in.
    std::vector<std::pair<long long, SocialInitCallback>> pending_;
    int activations_ = 0;
};

}  // namespace engine
