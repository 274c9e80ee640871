/*
 * Runs coroutines on a real Engine and checks when they start, on which frame each kind of wait
 * ends, how nested ones hand control back, what stops them and what a throw does. Small coroutines
 * write notes to a journal or frame numbers to a vector; a test starts them on a Host, steps fixed
 * frames and compares the record. The first stretch runs inside StartCoroutine at the current
 * frame count, 0 before any frame, and later stretches follow Update. Journals, flags and vectors
 * are passed by reference, so they must outlive the coroutine using them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAre;
using Journal = std::vector<std::string>;
using Frames = std::vector<long long>;

// Carries coroutines; the hooks run in its Start and Update.
class Host : public Component {
    ENGINE_COMPONENT(Host)

  public:
    // Both hooks may stay empty. Start and Update test them first, because calling an empty
    // std::function throws std::bad_function_call.
    std::function<void()> onStart;
    std::function<void()> onUpdate;

  protected:
    void Start() override {
        if (onStart)
            onStart();
    }
    void Update() override {
        if (onUpdate)
            onUpdate();
    }
};

// Notes its destruction: proves that a stopped coroutine's locals are gone.
class Guard {
  public:
    // Keeps a reference to the journal but owns the name, so the note can still be written after
    // the caller's string is gone.
    Guard(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    ~Guard() { journal_.push_back("~" + name_); }
    // With copying deleted, one Guard leaves exactly one "~name" note, so a doubled note would
    // mean a doubled destruction.
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    Journal& journal_;
    std::string name_;
};

// Notes "label:i" on `steps` consecutive frames, then "label:done".
Coroutine Steps(Journal& journal, std::string label, int steps) {
    // The guard lives in the coroutine's frame from here until the body ends or the coroutine is
    // destroyed while waiting. On a normal end ":done" therefore comes before "~label"; after a
    // stop "~label" comes alone.
    Guard guard(journal, label);
    for (int i = 0; i < steps; ++i) {
        journal.push_back(label + ":" + std::to_string(i));
        co_await NextFrame{};
    }
    journal.push_back(label + ":done");
}

// Notes the frame it began in and the frame it went on in.
Coroutine AfterSeconds(const Time& time, Frames& frames, float seconds, bool realtime) {
    // A finished wait leaves two entries and one still pending leaves one, which is how the tests
    // tell a late resume from none at all.
    frames.push_back(time.frameCount);
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    frames.push_back(time.frameCount);
}

// `depth` coroutines inside each other, the innermost waiting 0.8 s; each notes when it ends.
Coroutine Nest(const Time& time, Frames& frames, int depth) {
    // The recursion ends at depth 0, so Nest(3) makes four coroutines, for depths 3, 2, 1 and 0,
    // and leaves four notes. The innermost writes first, since each outer one goes on only after
    // the one inside it has ended.
    if (depth == 0)
        co_await WaitForSeconds{0.8f};
    else
        co_await Nest(time, frames, depth - 1);
    frames.push_back(time.frameCount);
}

// Notes the frame of each of `count` steps.
Coroutine FrameTicks(const Time& time, Frames& frames, int count) {
    // A count of 2 gives three notes: one at the start, one after the first wait and one after the
    // loop. Started in frame 1 it should give 1, 2, 3.
    for (int i = 0; i < count; ++i) {
        frames.push_back(time.frameCount);
        co_await NextFrame{};
    }
    frames.push_back(time.frameCount);
}

// On the next frame, starts FrameTicks on `host` from inside the resume pass.
Coroutine StartsTicksNextFrame(Host& host, const Time& time, Frames& frames) {
    co_await NextFrame{};
    host.StartCoroutine(FrameTicks(time, frames, 2));
}

Coroutine WaitsWhile(const Time& time, Frames& frames, const bool& busy) {
    frames.push_back(time.frameCount);
    // The condition reads the test's own variable through the reference, so a change made there
    // between frames or in Update is seen at the next reading. Passing a temporary for the flag
    // would leave the reference dangling at the first suspension.
    WaitWhile wait([&busy] { return busy; });
    co_await wait;
    frames.push_back(time.frameCount);
}

Coroutine WaitsUntil(const Time& time, Frames& frames, const bool& ready) {
    frames.push_back(time.frameCount);
    WaitUntil wait([&ready] { return ready; });
    co_await wait;
    frames.push_back(time.frameCount);
}

// Steps once per frame until stopped; `onStep` runs after each step is noted.
Coroutine Counter(Journal& journal, std::function<void(int)> onStep) {
    Guard guard(journal, "locals");
    // The loop has no exit, so this coroutine ends only by being stopped, and "~locals" can only
    // come from the frame being destroyed.
    for (int step = 1;; ++step) {
        co_await NextFrame{};
        // The step is noted before the callback, so a stop made from inside step 3 still leaves
        // "step3" in the journal.
        journal.push_back("step" + std::to_string(step));
        if (onStep)
            onStep(step);
    }
}

// Runs `act` on the given frame after it began, then ends.
Coroutine ActsAfter(int frames, std::function<void()> act) {
    // Started before the first frame with 3, it waits through frames 1 and 2 and acts in frame 3,
    // during that frame's resume pass.
    for (int i = 0; i < frames; ++i)
        co_await NextFrame{};
    act();
}

Coroutine Throws(Journal& journal, int afterFrames) {
    Guard guard(journal, "thrower");
    // With 0 the throw comes before any wait, thus inside StartCoroutine; with 2 it comes while
    // the engine resumes the coroutine in the second frame after the start.
    for (int i = 0; i < afterFrames; ++i)
        co_await NextFrame{};
    throw std::runtime_error("boom");
}

Coroutine AwaitsThrower(Journal& journal) {
    Guard guard(journal, "outer");
    co_await Throws(journal, 1);
    journal.push_back("outer:after");
}

Coroutine Instant(Journal& journal) {
    journal.push_back("instant");
    // The co_return is what makes this function a coroutine, as it has no co_await; it ends
    // without suspending once.
    co_return;
}

Coroutine CallsInstant(Journal& journal) {
    journal.push_back("before");
    co_await Instant(journal);
    journal.push_back("after");
    co_await NextFrame{};
    journal.push_back("end");
}

Coroutine WaitsForever(Journal& journal, std::string name) {
    Guard guard(journal, name);
    // Always false, so only a stop can end this wait, and a ":resumed" note would show that the
    // coroutine was wrongly let go on.
    WaitUntil never([] { return false; });
    co_await never;
    journal.push_back(name + ":resumed");
}

Coroutine AwaitsForever(Journal& journal) {
    Guard guard(journal, "outer");
    co_await WaitsForever(journal, "inner");
    journal.push_back("outer:resumed");
}

class RunningEngine : public ::testing::Test {
  protected:
    Host* MakeHost(const std::string& name = "Host", Transform* parent = nullptr) {
        return scene.CreateGameObject(name, parent)->AddComponent<Host>();
    }

    Journal journal;  // declared first: coroutine locals report to it as the engine goes
    Engine engine{EngineOptions{}};
    // Both references are bound from the engine, so they have to stay declared below it: members
    // are initialised in order of declaration. Since time is a reference, frameCount read through
    // it is the current one.
    Scene& scene = engine.scene();
    const Time& time = engine.time();
};

// ---- when coroutines run --------------------------------------------------------------------

TEST_F(RunningEngine, RunsAtOnceToTheFirstWaitThenOncePerFrameAfterUpdate) {
    Host* host = MakeHost();
    host->onUpdate = [&] { journal.push_back("Update"); };
    // Zero is the id returned when a start is refused, so a successful start must give another
    // value.
    EXPECT_NE(host->StartCoroutine(Steps(journal, "co", 2)), 0u);
    EXPECT_THAT(journal, ElementsAre("co:0"));
    EXPECT_EQ(engine.coroutines().runningCount(*host), 1u);

    engine.RunFrames(3);
    // Frame 1 gives Update and co:1, frame 2 gives Update, co:done and ~co, and frame 3 has only
    // Update left. The order within each frame shows that coroutines go on after Update.
    EXPECT_THAT(journal,
                ElementsAre("co:0", "Update", "co:1", "Update", "co:done", "~co", "Update"));
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

TEST_F(RunningEngine, NeverResumesTwiceInOneFrame) {
    Host* host = MakeHost();
    Frames fromUpdate;
    Frames fromCoroutine;
    host->onUpdate = [&] {
        // Started in the Update of frame 1, this one exists before that frame's resume pass. It
        // has already noted frame 1, so the pass must leave it alone until frame 2.
        if (time.frameCount == 1)
            host->StartCoroutine(FrameTicks(time, fromUpdate, 2));
    };
    // This start comes from within the resume pass of frame 1 itself. If the pass also picked up
    // coroutines added while it runs, the notes would begin 1, 1 instead of 1, 2.
    host->StartCoroutine(StartsTicksNextFrame(*host, time, fromCoroutine));
    engine.RunFrames(4);

    EXPECT_THAT(fromUpdate, ElementsAre(1, 2, 3));
    EXPECT_THAT(fromCoroutine, ElementsAre(1, 2, 3));
}

struct SecondsCase {
    const char* name;
    int framesBefore;  // fixed frames run before the coroutine starts
    float timeScale;
    // Fixed frames advance time by 1/60 s, so at scale 1 a wait of 0.25 s takes 15 frames. Scaled
    // waits divide by timeScale, 0.8 s at half speed taking 0.8 * 60 / 0.5 = 96, while realtime
    // waits ignore it.
    float seconds;
    bool realtime;
    int framesAfter;  // frames until it goes on; -1 for never
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure, where it
// would otherwise dump the struct's bytes.
void PrintTo(const SecondsCase& c, std::ostream* os) {
    *os << c.name;
}

class TimedWait : public RunningEngine, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(TimedWait, ResumesOnTheExpectedFixedFrame) {
    const SecondsCase& c = GetParam();
    Host* host = MakeHost();
    engine.RunFrames(c.framesBefore);
    // Set after the lead-in frames, so those run at the initial scale and only the wait is
    // affected. It goes through the engine because the fixture's time reference is const.
    engine.time().timeScale = c.timeScale;
    Frames frames;
    host->StartCoroutine(AfterSeconds(time, frames, c.seconds, c.realtime));
    // Ten spare frames let a late resume show up with its wrong number. A wait that must not end
    // gets 300 frames, 5 s of real time, well past its 0.8 s.
    engine.RunFrames(c.framesAfter < 0 ? 300 : c.framesAfter + 10);

    // With 7 frames before the start and 48 after it, the record must be {7, 55}; a wait that does
    // not end leaves just {7}.
    Frames expected = {c.framesBefore};
    if (c.framesAfter >= 0)
        expected.push_back(c.framesBefore + c.framesAfter);
    EXPECT_THAT(frames, ElementsAreArray(expected));
}

// 0.8f is slightly above 0.8 and 48 steps land right on that border, so rounding must not cost a
// 49th frame. The starts after 0, 7 and 600 frames repeat the check where the clock's accumulated
// value differs.
INSTANTIATE_TEST_SUITE_P(
    FixedStep, TimedWait,
    ::testing::Values(SecondsCase{"EightTenths", 0, 1.0f, 0.8f, false, 48},
                      SecondsCase{"EightTenthsAfterAFewFrames", 7, 1.0f, 0.8f, false, 48},
                      SecondsCase{"EightTenthsAfterTenSeconds", 600, 1.0f, 0.8f, false, 48},
                      SecondsCase{"OneStep", 0, 1.0f, 1.0f / 60.0f, false, 1},
                      SecondsCase{"ZeroWaitsForTheNextFrame", 2, 1.0f, 0.0f, false, 1},
                      SecondsCase{"QuarterSecond", 3, 1.0f, 0.25f, false, 15},
                      SecondsCase{"TwoSeconds", 0, 1.0f, 2.0f, false, 120},
                      SecondsCase{"HalfSpeedTakesTwiceAsLong", 0, 0.5f, 0.8f, false, 96},
                      SecondsCase{"PausedGameTimeNeverEnds", 0, 0.0f, 0.8f, false, -1},
                      SecondsCase{"Realtime", 5, 1.0f, 0.8f, true, 48},
                      SecondsCase{"RealtimeIgnoresHalfSpeed", 0, 0.5f, 0.8f, true, 48},
                      SecondsCase{"RealtimeRunsWhilePaused", 0, 0.0f, 0.3f, true, 18}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunningEngine, TimedWaitCountsFromTheFrameItBeganIn) {
    Host* host = MakeHost();
    Frames fromStart;
    Frames fromUpdate;
    host->onStart = [&] { host->StartCoroutine(AfterSeconds(time, fromStart, 0.8f, false)); };
    host->onUpdate = [&] {
        if (time.frameCount == 10)
            host->StartCoroutine(AfterSeconds(time, fromUpdate, 0.8f, false));
    };
    // Seventy frames cover both ends. The wait begun in Start of frame 1 ends in 1 + 48 = 49, the
    // one begun in Update of frame 10 in 58; the frame a wait begins in does not count as elapsed.
    engine.RunFrames(70);
    EXPECT_THAT(fromStart, ElementsAre(1, 49));
    EXPECT_THAT(fromUpdate, ElementsAre(10, 58));
}

TEST_F(RunningEngine, WaitWhileGoesOnTheFirstFrameItReadsFalse) {
    Host* host = MakeHost();
    bool busy = true;
    Frames flippedBetweenFrames;
    host->StartCoroutine(WaitsWhile(time, flippedBetweenFrames, busy));
    engine.RunFrames(4);
    EXPECT_THAT(flippedBetweenFrames, ElementsAre(0));
    // Cleared after frame 4 has finished, so frame 5 is the first to read it.
    busy = false;
    engine.StepFixed();
    EXPECT_THAT(flippedBetweenFrames, ElementsAre(0, 5));

    // Read after Update: a change made in Update counts in the same frame.
    bool busyUntilUpdate = true;
    Frames flippedInUpdate;
    host->StartCoroutine(WaitsWhile(time, flippedInUpdate, busyUntilUpdate));
    host->onUpdate = [&] {
        if (time.frameCount == 8)
            busyUntilUpdate = false;
    };
    // Frames 6 to 10 run here. The flag clears in Update of frame 8, and the condition is read
    // later in that same frame, hence 8 and not 9.
    engine.RunFrames(5);
    EXPECT_THAT(flippedInUpdate, ElementsAre(5, 8));

    bool idle = false;
    Frames neverBusy;
    host->StartCoroutine(WaitsWhile(time, neverBusy, idle));
    // The condition is already false at the co_await, so the coroutine does not suspend and both
    // notes are written inside StartCoroutine, with no frame run in between.
    EXPECT_THAT(neverBusy, ElementsAre(10, 10));
}

Coroutine WaitsOnAnOwnedCounter(std::shared_ptr<int> counter) {
    // Captures the shared_ptr by value, so the condition holds a reference of its own for as long
    // as it exists. One release too few or too many would upset the use count the test reads.
    WaitWhile counting([counter] { return *counter > 0; });
    co_await counting;
}

// A condition that owns what it reads is released exactly once (the sanitizer build checks).
TEST_F(RunningEngine, AConditionOwningItsStateIsReleasedOnce) {
    Host* host = MakeHost();
    auto counter = std::make_shared<int>(3);
    host->StartCoroutine(WaitsOnAnOwnedCounter(counter));
    EXPECT_GT(counter.use_count(), 1);
    // The readings in the loop see 3, 2, 1 and then 0, which ends the wait in the fourth step. The
    // last two steps run with no coroutine left.
    for (int frame = 0; frame < 6; ++frame) {
        engine.StepFixed();
        --*counter;
    }
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
    // Only the test's own pointer may remain; a higher count would mean that the coroutine's
    // parameter or the condition was not released.
    EXPECT_EQ(counter.use_count(), 1);
}

TEST_F(RunningEngine, WaitUntilGoesOnTheFirstFrameItReadsTrue) {
    Host* host = MakeHost();
    bool ready = false;
    Frames frames;
    host->StartCoroutine(WaitsUntil(time, frames, ready));
    engine.RunFrames(3);
    EXPECT_THAT(frames, ElementsAre(0));
    ready = true;
    // ready was set after frame 3, so frame 4 goes on. The second frame brings the count to 5,
    // where a wait on a condition that is already true passes at once and notes 5 twice.
    engine.RunFrames(2);
    EXPECT_THAT(frames, ElementsAre(0, 4));

    Frames alreadyReady;
    host->StartCoroutine(WaitsUntil(time, alreadyReady, ready));
    EXPECT_THAT(alreadyReady, ElementsAre(5, 5));
}

// ---- nested coroutines ------------------------------------------------------------------------

Coroutine Inner(Journal& journal, const Time& time) {
    journal.push_back("inner:begin@" + std::to_string(time.frameCount));
    co_await NextFrame{};
    journal.push_back("inner:mid@" + std::to_string(time.frameCount));
    // Begins in frame 1, and 0.1 s is 6 steps, so the wait ends in frame 7.
    co_await WaitForSeconds{0.1f};
    journal.push_back("inner:end@" + std::to_string(time.frameCount));
}

Coroutine Outer(Journal& journal, const Time& time) {
    journal.push_back("outer:begin@" + std::to_string(time.frameCount));
    co_await Inner(journal, time);
    journal.push_back("outer:after@" + std::to_string(time.frameCount));
    co_await NextFrame{};
    journal.push_back("outer:end@" + std::to_string(time.frameCount));
}

TEST_F(RunningEngine, NestedCoroutineRunsAtOnceAndHandsBackInItsLastFrame) {
    Host* host = MakeHost();
    host->StartCoroutine(Outer(journal, time));
    EXPECT_THAT(journal, ElementsAre("outer:begin@0", "inner:begin@0"));

    engine.RunFrames(10);
    // The outer goes on in frame 7, the very frame the inner ends in, and its own wait then ends
    // in frame 8. The first nested stretch likewise ran in frame 0, so nesting adds no frame at
    // either end.
    EXPECT_THAT(journal, ElementsAre("outer:begin@0", "inner:begin@0", "inner:mid@1", "inner:end@7",
                                     "outer:after@7", "outer:end@8"));
}

TEST_F(RunningEngine, NestedCoroutineThatNeverWaitsDoesNotDelayTheOuter) {
    Host* host = MakeHost();
    host->StartCoroutine(CallsInstant(journal));
    EXPECT_THAT(journal, ElementsAre("before", "instant", "after"));
    engine.StepFixed();
    EXPECT_THAT(journal, ElementsAre("before", "instant", "after", "end"));
}

TEST_F(RunningEngine, DeeplyNestedTimedWaitKeepsItsFrame) {
    Host* host = MakeHost();
    Frames frames;
    host->StartCoroutine(Nest(time, frames, 3));
    engine.RunFrames(60);
    // The innermost wakes in frame 48 and all three around it finish in that frame. If each
    // hand-back cost a frame, the notes would read 48, 49, 50, 51.
    EXPECT_THAT(frames, ElementsAre(48, 48, 48, 48));
}

// ---- stopping ---------------------------------------------------------------------------------

enum class Stopper {
    // The values beginning with Itself act inside the counter's own step, through fromInside. The
    // others act from Other: AnEarlierCoroutine by a coroutine there, the rest in its Update.
    ItselfById,
    ItselfStoppingAll,
    AnotherComponent,
    AnEarlierCoroutine,
    OwnerObjectDestroyed,
    OwnerComponentDestroyed,
    OwnerDeactivated,
    ParentDeactivated,
    ItselfDestroyingItsObject,
    ItselfDeactivatingItsObject,
};

struct StopCase {
    const char* name;
    Stopper stopper;
    Journal expected;  // by the end of the third frame, and for good
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class Stopping : public RunningEngine, public ::testing::WithParamInterface<StopCase> {};

// The counter steps on frames 1, 2, 3...; the stop comes in frame 3, from inside the counter's
// third step or from outside before it.
TEST_P(Stopping, EndsTheCoroutineAndDestroysItsLocals) {
    const Stopper stopper = GetParam().stopper;
    GameObject* parent = scene.CreateGameObject("Parent");
    Host* host = MakeHost("Owner", &parent->transform());
    // The object may be destroyed during the test, so it is held through a Ref that can be tested
    // afterwards; a plain pointer could not tell.
    Ref<GameObject> owner = RefTo(&host->gameObject());
    Host* other = MakeHost("Other");
    // Declared ahead of the lambdas because they capture it by reference. It gets its value only
    // when the counter starts, and they read it in frame 3, long after that.
    CoroutineId id = 0;

    auto fromInside = [&](int step) {
        if (step != 3)
            return;
        switch (stopper) {
            case Stopper::ItselfById:
                host->StopCoroutine(id);
                break;
            case Stopper::ItselfStoppingAll:
                host->StopAllCoroutines();
                break;
            case Stopper::ItselfDestroyingItsObject:
                scene.Destroy(owner.get());
                break;
            case Stopper::ItselfDeactivatingItsObject:
                owner->SetActive(false);
                break;
            default:
                break;
        }
    };
    other->onUpdate = [&] {
        // Update of frame 3 precedes that frame's resume pass, so the counter is stopped while
        // waiting and "step3" must be missing.
        if (time.frameCount != 3)
            return;
        switch (stopper) {
            case Stopper::AnotherComponent:
                host->StopCoroutine(id);
                break;
            case Stopper::OwnerObjectDestroyed:
                scene.Destroy(owner.get());
                break;
            case Stopper::OwnerComponentDestroyed:
                scene.Destroy(host);
                break;
            case Stopper::OwnerDeactivated:
                owner->SetActive(false);
                break;
            case Stopper::ParentDeactivated:
                parent->SetActive(false);
                break;
            default:
                break;
        }
    };
    // Has to start before the counter: coroutines resume in the order they were started, so this
    // one stops the counter in frame 3 before its third step. Started later, it would come after
    // "step3".
    if (stopper == Stopper::AnEarlierCoroutine)
        other->StartCoroutine(ActsAfter(3, [&] { host->StopCoroutine(id); }));
    id = host->StartCoroutine(Counter(journal, fromInside));

    engine.RunFrames(3);
    EXPECT_EQ(journal, GetParam().expected);
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);

    // Coming back does not bring it back.
    parent->SetActive(true);
    // Empty in the cases that destroyed the object. Where only the component was destroyed, the
    // object is still there and is activated like the rest.
    if (owner)
        owner->SetActive(true);
    engine.RunFrames(3);
    EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stoppers, Stopping,
    ::testing::Values(
        StopCase{"ItselfById", Stopper::ItselfById, {"step1", "step2", "step3", "~locals"}},
        StopCase{"ItselfStoppingAll",
                 Stopper::ItselfStoppingAll,
                 {"step1", "step2", "step3", "~locals"}},
        StopCase{"AnotherComponent", Stopper::AnotherComponent, {"step1", "step2", "~locals"}},
        StopCase{"AnEarlierCoroutine", Stopper::AnEarlierCoroutine, {"step1", "step2", "~locals"}},
        StopCase{
            "OwnerObjectDestroyed", Stopper::OwnerObjectDestroyed, {"step1", "step2", "~locals"}},
        StopCase{"OwnerComponentDestroyed",
                 Stopper::OwnerComponentDestroyed,
                 {"step1", "step2", "~locals"}},
        StopCase{"OwnerDeactivated", Stopper::OwnerDeactivated, {"step1", "step2", "~locals"}},
        StopCase{"ParentDeactivated", Stopper::ParentDeactivated, {"step1", "step2", "~locals"}},
        StopCase{"ItselfDestroyingItsObject",
                 Stopper::ItselfDestroyingItsObject,
                 {"step1", "step2", "step3", "~locals"}},
        StopCase{"ItselfDeactivatingItsObject",
                 Stopper::ItselfDeactivatingItsObject,
                 {"step1", "step2", "step3", "~locals"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunningEngine, StoppingTheOuterEndsTheNestedOne) {
    Host* host = MakeHost();
    CoroutineId id = host->StartCoroutine(AwaitsForever(journal));
    engine.RunFrames(2);
    EXPECT_THAT(journal, ElementsAre());

    host->StopCoroutine(id);
    // Both must be gone as soon as StopCoroutine returns, with no frame in between. The order in
    // which the two frames are destroyed is left open.
    EXPECT_THAT(journal, UnorderedElementsAre("~inner", "~outer"));
    engine.RunFrames(2);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(RunningEngine, StoppingOneLeavesTheOthers) {
    Host* host = MakeHost();
    CoroutineId first = host->StartCoroutine(Steps(journal, "a", 5));
    host->StartCoroutine(Steps(journal, "b", 2));
    host->StopCoroutine(first);
    // A second stop with the same id, and a stop with an id that is not running, must change
    // nothing; b still runs to its end.
    host->StopCoroutine(first);
    host->StopCoroutine(12345);
    engine.RunFrames(3);
    EXPECT_THAT(journal, ElementsAre("a:0", "b:0", "~a", "b:1", "b:done", "~b"));
}

TEST_F(RunningEngine, CannotStartOnAnInactiveObject) {
    Host* host = MakeHost();
    host->gameObject().SetActive(false);
    LogCapture log;
    EXPECT_EQ(host->StartCoroutine(Steps(journal, "co", 1)), 0u);
    EXPECT_EQ(log.CountContaining("Coroutine couldn't be started"), 1);
    // Not even "~co" appears, so the refused coroutine's body did not run as far as its guard.
    EXPECT_THAT(journal, ElementsAre());
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

// ---- failures -----------------------------------------------------------------------------------

TEST_F(RunningEngine, ExceptionIsLoggedNotPropagated) {
    Host* host = MakeHost();
    LogCapture log;
    EXPECT_NO_THROW(host->StartCoroutine(Throws(journal, 0)));
    EXPECT_EQ(log.Count("Coroutine of Host failed: boom"), 1);
    EXPECT_THAT(journal, ElementsAre("~thrower"));

    host->StartCoroutine(Throws(journal, 2));
    host->StartCoroutine(Steps(journal, "bystander", 3));
    EXPECT_NO_THROW(engine.RunFrames(5));
    EXPECT_EQ(log.Times("Coroutine of Host failed: boom"), 2);
    // The thrower was started first, so in frame 2 it fails before the bystander's turn. The
    // bystander still notes its step 2 in that frame and ends in frame 3, showing that a failure
    // does not cut the resume pass short.
    EXPECT_THAT(journal, ElementsAre("~thrower", "bystander:0", "bystander:1", "~thrower",
                                     "bystander:2", "bystander:done", "~bystander"));
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

TEST_F(RunningEngine, ExceptionInANestedCoroutineEndsTheOuterToo) {
    Host* host = MakeHost();
    LogCapture log;
    host->StartCoroutine(AwaitsThrower(journal));
    EXPECT_NO_THROW(engine.RunFrames(3));
    // The exception passes through the waiting outer coroutine, yet is logged once for the whole
    // chain. "outer:after" must not appear.
    EXPECT_EQ(log.Count("Coroutine of Host failed: boom"), 1);
    EXPECT_THAT(journal, UnorderedElementsAre("~thrower", "~outer"));
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

Coroutine WaitsOnAThrowingCondition(Journal& journal, int& calls) {
    Guard guard(journal, "locals");
    WaitUntil wait([&calls]() -> bool {
        // The first reading happens at the co_await and returns false, so that the coroutine does
        // suspend; the second, in the next frame, throws from the engine's own check of the
        // condition.
        if (++calls > 1)
            throw std::runtime_error("bad condition");
        return false;
    });
    co_await wait;
    journal.push_back("resumed");
}

Coroutine NestsAThrowingCondition(Journal& journal, int& calls) {
    Guard guard(journal, "outer");
    co_await WaitsOnAThrowingCondition(journal, calls);
    journal.push_back("outer:after");
}

TEST_F(RunningEngine, ThrowingWaitConditionIsLoggedNotPropagated) {
    Host* host = MakeHost();
    int calls = 0;
    host->StartCoroutine(WaitsOnAThrowingCondition(journal, calls));
    LogCapture log;
    EXPECT_NO_THROW(engine.RunFrames(3));
    EXPECT_EQ(log.Count("Coroutine of Host failed: bad condition"), 1);
    // Three frames ran but the condition was read only twice, at the start and in frame 1, so a
    // failed wait is not tried again.
    EXPECT_EQ(calls, 2);
    EXPECT_THAT(journal, ElementsAre("~locals"));
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);

    journal.clear();
    // A fresh counter lets the first reading pass. With calls, already at 2, the condition would
    // throw inside StartCoroutine instead of during a frame.
    int nestedCalls = 0;
    host->StartCoroutine(NestsAThrowingCondition(journal, nestedCalls));
    EXPECT_NO_THROW(engine.RunFrames(3));
    EXPECT_EQ(log.Times("Coroutine of Host failed: bad condition"), 2);
    EXPECT_THAT(journal, UnorderedElementsAre("~locals", "~outer"));
    EXPECT_EQ(engine.coroutines().runningCount(), 0u);
}

}  // namespace
}  // namespace engine
