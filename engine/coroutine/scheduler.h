// Runs the timed sequences of components: resumes each once per frame, stops them with their
// owner, and never destroys a sequence while it is executing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/coroutine/coroutine.h"
#include "engine/object/handle.h"

namespace engine {

class Component;
struct Time;

class CoroutineScheduler {
  public:
    explicit CoroutineScheduler(const Time& time) : time_(time) {}
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the coroutine up to its first wait. Returns 0 when it could not start.
    CoroutineId Start(Component& owner, Coroutine coroutine);
    void Stop(CoroutineId id);
    void StopAll(const Component& owner);
    // Resumes every sequence whose wait is over; once per frame, after Update.
    void ResumeAll();

    std::size_t runningCount() const;
    std::size_t runningCount(const Component& owner) const;

    const Time& time() const { return time_; }

  private:
    struct Task {
        CoroutineId id;
        Ref<Component> owner;
        const Component* ownerKey;
        std::string ownerName;
        Coroutine coroutine;
        bool running = false;
        bool cancelled = false;
    };

    void Step(Task& task);
    bool StepCoroutine(Coroutine::Handle handle);  // true when `handle` has finished or failed
    void Finish(Task& task);
    void Cancel(Task& task);

    const Time& time_;
    std::vector<std::unique_ptr<Task>> tasks_;
    CoroutineId nextId_ = 1;
    int resumeDepth_ = 0;
};

}  // namespace engine
