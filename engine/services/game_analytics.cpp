/*
 * Keeps per-platform keys in a list addressed by position, and turns progression and design events
 * into entries of the event store. The setters and removal go through At, which logs a bad index;
 * the getters answer one with a shared empty string and no log line. Initialize checks the active
 * flag and those keys, and Record drops events until it has succeeded.
 */
#include "engine/services/game_analytics.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/services/event_store.h"

namespace engine {
namespace {

// The getters return references, so a bad index needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "progression:start";
        case ProgressionStatus::Complete:
            return "progression:complete";
        case ProgressionStatus::Fail:
            return "progression:fail";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "progression:start";
}

bool GameAnalyticsSettings::ContainsPlatform(AnalyticsPlatform platform) const {
    return IndexOfPlatform(platform) >= 0;
}

void GameAnalyticsSettings::AddPlatform(AnalyticsPlatform platform) {
    // The new entry goes last, with empty keys. A platform added twice gets two entries, and
    // IndexOfPlatform finds only the first.
    entries_.push_back({platform, {}, {}, {}});
}

int GameAnalyticsSettings::IndexOfPlatform(AnalyticsPlatform platform) const {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [platform](const Entry& entry) { return entry.platform == platform; });
    return it == entries_.end() ? -1 : static_cast<int>(it - entries_.begin());
}

// The pointer leads into the vector, so use it before the next add or removal. With two platforms,
// 0 and 1 pass, while 2 logs and gives null. The log line holds `what` and the numbers, not the
// key being set.
GameAnalyticsSettings::Entry* GameAnalyticsSettings::At(int index, const char* what) {
    if (index < 0 || index >= platformCount()) {
        log::Error("game analytics: " + std::string(what) + " at platform index " +
                   std::to_string(index) + ", but " + std::to_string(platformCount()) +
                   " platforms are set; ignored");
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(index)];
}

void GameAnalyticsSettings::RemovePlatformAt(int index) {
    // Later entries move down: after removing 0 of two, the old index 1 is 0, so indices found
    // earlier must be looked up again.
    if (At(index, "remove"))
        entries_.erase(entries_.begin() + index);
}

void GameAnalyticsSettings::SetGameKey(int index, std::string_view key) {
    if (Entry* entry = At(index, "game key"))
        entry->gameKey = key;
}

void GameAnalyticsSettings::SetSecretKey(int index, std::string_view key) {
    if (Entry* entry = At(index, "secret key"))
        entry->secretKey = key;
}

void GameAnalyticsSettings::SetBuild(int index, std::string_view build) {
    if (Entry* entry = At(index, "build"))
        entry->build = build;
}

const std::string& GameAnalyticsSettings::gameKey(int index) const {
    return index >= 0 && index < platformCount() ? entries_[index].gameKey : kEmpty;
}

const std::string& GameAnalyticsSettings::secretKey(int index) const {
    return index >= 0 && index < platformCount() ? entries_[index].secretKey : kEmpty;
}

const std::string& GameAnalyticsSettings::build(int index) const {
    return index >= 0 && index < platformCount() ? entries_[index].build : kEmpty;
}

void GameAnalyticsStandIn::Initialize() {
    // Success is final: later deactivation or key changes do not undo it. A refused call leaves no
    // mark, so it can be repeated once the conditions hold.
    if (initialised_)
        return;
    if (!active_) {
        log::Warning("game analytics: initialise asked while its object is inactive; ignored");
        return;
    }
    bool keyed = false;
    // Both keys must sit in the same entry; a game key at 0 and a secret key at 1 do not count.
    for (int i = 0; i < settings_.platformCount(); ++i)
        keyed = keyed || (!settings_.gameKey(i).empty() && !settings_.secretKey(i).empty());
    if (!keyed) {
        log::Warning("game analytics: no platform has both keys; not initialised");
        return;
    }
    initialised_ = true;
    log::Info("game analytics: initialised");
}

void GameAnalyticsStandIn::Record(std::string_view kind, std::string_view name,
                                  std::optional<double> value) {
    if (!initialised_) {
        // The service drops what it is sent before it starts; say so once, not per event.
        if (!warnedDropped_)
            log::Warning("game analytics: not initialised; events are dropped");
        warnedDropped_ = true;
        return;
    }
    store_.Add("analytics", kind, name, value);
}

void GameAnalyticsStandIn::NewProgressionEvent(ProgressionStatus status,
                                               std::string_view progression01,
                                               std::string_view progression02) {
    std::string path(progression01);
    // "world1" and "level3" give "world1:level3"; an empty first name drops the second too,
    // leaving an empty path.
    if (!progression01.empty() && !progression02.empty()) {
        path += ':';
        path += progression02;
    }
    Record(ToString(status), path, std::nullopt);
}

void GameAnalyticsStandIn::NewDesignEvent(std::string_view eventName) {
    Record("design", eventName, std::nullopt);
}

void GameAnalyticsStandIn::NewDesignEvent(std::string_view eventName, float value) {
    Record("design", eventName, static_cast<double>(value));
}

}  // namespace engine
