// Whether the page is on the screen: hidden when the player switches tab or app, locks the phone
// or leaves the page (visibilitychange, pagehide), shown again when it comes back
// (visibilitychange, pageshow from the back-forward cache). Each change is told once.
#pragma once

#include <functional>

namespace engine {

class PageVisibility {
  public:
    // `changed(hidden)` is called from the browser's event, between frames.
    explicit PageVisibility(std::function<void(bool hidden)> changed);
    ~PageVisibility();
    PageVisibility(const PageVisibility&) = delete;
    PageVisibility& operator=(const PageVisibility&) = delete;

    bool hidden() const { return hidden_; }

  private:
    static void Heard(void* self, int hidden);

    std::function<void(bool)> changed_;
    bool hidden_ = false;
};

}  // namespace engine
