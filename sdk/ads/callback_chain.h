// Callbacks without arguments, called in the order they were added.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class CallbackChain {
  public:
    // An empty callback adds nothing.
    void Add(std::function<void()> callback) {
        if (callback)
            callbacks_.push_back(std::move(callback));
    }
    // Calls every callback and forgets them. Taken out first: a callback may add to the chain
    // (those wait for the next run) or clear it (the rest of this run still happens).
    void RunOnce() {
        std::vector<std::function<void()>> running;
        running.swap(callbacks_);
        for (auto& callback : running)
            callback();
    }
    // Calls every callback and keeps them.
    void Run() const {
        auto running = callbacks_;
        for (auto& callback : running)
            callback();
    }
    void Clear() { callbacks_.clear(); }
    bool empty() const { return callbacks_.empty(); }
    std::size_t size() const { return callbacks_.size(); }

  private:
    std::vector<std::function<void()>> callbacks_;
};
