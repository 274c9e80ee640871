// A list of callbacks a UI element raises (a button's click, a toggle's change), added and removed
// from code. Listeners may add or remove listeners while being called.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns a token for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({++lastToken_, std::move(listener)});
        return lastToken_;
    }
    void RemoveListener(int token) {
        listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                        [&](const Entry& e) { return e.token == token; }),
                         listeners_.end());
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Calls the listeners present when the call begins, in the order they were added.
    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& entry : snapshot)
            entry.listener(args...);
    }

  private:
    struct Entry {
        int token;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int lastToken_ = 0;
};

}  // namespace engine
