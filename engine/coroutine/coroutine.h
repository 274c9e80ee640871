// Timed sequences as C++20 coroutines. A component starts one with StartCoroutine; it runs at once
// up to its first wait, and the scheduler resumes it once per frame after Update:
//
//     Coroutine LevelPassedIEnumerator() {
//         co_await WaitForSeconds{0.8f};
//         ...
//     }
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <variant>

#include "engine/coroutine/std_coroutine.h"

namespace engine {

using CoroutineId = std::uint64_t;
class CoroutineScheduler;

// Waits a coroutine can co_await.
struct NextFrame {};
struct WaitForSeconds {
    float seconds;  // scaled game time
};
struct WaitForSecondsRealtime {
    float seconds;  // unscaled time
};
// Await these two as named variables (`WaitWhile wait(cond); co_await wait;`): GCC 12 destroys a
// lambda temporary inside a co_await operand twice, so temporaries are refused at compile time.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;  // resumes on the first frame it reads false
};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;  // resumes on the first frame it reads true
};

class Coroutine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct TimeWait {
        double until;
        bool unscaled;
    };
    struct ConditionWait {
        std::function<bool()> keepWaiting;
    };
    struct ChildWait {
        Handle child;
    };
    using Wait = std::variant<std::monostate, NextFrame, TimeWait, ConditionWait, ChildWait>;

    struct promise_type {
        CoroutineScheduler* scheduler = nullptr;
        Wait wait;
        long long suspendedFrame = -1;
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct WaitAwaiter {
            promise_type& promise;
            Wait wait;
            bool ready = false;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(Handle) noexcept;
            void await_resume() const noexcept {}
        };
        struct ChildAwaiter;

        WaitAwaiter await_transform(NextFrame) { return {*this, NextFrame{}}; }
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(const WaitWhile& w);
        WaitAwaiter await_transform(const WaitUntil& w);
        WaitAwaiter await_transform(WaitWhile&&) = delete;
        WaitAwaiter await_transform(WaitUntil&&) = delete;
        ChildAwaiter await_transform(Coroutine child);
    };

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Coroutine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

  private:
    explicit Coroutine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Awaiting a nested sequence; the awaiter, living in the outer frame, owns the inner one.
struct Coroutine::promise_type::ChildAwaiter {
    promise_type& promise;
    Coroutine child;
    bool await_ready() const noexcept { return child.done(); }
    bool await_suspend(Handle);
    void await_resume();
};

inline Coroutine::promise_type::ChildAwaiter Coroutine::promise_type::await_transform(
    Coroutine child) {
    return {*this, std::move(child)};
}

}  // namespace engine
