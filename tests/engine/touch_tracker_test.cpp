/*
 * Feeds scripted press, move, release and cancel events to a tracker and compares the touches it
 * hands out frame by frame. Each case is a list of frames run on one tracker, so what a frame
 * expects depends on the frames before it. Events gather between frames, and taking a frame turns
 * them into at most one phase per touch and moves the touches on. Each sequence has to end with no
 * finger down.
 */
#include "engine/input/touch_tracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

using P = TouchPhase;
constexpr std::int64_t kMouse = TouchTracker::kMouse;

// Phases are compared as text so that a failure prints a word instead of a number. With no default
// label, compilers that check enum switches can warn about a phase left out.
std::string Name(TouchPhase phase) {
    switch (phase) {
        case P::Began:
            return "Began";
        case P::Moved:
            return "Moved";
        case P::Stationary:
            return "Stationary";
        case P::Ended:
            return "Ended";
        case P::Canceled:
            return "Canceled";
    }
    // Reached only by a value that none of the cases above names.
    return "?";
}

// One frame: the events that arrive before it, then the touches the game should see in it.
struct Frame {
    std::function<void(TouchTracker&)> events;
    std::vector<Touch> expected;
};

struct Case {
    const char* name;
    std::vector<Frame> frames;
};

// Builds an expected touch. The delta is compared even when left out, so a row without one asserts
// that no movement is reported.
Touch T(int finger, P phase, glm::vec2 position, glm::vec2 delta = {0, 0}) {
    Touch t;
    t.fingerId = finger;
    t.phase = phase;
    t.position = position;
    t.deltaPosition = delta;
    return t;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// failures then show the case's name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Stands for a frame without events. An empty std::function would throw when called, so idle
// frames need a real function.
void None(TouchTracker&) {}

class Sequences : public ::testing::TestWithParam<Case> {};

TEST_P(Sequences, GiveThePhasesAPhoneWould) {
    TouchTracker tracker;
    int index = 0;
    for (const Frame& frame : GetParam().frames) {
        frame.events(tracker);
        // Taken exactly once per frame, even an idle one, because the call itself advances the
        // phases: a touch that began is stationary at the next call, and an ended one is gone.
        std::vector<Touch> got = tracker.TakeFrame();
        // Must stop the test on a mismatch, as the loop below indexes both lists with the same
        // counter.
        ASSERT_EQ(got.size(), frame.expected.size()) << "frame " << index;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Touch& e = frame.expected[i];
            EXPECT_EQ(got[i].fingerId, e.fingerId) << "frame " << index;
            EXPECT_EQ(Name(got[i].phase), Name(e.phase)) << "frame " << index;
            EXPECT_EQ(got[i].position, e.position) << "frame " << index;
            EXPECT_EQ(got[i].deltaPosition, e.deltaPosition) << "frame " << index;
        }
        ++index;
    }
    EXPECT_EQ(tracker.downCount(), 0) << "every finger is up after the last frame";
}

// The lambda at the end names each test after its case, so case names must be unique and made of
// characters GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(
    TouchTracker, Sequences,
    ::testing::Values(Case{"PressHoldMoveRelease",
                           {{[](TouchTracker& t) {
                                 t.Press(kMouse, {10, 20});
                             },
                             {T(0, P::Began, {10, 20})}},
                            {None, {T(0, P::Stationary, {10, 20})}},
                            {[](TouchTracker& t) {
                                 // Two moves in one frame merge into one touch: the last position,
                                 // and a delta from the previous frame's position, (15, 26) - (10,
                                 // 20) = (5, 6).
                                 t.Move(kMouse, {12, 20});
                                 t.Move(kMouse, {15, 26});
                             },
                             {T(0, P::Moved, {15, 26}, {5, 6})}},
                            {None, {T(0, P::Stationary, {15, 26})}},
                            {[](TouchTracker& t) {
                                 // The release brings its own position, so the ended touch still
                                 // reports the last step of (1, 0).
                                 t.Release(kMouse, {16, 26});
                             },
                             {T(0, P::Ended, {16, 26}, {1, 0})}},
                            {None, {}}}},
                      // A click shorter than a frame is still a tap the game sees.
                      Case{"PressAndReleaseInOneFrame",
                           {{[](TouchTracker& t) {
                                 // The first frame shows the press where it happened, (5, 5),
                                 // although the finger has already moved and lifted. The end waits
                                 // for the next frame and carries the whole movement, 8 - 5 = 3.
                                 t.Press(kMouse, {5, 5});
                                 t.Move(kMouse, {7, 5});
                                 t.Release(kMouse, {8, 5});
                             },
                             {T(0, P::Began, {5, 5})}},
                            {None, {T(0, P::Ended, {8, 5}, {3, 0})}},
                            {None, {}}}},
                      Case{"MoveBackToTheSameSpotIsStationary",
                           {{[](TouchTracker& t) {
                                 t.Press(kMouse, {1, 1});
                             },
                             {T(0, P::Began, {1, 1})}},
                            {[](TouchTracker& t) {
                                 // Only the net movement of a frame counts: the detour through (4,
                                 // 4) ends where it began, so the touch isn't reported as moved.
                                 t.Move(kMouse, {4, 4});
                                 t.Move(kMouse, {1, 1});
                             },
                             {T(0, P::Stationary, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Release(kMouse, {1, 1});
                             },
                             {T(0, P::Ended, {1, 1})}}}},
                      Case{"FingersTakeTheLowestFreeIdAndComeOutInIdOrder",
                           {{[](TouchTracker& t) {
                                 // The ids passed in are arbitrary; the game sees small ones given
                                 // in order of pressing, so 700 becomes 0 and 9 becomes 1.
                                 t.Press(700, {1, 1});
                                 t.Press(9, {2, 2});
                             },
                             {T(0, P::Began, {1, 1}), T(1, P::Began, {2, 2})}},
                            {[](TouchTracker& t) {
                                 t.Release(700, {1, 1});
                             },
                             {T(0, P::Ended, {1, 1}), T(1, P::Stationary, {2, 2})}},
                            {[](TouchTracker& t) {
                                 // Id 0 became free once its end was reported, so the mouse takes
                                 // it and is listed before finger 1, which was pressed earlier.
                                 t.Press(kMouse, {3, 3});
                             },
                             {T(0, P::Began, {3, 3}), T(1, P::Stationary, {2, 2})}},
                            {[](TouchTracker& t) {
                                 // Released in the opposite order to show that the output follows
                                 // the ids, not the events.
                                 t.Release(9, {2, 2});
                                 t.Release(kMouse, {3, 3});
                             },
                             {T(0, P::Ended, {3, 3}), T(1, P::Ended, {2, 2})}}}},
                      Case{"LosingFocusCancelsHeldFingersAndDropsUnseenPresses",
                           {{[](TouchTracker& t) {
                                 t.Press(kMouse, {4, 4});
                             },
                             {T(0, P::Began, {4, 4})}},
                            {[](TouchTracker& t) {
                                 // The move before the cancel still counts, hence (6, 4) with a
                                 // delta of (2, 0). Finger 3 was pressed in this same frame and
                                 // never reported as begun, so it vanishes without a canceled
                                 // touch.
                                 t.Move(kMouse, {6, 4});
                                 t.Press(3, {9, 9});
                                 t.CancelAll();
                             },
                             {T(0, P::Canceled, {6, 4}, {2, 0})}},
                            // Events for a finger that is gone change nothing.
                            {[](TouchTracker& t) {
                                 t.Move(kMouse, {8, 8});
                                 t.Release(kMouse, {8, 8});
                             },
                             {}}}},
                      Case{"ASecondClickInTheSameFrameIsANewTouch",
                           {{[](TouchTracker& t) {
                                 t.Press(kMouse, {1, 1});
                             },
                             {T(0, P::Began, {1, 1})}},
                            {[](TouchTracker& t) {
                                 // The first touch keeps id 0 until its end is reported, so the
                                 // new press of the same mouse gets id 1 and both appear in one
                                 // frame.
                                 t.Release(kMouse, {1, 1});
                                 t.Press(kMouse, {2, 2});
                             },
                             {T(0, P::Ended, {1, 1}), T(1, P::Began, {2, 2})}},
                            {[](TouchTracker& t) {
                                 // The release goes to the newer touch, which keeps id 1 to its
                                 // end even though 0 is free again.
                                 t.Release(kMouse, {2, 2});
                             },
                             {T(1, P::Ended, {2, 2})}}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
