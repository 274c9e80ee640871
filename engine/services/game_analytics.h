// The game-analytics service: per-platform keys in its settings object, initialisation,
// progression and design events; and its stand-in, which records each event sent after
// initialisation in the event store (service "analytics"). Keys are secrets: they are kept for the
// service and never logged or recorded.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class EventStore;

enum class AnalyticsPlatform { Android, Ios };
enum class ProgressionStatus { Start, Complete, Fail };

// "progression:start", "progression:complete", "progression:fail": the event store's kinds.
const char* ToString(ProgressionStatus status);

// The service's settings object. Out-of-range indices log one line and change nothing.
class GameAnalyticsSettings {
  public:
    bool ContainsPlatform(AnalyticsPlatform platform) const;
    void AddPlatform(AnalyticsPlatform platform);
    // -1 when absent.
    int IndexOfPlatform(AnalyticsPlatform platform) const;
    void RemovePlatformAt(int index);
    int platformCount() const { return static_cast<int>(entries_.size()); }

    void SetGameKey(int index, std::string_view key);
    void SetSecretKey(int index, std::string_view key);
    void SetBuild(int index, std::string_view build);
    // Empty for an index out of range.
    const std::string& gameKey(int index) const;
    const std::string& secretKey(int index) const;
    const std::string& build(int index) const;

    bool infoLogBuild = true;
    bool infoLogEditor = true;

  private:
    struct Entry {
        AnalyticsPlatform platform;
        std::string gameKey, secretKey, build;
    };
    Entry* At(int index, const char* what);
    std::vector<Entry> entries_;
};

class GameAnalytics {
  public:
    virtual ~GameAnalytics() = default;
    virtual GameAnalyticsSettings& settings() = 0;
    virtual void SetActive(bool active) = 0;
    virtual void Initialize() = 0;
    // Names after the first empty one are left out, as the service's path has no gaps.
    virtual void NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                     std::string_view progression02 = {}) = 0;
    virtual void NewDesignEvent(std::string_view eventName) = 0;
    virtual void NewDesignEvent(std::string_view eventName, float value) = 0;
};

class GameAnalyticsStandIn : public GameAnalytics {
  public:
    explicit GameAnalyticsStandIn(EventStore& store) : store_(store) {}

    GameAnalyticsSettings& settings() override { return settings_; }
    void SetActive(bool active) override { active_ = active; }
    // Needs the object active and a platform with both keys set, as the service does.
    void Initialize() override;
    void NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                             std::string_view progression02 = {}) override;
    void NewDesignEvent(std::string_view eventName) override;
    void NewDesignEvent(std::string_view eventName, float value) override;

    bool active() const { return active_; }
    bool initialised() const { return initialised_; }

  private:
    void Record(std::string_view kind, std::string_view name, std::optional<double> value);

    EventStore& store_;
    GameAnalyticsSettings settings_;
    bool active_ = false;
    bool initialised_ = false;
    bool warnedDropped_ = false;
};

}  // namespace engine
