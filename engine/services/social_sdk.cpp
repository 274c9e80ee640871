/*
 * Plays out the social network's start-up over frames and passes app events to the event store.
 * Init queues its callback with the current frame number; Tick, in a later frame, settles the
 * outcome and runs the callback. Until a Tick has set initialised_, activations and events are
 * refused with a warning.
 */
#include "engine/services/social_sdk.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/runtime/time.h"
#include "engine/services/event_store.h"

namespace engine {

SocialSdkStandIn::SocialSdkStandIn(const Time& time, EventStore& store, std::string appId,
                                   bool initFails)
    : time_(time), store_(store), appId_(std::move(appId)), initFails_(initFails) {}

void SocialSdkStandIn::Init(SocialInitCallback onInitComplete) {
    pending_.emplace_back(time_.frameCount, std::move(onInitComplete));
}

void SocialSdkStandIn::Tick() {
    // Due callbacks leave pending_ before any of them runs, because one may call Init, and growing
    // the vector would invalidate the iterators.
    std::vector<std::pair<long long, SocialInitCallback>> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->first < time_.frameCount) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [frame, callback] : due) {
        // A repeated Init logs nothing more, but its callback still runs.
        if (!initFails_ && !initialised_) {
            initialised_ = true;
            log::Info("social network: initialised");
        } else if (initFails_) {
            log::Warning("social network: initialisation failed");
        }
        // Runs after a failure too, so the callback has to ask IsInitialized().
        if (callback)
            callback();
    }
}

void SocialSdkStandIn::ActivateApp() {
    if (!initialised_) {
        log::Warning("social network: app activation before initialisation; ignored");
        return;
    }
    ++activations_;
    log::Info("social network: app activated");
}

void SocialSdkStandIn::LogAppEvent(std::string_view name, std::optional<float> value,
                                   const AppEventParameters& parameters) {
    if (!initialised_) {
        log::Warning("social network: app event " + Printable(name) +
                     " before initialisation; dropped");
        return;
    }
    // The ordered type keeps the parameters in the order given; a repeated key overwrites the
    // earlier value in its first position.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, parameter] : parameters) {
        if (const auto* text = std::get_if<std::string>(&parameter))
            object[key] = *text;
        else
            object[key] = std::get<double>(parameter);
    }
    // A missing value stays missing, distinct from 0.
    std::optional<double> stored;
    if (value)
        stored = static_cast<double>(*value);
    store_.Add("social", "app", name, stored, object);
}

}  // namespace engine
