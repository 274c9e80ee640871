/*
 * Drives coroutines through waits stored in their promises. A co_await leaves its wait and the
 * current frame number in the promise and suspends; StepCoroutine later tests that wait and
 * resumes the body when it is over. Start makes the first step itself, and ResumeAll makes one
 * attempt per task on each call. Finished and stopped tasks are only marked as cancelled, and
 * ResumeAll erases them once no step is under way.
 */
#include "engine/coroutine/scheduler.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

// Float durations such as 0.8 s should end on the frame a designer expects at a fixed step.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

// ---- awaiters ---------------------------------------------------------------------------

void Coroutine::promise_type::WaitAwaiter::await_suspend(Handle) noexcept {
    if (auto* t = std::get_if<TimeWait>(&wait); t && promise.scheduler) {
        const Time& time = promise.scheduler->time();
        // Until now `until` held only the duration; adding the clock makes it a deadline: 0.8 s
        // awaited at time 10 ends at 10.8.
        t->until += t->unscaled ? time.unscaledTime : time.time;
    }
    promise.wait = std::move(wait);
    promise.suspendedFrame = promise.scheduler ? promise.scheduler->time().frameCount : 0;
}

Coroutine::promise_type::WaitAwaiter Coroutine::promise_type::await_transform(WaitForSeconds w) {
    return {*this, TimeWait{w.seconds, false}};
}

Coroutine::promise_type::WaitAwaiter Coroutine::promise_type::await_transform(
    WaitForSecondsRealtime w) {
    return {*this, TimeWait{w.seconds, true}};
}

Coroutine::promise_type::WaitAwaiter Coroutine::promise_type::await_transform(const WaitWhile& w) {
    // The condition is tested at once, so one that is already false lets the body go on without
    // suspending. An empty function counts as ready too and is never called.
    bool ready = !w.condition || !w.condition();
    return {*this, ConditionWait{w.condition}, ready};
}

Coroutine::promise_type::WaitAwaiter Coroutine::promise_type::await_transform(const WaitUntil& w) {
    bool ready = !w.condition || w.condition();
    // ConditionWait asks only whether to keep waiting, so the condition is negated. The lambda
    // does not check for an empty function; `ready` is true in that case and no wait is stored.
    auto keepWaiting = [c = w.condition] { return !c(); };
    return {*this, ConditionWait{std::move(keepWaiting)}, ready};
}

// A nested sequence runs at once up to its own first wait, like the outer one.
bool Coroutine::promise_type::ChildAwaiter::await_suspend(Handle) {
    Handle h = child.handle();
    // Must be set before the resume: the child's own waits read the clock through it.
    h.promise().scheduler = promise.scheduler;
    h.resume();
    // A child that ends or throws before any wait does not suspend the outer sequence, which goes
    // on in the same frame.
    if (h.done())
        return false;
    // This handle does not own the child; the awaiter in the suspended outer frame does.
    promise.wait = ChildWait{h};
    promise.suspendedFrame = promise.scheduler ? promise.scheduler->time().frameCount : 0;
    return true;
}

// A child's exception surfaces at the outer co_await, where the body may catch it; if it does not,
// the outer sequence fails in turn.
void Coroutine::promise_type::ChildAwaiter::await_resume() {
    if (child.valid() && child.handle().promise().error)
        std::rethrow_exception(child.handle().promise().error);
}

// ---- scheduler --------------------------------------------------------------------------

CoroutineScheduler::~CoroutineScheduler() = default;

CoroutineId CoroutineScheduler::Start(Component& owner, Coroutine coroutine) {
    if (!coroutine.valid())
        return 0;
    if (!owner.gameObject().activeInHierarchy() || owner.gameObject().isDestroying()) {
        log::Warning("Coroutine couldn't be started because the game object '" +
                     Excerpt(owner.gameObject().name()) + "' is inactive");
        return 0;
    }
    auto task = std::make_unique<Task>();
    task->id = nextId_++;
    task->owner = RefTo(&owner);
    // The key is only compared, never dereferenced, and the name is a copy, so neither needs the
    // owner to be alive.
    task->ownerKey = &owner;
    task->ownerName = owner.typeName();
    task->coroutine = std::move(coroutine);
    task->coroutine.handle().promise().scheduler = this;
    // The task lives on the heap, so this reference holds even when the body starts more
    // coroutines and tasks_ reallocates. It is listed before the first step so that StopAll called
    // from the body finds it.
    Task& ref = *task;
    tasks_.push_back(std::move(task));
    CoroutineId id = ref.id;
    Step(ref);
    return id;
}

void CoroutineScheduler::Step(Task& task) {
    task.running = true;
    // Counts nested steps, as when a running body calls Start; while it is above zero ResumeAll
    // erases nothing.
    ++resumeDepth_;
    bool finished = StepCoroutine(task.coroutine.handle());
    --resumeDepth_;
    task.running = false;
    // The body was stopped while it ran, and Cancel left the frame for this point, where it is no
    // longer executing.
    if (task.cancelled) {
        task.coroutine.Reset();
    } else if (finished) {
        Finish(task);
    }
}

bool CoroutineScheduler::StepCoroutine(Coroutine::Handle handle) {
    auto& promise = handle.promise();
    if (handle.done())
        return true;
    if (promise.suspendedFrame < 0) {
        // First run, straight from Start.
        promise.suspendedFrame = time_.frameCount;
        handle.resume();
        return handle.done();
    }
    // The innermost waiting child is stepped first. When it finishes, the outer sequence resumes
    // in the same frame, without the frame check below.
    if (auto* child = std::get_if<Coroutine::ChildWait>(&promise.wait)) {
        if (!StepCoroutine(child->child))
            return false;
        // Cleared before resuming, because the resumed body destroys the child and may store its
        // next wait here.
        promise.wait = std::monostate{};
        handle.resume();
        return handle.done();
    }
    if (time_.frameCount <= promise.suspendedFrame)
        return false;  // never twice in one frame
    bool ready = false;
    try {
        ready = std::visit(
            [&](auto& w) -> bool {
                using W = std::decay_t<decltype(w)>;
                if constexpr (std::is_same_v<W, Coroutine::TimeWait>) {
                    double now = w.unscaled ? time_.unscaledTime : time_.time;
                    // With a deadline of 10.8, a clock that reads 10.7999995 through rounding
                    // already counts as due instead of costing another frame.
                    return now + kTimeEpsilon >= w.until;
                } else if constexpr (std::is_same_v<W, Coroutine::ConditionWait>) {
                    return !w.keepWaiting || !w.keepWaiting();
                } else {
                    // NextFrame needs no test of its own: the frame check above has already
                    // passed.
                    return true;
                }
            },
            promise.wait);
    } catch (...) {
        // A wait condition that throws ends the sequence like a throw in its body.
        promise.error = std::current_exception();
        // The handle is suspended, not done, yet true is right: Finish destroys a top-level
        // sequence, and a waiting parent is resumed and rethrows the error.
        return true;
    }
    if (!ready)
        return false;
    promise.wait = std::monostate{};
    handle.resume();
    return handle.done();
}

void CoroutineScheduler::Finish(Task& task) {
    // The error lives in the coroutine's frame, so it has to be logged before Reset destroys that
    // frame.
    if (auto& error = task.coroutine.handle().promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            log::Error("Coroutine of " + Excerpt(task.ownerName) + " failed: " + e.what());
        } catch (...) {
            log::Error("Coroutine of " + Excerpt(task.ownerName) + " failed");
        }
    }
    task.coroutine.Reset();
    task.cancelled = true;
}

void CoroutineScheduler::Cancel(Task& task) {
    // The task stays in tasks_, so stopping one during ResumeAll does not shift the indexes of the
    // loop.
    task.cancelled = true;
    // A sequence that is executing right now is destroyed once it reaches its next wait.
    if (!task.running)
        task.coroutine.Reset();
}

void CoroutineScheduler::Stop(CoroutineId id) {
    for (auto& task : tasks_)
        if (task->id == id && !task->cancelled)
            Cancel(*task);
}

void CoroutineScheduler::StopAll(const Component& owner) {
    for (auto& task : tasks_)
        if (task->ownerKey == &owner && !task->cancelled)
            Cancel(*task);
}

void CoroutineScheduler::ResumeAll() {
    // Tasks started during the loop are appended and have already had their first step, so they
    // wait for the next call. With 3 tasks at the start, a fourth added by the first is not
    // visited.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Task& task = *tasks_[i];
        if (task.cancelled)
            continue;
        Component* owner = task.owner.get();
        if (!owner || owner->isDestroying() || owner->gameObject().isDestroying() ||
            !owner->gameObject().activeInHierarchy()) {
            // An inactive object ends its sequences rather than pausing them; activating it again
            // does not bring them back.
            Cancel(task);
            continue;
        }
        Step(task);
    }
    // A call made from inside a coroutine must not erase, since an outer loop may still be
    // indexing tasks_.
    if (resumeDepth_ == 0)
        tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                                    [](const auto& t) { return t->cancelled && !t->running; }),
                     tasks_.end());
}

std::size_t CoroutineScheduler::runningCount() const {
    // Finished tasks that have not been erased yet are left out; one that is executing now is
    // counted.
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->cancelled; }));
}

std::size_t CoroutineScheduler::runningCount(const Component& owner) const {
    return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [&](const auto& t) {
        return !t->cancelled && t->ownerKey == &owner;
    }));
}

}  // namespace engine
