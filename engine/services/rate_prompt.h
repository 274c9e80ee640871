// The platform's native rate-the-app prompt and the store's rating page, and their stand-in: it
// records each request and answers a shown prompt at the start of the next frame with the
// configured button index text ("0" rate, "1" later, "2" decline, anything else as it is).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Time;

struct RatePromptTexts {
    std::string title, message, rate, remind, declined;
};

// The index of the pressed button as decimal text, as the native side sends it.
using RatePromptAnswerListener = std::function<void(const std::string& buttonIndex)>;

class RatePrompt {
  public:
    virtual ~RatePrompt() = default;
    virtual void Show(const RatePromptTexts& texts, std::string_view appStoreId) = 0;
    virtual void OpenRatingPage(std::string_view appStoreId) = 0;
    // One listener; an empty function removes it.
    virtual void SetAnswerListener(RatePromptAnswerListener listener) = 0;
};

enum class RatePromptRequestKind { Show, OpenRatingPage };

struct RatePromptRequest {
    double time = 0.0;  // unscaled engine time
    RatePromptRequestKind kind = RatePromptRequestKind::Show;
    RatePromptTexts texts;  // Show
    std::string appStoreId;
};

class RatePromptStandIn : public RatePrompt {
  public:
    RatePromptStandIn(const Time& time, std::string answer)
        : time_(time), answer_(std::move(answer)) {}

    void Show(const RatePromptTexts& texts, std::string_view appStoreId) override;
    void OpenRatingPage(std::string_view appStoreId) override;
    void SetAnswerListener(RatePromptAnswerListener listener) override {
        listener_ = std::move(listener);
    }

    // Called by the engine at the start of each frame.
    void Tick();
    const std::vector<RatePromptRequest>& requests() const { return requests_; }
    // A prompt is on screen until it is answered.
    bool promptShown() const { return pendingFrame_ >= 0; }

  private:
    const Time& time_;
    std::string answer_;
    RatePromptAnswerListener listener_;
    std::vector<RatePromptRequest> requests_;
    long long pendingFrame_ = -1;  // the frame the shown prompt was asked in
};

}  // namespace engine
