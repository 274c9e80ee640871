/*
 * Checks what a component sees of the touches given to Input, whether supplied as a list or
 * through the scripted finger. The usual path is to supply touches, run one frame and look at what
 * TouchRecorder copied during its Update. Touches last for one frame, while the scripted finger
 * remembers between frames whether it is down and where it was. Misuse is judged by the captured
 * log and by the absence of touches.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

// Records what every frame's Update saw.
class TouchRecorder : public Component {
    ENGINE_COMPONENT(TouchRecorder)
  public:
    std::vector<std::vector<Touch>> frames;

  protected:
    // Stores a copy, because the input's own list is emptied by the end of the frame.
    void Update() override { frames.push_back(engine().input().touches()); }
};

class RecordedFrames : public ::testing::Test {
  protected:
    RecordedFrames() {
        // The scene owns the component; the fixture keeps a plain pointer that is good for as long
        // as the engine lives.
        recorder_ = engine_.scene().CreateGameObject("Recorder")->AddComponent<TouchRecorder>();
    }
    Input& input() { return engine_.input(); }
    // Runs one frame and returns what the recorder saw during it.
    std::vector<Touch> Frame() {
        // Relies on the step running the recorder's Update once, so that the last entry belongs to
        // this frame.
        engine_.StepFixed();
        return recorder_->frames.back();
    }

    // Declared before the engine, so it is already capturing when the engine is built and still
    // there when the engine is destroyed.
    LogCapture log_;
    Engine engine_{EngineOptions{}};
    TouchRecorder* recorder_ = nullptr;
};

// For the scripted finger, whose id is 0. Exact comparison works because the tests use
// whole-number coordinates.
void ExpectTouch(const Touch& t, TouchPhase phase, glm::vec2 position, glm::vec2 delta) {
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, phase);
    EXPECT_EQ(t.position, position);
    EXPECT_EQ(t.deltaPosition, delta);
}

TEST_F(RecordedFrames, SuppliedTouchesLastExactlyOneFrame) {
    // Ids 3 and 7 differ from the list positions 0 and 1, so mixing up id and index would show.
    std::vector<Touch> touches{{3, {10.0f, 20.0f}, {1.0f, 0.0f}, TouchPhase::Moved},
                               {7, {500.0f, 900.0f}, {0.0f, 0.0f}, TouchPhase::Began}};
    input().SetTouches(touches);
    EXPECT_EQ(input().touchCount(), 2);  // readable before the frame too

    auto seen = Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].fingerId, 3);
    EXPECT_EQ(seen[1].position, glm::vec2(500.0f, 900.0f));
    // The list is already empty once the frame has ended, and not just when the next one starts.
    EXPECT_EQ(input().touchCount(), 0);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(RecordedFrames, FindTouchLooksUpTheFinger) {
    input().SetTouches(
        {{3, {1.0f, 2.0f}, {}, TouchPhase::Began}, {7, {5.0f, 6.0f}, {}, TouchPhase::Stationary}});
    ASSERT_NE(input().FindTouch(7), nullptr);
    EXPECT_EQ(input().FindTouch(7)->position, glm::vec2(5.0f, 6.0f));
    // Index 0 is occupied but no finger has id 0, so the lookup has to go by id.
    EXPECT_EQ(input().FindTouch(0), nullptr);
}

TEST_F(RecordedFrames, GetTouchOutOfRangeGivesNoFingerAndALogLine) {
    input().SetTouches({{4, {1.0f, 2.0f}, {}, TouchPhase::Began}});
    EXPECT_EQ(input().GetTouch(0).fingerId, 4);
    // With one touch, 0 is the only valid index; these are one below it, one past it and one far
    // past it.
    for (int index : {-1, 1, 1000}) {
        log_.Clear();
        Touch t = input().GetTouch(index);
        EXPECT_EQ(t.fingerId, -1) << index;
        EXPECT_EQ(t.phase, TouchPhase::Canceled) << index;
        // The closing bracket is part of the searched text, so a line about index 1000 does not
        // count for index 1.
        EXPECT_EQ(log_.CountContaining("GetTouch(" + std::to_string(index) + ")"), 1) << index;
    }
}

TEST_F(RecordedFrames, ScriptedFingerGivesPhasesAndDeltas) {
    input().Press({100.0f, 200.0f});
    auto f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Began, {100.0f, 200.0f}, {0.0f, 0.0f});

    // The delta is the new position minus the last one: 130 - 100 = 30 and 180 - 200 = -20.
    input().MoveTo({130.0f, 180.0f});
    f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Moved, {130.0f, 180.0f}, {30.0f, -20.0f});

    // Moving to the same place gives Stationary, just as Hold does below.
    input().MoveTo({130.0f, 180.0f});
    f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Stationary, {130.0f, 180.0f}, {0.0f, 0.0f});

    input().Hold();
    f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Stationary, {130.0f, 180.0f}, {0.0f, 0.0f});

    // A held finger that is not supplied is not there, but it remembers where it was.
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(input().scriptedFingerDown());
    // Measured from the last supplied position even though a frame without touches lies in
    // between: 150 - 130 = 20.
    input().MoveTo({150.0f, 180.0f});
    f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Moved, {150.0f, 180.0f}, {20.0f, 0.0f});

    // The final touch keeps the last position and has no delta; the finger counts as up from then
    // on.
    input().Release();
    f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Ended, {150.0f, 180.0f}, {0.0f, 0.0f});
    EXPECT_FALSE(input().scriptedFingerDown());
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(RecordedFrames, CancelLiftsTheFinger) {
    input().Press({10.0f, 10.0f});
    Frame();
    // Ends the touch the way Release does, but with the phase Canceled.
    input().Cancel();
    auto f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Canceled, {10.0f, 10.0f}, {0.0f, 0.0f});
    EXPECT_FALSE(input().scriptedFingerDown());

    // The finger is up again, so this press begins afresh and logs nothing, in contrast to
    // pressing a held finger.
    input().Press({40.0f, 50.0f});
    f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Began, {40.0f, 50.0f}, {0.0f, 0.0f});
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(RecordedFrames, FingerMisuseIsLoggedAndQueuesNothing) {
    struct Case {
        const char* name;
        void (*act)(Input&);
    };
    const Case cases[] = {
        {"MoveTo",
         [](Input& in) {
             in.MoveTo({1.0f, 1.0f});
         }},
        {"Hold", [](Input& in) { in.Hold(); }},
        {"Release", [](Input& in) { in.Release(); }},
        {"Cancel", [](Input& in) { in.Cancel(); }},
    };
    for (const Case& c : cases) {
        log_.Clear();
        // No Press came before, so the finger is up and the call has nothing to act on.
        c.act(input());
        // Looked at both before and after a frame, so a touch queued for later would be caught
        // too.
        EXPECT_EQ(input().touchCount(), 0) << c.name;
        EXPECT_EQ(log_.CountContaining(c.name), 1) << c.name;
        EXPECT_TRUE(Frame().empty()) << c.name;
    }
}

TEST_F(RecordedFrames, PressingAHeldFingerRestartsIt) {
    input().Press({10.0f, 10.0f});
    Frame();
    // The second press is logged but still obeyed. It starts at the new position with a zero
    // delta, not with the 60 and 70 moved since the first press.
    input().Press({70.0f, 80.0f});
    EXPECT_EQ(log_.CountContaining("Press while the finger is down"), 1);
    auto f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Began, {70.0f, 80.0f}, {0.0f, 0.0f});
}

// A QA script drives the finger from a coroutine, which runs inside the frame: what it supplies
// is for the next frame, and the end of the current frame must not swallow it.
class FingerScript : public Component {
    ENGINE_COMPONENT(FingerScript)
  protected:
    void Start() override { StartCoroutine(Drag()); }

  private:
    // Runs up to the first co_await in the script's first frame, then one step further in each
    // later frame.
    Coroutine Drag() {
        Input& in = engine().input();
        in.Press({100.0f, 100.0f});
        co_await NextFrame{};
        in.MoveTo({100.0f, 160.0f});
        co_await NextFrame{};
        in.Release();
    }
};

TEST_F(RecordedFrames, TouchesSuppliedDuringAFrameArriveInTheNext) {
    engine_.scene().CreateGameObject("Script")->AddComponent<FingerScript>();
    // Frame 1 sees nothing because the press is made during it. Frame 2 sees Began while the
    // script moves the finger, frame 3 sees Moved by 160 - 100 = 60 while it releases, frame 4
    // sees Ended, and frame 5 is empty again.
    EXPECT_TRUE(Frame().empty());
    auto f = Frame();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].phase, TouchPhase::Began);
    f = Frame();
    ASSERT_EQ(f.size(), 1u);
    ExpectTouch(f[0], TouchPhase::Moved, {100.0f, 160.0f}, {0.0f, 60.0f});
    f = Frame();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(Frame().empty());
}

}  // namespace
}  // namespace engine
