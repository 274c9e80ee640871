// The advert wrappers' link to the running engine's ad-mediation service: its events, and the
// service itself for the calls. Nothing here keeps a pointer into an engine; a subscription
// knows whether the engine it was made in still runs, so a wrapper that outlives its engine
// never unsubscribes from the next one.
#pragma once

#include <memory>
#include <string_view>

#include "engine/services/ad_mediation.h"

// The running engine's mediation; nullptr with an error line naming `who` when none runs.
engine::AdMediation* RunningAdMediation(std::string_view who);

class AdEventSubscription {
  public:
    AdEventSubscription() = default;
    // Subscribes to the running engine's mediation; without one, an error line and nothing.
    AdEventSubscription(engine::AdEventHandler handler, std::string_view who);
    ~AdEventSubscription() { Cancel(); }
    AdEventSubscription(AdEventSubscription&& other) noexcept;
    AdEventSubscription& operator=(AdEventSubscription&& other) noexcept;
    AdEventSubscription(const AdEventSubscription&) = delete;
    AdEventSubscription& operator=(const AdEventSubscription&) = delete;

    // Unsubscribes while the engine it was made in runs; afterwards nothing is left to cancel.
    void Cancel();

  private:
    int token_ = 0;
    // Held by the handler inside the mediation: it expires when the mediation drops the handler,
    // by unsubscribing or by being destroyed with its engine.
    std::weak_ptr<void> alive_;
};
