/*
 * Records rating requests and answers a shown prompt with configured text. Both requests go into
 * one list, but only Show sets pendingFrame_, which Tick later clears as it answers.
 */
#include "engine/services/rate_prompt.h"

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/runtime/time.h"

namespace engine {

void RatePromptStandIn::Show(const RatePromptTexts& texts, std::string_view appStoreId) {
    requests_.push_back(
        {time_.unscaledTime, RatePromptRequestKind::Show, texts, std::string(appStoreId)});
    log::Info("rate prompt: shown, \"" + Printable(texts.title) + "\"");
    // A second prompt while one is open replaces it.
    pendingFrame_ = time_.frameCount;
}

void RatePromptStandIn::OpenRatingPage(std::string_view appStoreId) {
    requests_.push_back(
        {time_.unscaledTime, RatePromptRequestKind::OpenRatingPage, {}, std::string(appStoreId)});
    log::Info("rate prompt: store rating page of app " + Printable(appStoreId));
}

void RatePromptStandIn::Tick() {
    // A prompt shown in frame 10 is answered in frame 11 at the earliest.
    if (pendingFrame_ < 0 || pendingFrame_ >= time_.frameCount || answer_.empty())
        return;
    // Cleared before the listener runs, so a Show made from inside it stays pending.
    pendingFrame_ = -1;
    log::Info("rate prompt: answered with button " + Printable(answer_));
    if (listener_)
        listener_(answer_);
}

}  // namespace engine
