/*
 * Ties an event handler to the engine it was subscribed in. The token names the handler within the
 * mediation, and the weak pointer tells whether that mediation still holds it; Cancel needs both,
 * because a token alone could be passed to a later engine.
 */
#include "sdk/ads/ad_event_subscription.h"

#include <string>
#include <utility>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

engine::AdMediation* RunningAdMediation(std::string_view who) {
    engine::Engine* running = engine::Engine::TryCurrent();
    if (!running) {
        engine::log::Error(std::string(who) + ": no engine is running to reach the ad mediation");
        return nullptr;
    }
    return &running->adMediation();
}

AdEventSubscription::AdEventSubscription(engine::AdEventHandler handler, std::string_view who) {
    engine::AdMediation* mediation = RunningAdMediation(who);
    if (!mediation)
        return;
    // Once the constructor returns, the handler's captured copy holds the only lasting reference,
    // so alive_ expires when the mediation lets go of the handler.
    auto alive = std::make_shared<char>();
    alive_ = alive;
    token_ = mediation->Subscribe(
        [alive, handler = std::move(handler)](const engine::AdEvent& event) { handler(event); });
}

AdEventSubscription::AdEventSubscription(AdEventSubscription&& other) noexcept
    : token_(std::exchange(other.token_, 0)), alive_(std::move(other.alive_)) {
    other.alive_.reset();
}

AdEventSubscription& AdEventSubscription::operator=(AdEventSubscription&& other) noexcept {
    if (this != &other) {
        // The current subscription has to end before its token is overwritten, or its handler
        // could no longer be unsubscribed.
        Cancel();
        token_ = std::exchange(other.token_, 0);
        alive_ = std::move(other.alive_);
        other.alive_.reset();
    }
    return *this;
}

void AdEventSubscription::Cancel() {
    // Alive means the mediation that holds the handler is the running engine's: there is at
    // most one engine at a time, and a destroyed one has dropped its handlers.
    if (!alive_.expired()) {
        if (engine::Engine* running = engine::Engine::TryCurrent())
            running->adMediation().Unsubscribe(token_);
    }
    // Clearing both makes a second Cancel, such as the destructor's, do nothing.
    alive_.reset();
    token_ = 0;
}
