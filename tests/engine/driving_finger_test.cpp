// What the game hears when several pointers are down: the tracker's frames through the driving
// finger, as the window and the browser hand them on. Needs no display.
#include "engine/input/driving_finger.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/touch_tracker.h"

namespace engine {
namespace {

using P = TouchPhase;
// The device id under which the mouse goes through the same Press, Move and Release as a finger.
constexpr std::int64_t kMouse = TouchTracker::kMouse;
// Finger ids as a device gives them.
constexpr std::int64_t kA = 41, kB = 42, kC = 43;

// Gives phases a readable form, so that a failed comparison prints "Moved" and not the raw value
// of an enum class.
const char* Name(TouchPhase phase) {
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
    // Reached only by a value outside the enumerators. With no default case in the switch,
    // compilers can warn when a new phase is not listed.
    return "?";
}

// Builds an expected touch. Its finger id is the small number the game sees, not a device id such
// as 41; throughout the table below it is 0. Without a delta the finger is taken not to have moved
// in that frame.
Touch T(int finger, P phase, glm::vec2 position, glm::vec2 delta = {0, 0}) {
    Touch t;
    t.fingerId = finger;
    t.phase = phase;
    t.position = position;
    t.deltaPosition = delta;
    return t;
}

// The events before a frame, and the touches the game gets in it.
struct Frame {
    std::function<void(TouchTracker&)> events;
    // Empty means that the game must hear nothing in this frame, even if fingers are down.
    std::vector<Touch> heard;
};

struct Case {
    const char* name;
    // Played in order on one tracker and one driving finger, so each frame builds on those before
    // it. The last frame must leave all fingers up, which the test checks at the end.
    std::vector<Frame> frames;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Stands for a frame without events. The test calls events unchecked, so an empty std::function
// here would throw.
void None(TouchTracker&) {}

void ExpectFrame(const std::vector<Touch>& got, const std::vector<Touch>& heard, int index) {
    // A fatal check, because the loop indexes both lists by the length of the first. It leaves
    // only this function; the calling test goes on with its next frame.
    ASSERT_EQ(got.size(), heard.size()) << "frame " << index;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].fingerId, heard[i].fingerId) << "frame " << index;
        EXPECT_STREQ(Name(got[i].phase), Name(heard[i].phase)) << "frame " << index;
        // Exact comparison works because the positions are small whole numbers, which floats hold
        // exactly, and so are their differences.
        EXPECT_EQ(got[i].position, heard[i].position) << "frame " << index;
        EXPECT_EQ(got[i].deltaPosition, heard[i].deltaPosition) << "frame " << index;
    }
}

class OneFingerDrives : public ::testing::TestWithParam<Case> {};

TEST_P(OneFingerDrives, TheOthersReachNothing) {
    TouchTracker tracker;
    DrivingFinger driver;
    int index = 0;
    for (const Frame& frame : GetParam().frames) {
        frame.events(tracker);
        // The order matters: the events go in first, TakeFrame then closes the frame, and Filter
        // sees each frame once, including those without events, since it carries the driver over
        // from one to the next.
        ExpectFrame(driver.Filter(tracker.TakeFrame()), frame.heard, index);
        ++index;
    }
    EXPECT_EQ(tracker.downCount(), 0) << "every finger is up after the last frame";
    // Checked apart from downCount, because the filter keeps its own record of who drives and must
    // drop it when that finger ends.
    EXPECT_FALSE(driver.driver()) << "nothing drives with every finger up";
}

INSTANTIATE_TEST_SUITE_P(
    DrivingFinger, OneFingerDrives,
    ::testing::Values(Case{"ASecondFingerNeitherMovesNorLiftsNorTapsForTheFirst",
                           {{[](TouchTracker& t) {
                                 t.Press(kA, {1, 1});
                             },
                             {T(0, P::Began, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Press(kB, {50, 50});
                             },
                             {T(0, P::Stationary, {1, 1})}},
                            {[](TouchTracker& t) {
                                 // B's move comes first and is the longer one, yet the game hears
                                 // only A's, with A's own delta of 3 - 1 = 2.
                                 t.Move(kB, {60, 50});
                                 t.Move(kA, {3, 1});
                             },
                             {T(0, P::Moved, {3, 1}, {2, 0})}},
                            {[](TouchTracker& t) {
                                 // The lift of B must not look like a lift of the driver, so A is
                                 // still reported as Stationary.
                                 t.Release(kB, {60, 50});
                             },
                             {T(0, P::Stationary, {3, 1})}},
                            // A tap shorter than a frame.
                            {[](TouchTracker& t) {
                                 // C begins and ends between two frames. The frame without events
                                 // that follows makes sure that no part of the tap reaches the
                                 // game later either.
                                 t.Press(kC, {70, 70});
                                 t.Release(kC, {70, 70});
                             },
                             {T(0, P::Stationary, {3, 1})}},
                            {None, {T(0, P::Stationary, {3, 1})}},
                            {[](TouchTracker& t) {
                                 // Lifted away from its last position {3, 1}: the final step of
                                 // {1, 0} travels in the Ended touch itself, with no Moved before
                                 // it.
                                 t.Release(kA, {4, 1});
                             },
                             {T(0, P::Ended, {4, 1}, {1, 0})}},
                            {None, {}}}},
                      Case{"AFingerDownWhenTheDriverLiftsDrivesOnlyOnceItIsPutDownAgain",
                           {{[](TouchTracker& t) {
                                 t.Press(kA, {1, 1});
                             },
                             {T(0, P::Began, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Press(kB, {9, 9});
                             },
                             {T(0, P::Stationary, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Release(kA, {1, 1});
                             },
                             {T(0, P::Ended, {1, 1})}},
                            {[](TouchTracker& t) {
                                 // B was pressed while A drove, so it does not inherit the drive
                                 // when A lifts. Its moves stay silent although it is now the only
                                 // finger down.
                                 t.Move(kB, {20, 9});
                             },
                             {}},
                            {None, {}},
                            {[](TouchTracker& t) {
                                 // Silent as well; otherwise the game would get an Ended for a
                                 // finger whose Began it was not given.
                                 t.Release(kB, {20, 9});
                             },
                             {}},
                            {[](TouchTracker& t) {
                                 // The same device finger, but a new press made with nobody
                                 // driving, and that is what lets it drive.
                                 t.Press(kB, {5, 5});
                             },
                             {T(0, P::Began, {5, 5})}},
                            {[](TouchTracker& t) {
                                 t.Release(kB, {5, 5});
                             },
                             {T(0, P::Ended, {5, 5})}}}},
                      Case{"AFreshPressDrivesWhileAnOlderFingerStaysDown",
                           {{[](TouchTracker& t) {
                                 t.Press(kA, {1, 1});
                             },
                             {T(0, P::Began, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Press(kB, {9, 9});
                             },
                             {T(0, P::Stationary, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Release(kA, {1, 1});
                             },
                             {T(0, P::Ended, {1, 1})}},
                            {[](TouchTracker& t) {
                                 // B is still down, but only a press can take the drive, so C gets
                                 // it. C is also reported as finger 0, the id that A's lift set
                                 // free.
                                 t.Press(kC, {7, 7});
                             },
                             {T(0, P::Began, {7, 7})}},
                            {[](TouchTracker& t) {
                                 // The older finger moves first in the frame and is still ignored;
                                 // the delta of 8 - 7 = 1 is C's.
                                 t.Move(kB, {10, 9});
                                 t.Move(kC, {8, 7});
                             },
                             {T(0, P::Moved, {8, 7}, {1, 0})}},
                            {[](TouchTracker& t) {
                                 // Both lift in one frame and the game gets a single Ended, the
                                 // driver's, at C's position.
                                 t.Release(kB, {10, 9});
                                 t.Release(kC, {8, 7});
                             },
                             {T(0, P::Ended, {8, 7})}}}},
                      Case{"CancellingAnotherFingerLeavesTheDriverAlone",
                           {{[](TouchTracker& t) {
                                 t.Press(kA, {1, 1});
                             },
                             {T(0, P::Began, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Press(kB, {9, 9});
                             },
                             {T(0, P::Stationary, {1, 1})}},
                            {[](TouchTracker& t) {
                                 // B's cancel yields no touch for the game, and A's move in the
                                 // same frame comes through with its delta intact.
                                 t.Cancel(kB);
                                 t.Move(kA, {2, 1});
                             },
                             {T(0, P::Moved, {2, 1}, {1, 0})}},
                            {[](TouchTracker& t) { t.Cancel(kA); }, {T(0, P::Canceled, {2, 1})}},
                            // A cancelled finger's later events change nothing.
                            {[](TouchTracker& t) {
                                 // Cancel takes no position, so the Canceled touch of the frame
                                 // before carried A's last one, {2, 1}. By now the tracker has let
                                 // go of A, and the late move and lift give an empty frame.
                                 t.Move(kA, {5, 5});
                                 t.Release(kA, {5, 5});
                             },
                             {}}}},
                      Case{"ACancelledDriverHandsOverToNoFingerStillDown",
                           {{[](TouchTracker& t) {
                                 t.Press(kA, {1, 1});
                             },
                             {T(0, P::Began, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Press(kB, {9, 9});
                             },
                             {T(0, P::Stationary, {1, 1})}},
                            {[](TouchTracker& t) { t.Cancel(kA); }, {T(0, P::Canceled, {1, 1})}},
                            {[](TouchTracker& t) {
                                 // A cancelled driver leaves the same state as a lifted one: B,
                                 // pressed earlier, stays silent until it is put down anew.
                                 t.Move(kB, {12, 9});
                             },
                             {}},
                            {[](TouchTracker& t) {
                                 t.Release(kB, {12, 9});
                             },
                             {}}}},
                      Case{"AFingerCancelledBeforeTheGameSawItIsNeverHeardOf",
                           {{[](TouchTracker& t) {
                                 t.Press(kA, {1, 1});
                                 // Cancelled before any TakeFrame, so A leaves neither a Began nor
                                 // a Canceled. B, pressed after it, is reported as finger 0 and
                                 // drives, as if A had not been there.
                                 t.Cancel(kA);
                                 t.Press(kB, {9, 9});
                             },
                             {T(0, P::Began, {9, 9})}},
                            {[](TouchTracker& t) {
                                 t.Release(kB, {9, 9});
                             },
                             {T(0, P::Ended, {9, 9})}}}},
                      Case{"TheMouseAndAFingerAtOnceTheFirstOfThemDrives",
                           {{[](TouchTracker& t) {
                                 t.Press(kMouse, {1, 1});
                             },
                             {T(0, P::Began, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Press(kA, {9, 9});
                             },
                             {T(0, P::Stationary, {1, 1})}},
                            {[](TouchTracker& t) {
                                 // The finger moves and lifts within one frame while the mouse
                                 // drives, and the game still sees only a resting pointer.
                                 t.Move(kA, {11, 9});
                                 t.Release(kA, {11, 9});
                             },
                             {T(0, P::Stationary, {1, 1})}},
                            {[](TouchTracker& t) {
                                 t.Release(kMouse, {1, 1});
                             },
                             {T(0, P::Ended, {1, 1})}},
                            {[](TouchTracker& t) {
                                 // From here the roles are swapped: the finger is down first and
                                 // the mouse is the one ignored.
                                 t.Press(kA, {3, 3});
                             },
                             {T(0, P::Began, {3, 3})}},
                            {[](TouchTracker& t) {
                                 t.Press(kMouse, {6, 6});
                             },
                             {T(0, P::Stationary, {3, 3})}},
                            {[](TouchTracker& t) {
                                 t.Move(kMouse, {7, 6});
                                 t.Release(kMouse, {7, 6});
                                 // The mouse's move and lift are dropped although they come
                                 // earlier in the same frame; the one touch heard is the finger's
                                 // own lift.
                                 t.Release(kA, {3, 3});
                             },
                             {T(0, P::Ended, {3, 3})}}}},
                      Case{"OfTwoPressesInOneFrameTheEarlierDrives",
                           {{[](TouchTracker& t) {
                                 // B comes first in time although its device id, 42, is above A's
                                 // 41, so the order of the presses decides and not the ids. The
                                 // position {2, 2} shows which finger was chosen.
                                 t.Press(kB, {2, 2});
                                 t.Press(kA, {1, 1});
                             },
                             {T(0, P::Began, {2, 2})}},
                            {[](TouchTracker& t) {
                                 t.Release(kB, {2, 2});
                                 // A moves in the very frame the driver lifts. It was pressed
                                 // before that lift, so it takes over neither now nor afterwards,
                                 // and its own lift in the next frame is silent.
                                 t.Move(kA, {4, 4});
                             },
                             {T(0, P::Ended, {2, 2})}},
                            {[](TouchTracker& t) {
                                 t.Release(kA, {4, 4});
                             },
                             {}}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A driver missing from a frame (an advert on screen took it) drives no longer; of the fingers
// left, only one pressed afterwards takes over.
TEST(DrivingFingerAlone, ADriverThatIsNoLongerHandedOnStopsDriving) {
    // Fed with touches made by hand, because here a finger has to vanish from the list without an
    // Ended or Canceled.
    DrivingFinger driver;
    // Two fingers begin in the same list and the first one listed drives.
    ExpectFrame(driver.Filter({T(0, P::Began, {1, 1}), T(1, P::Began, {2, 2})}),
                {T(0, P::Began, {1, 1})}, 0);
    // Id 0 is a real driver here; having none is what the EXPECT_FALSE checks on driver() look
    // for.
    EXPECT_EQ(driver.driver(), 0);
    // Finger 0 is simply missing. The drive ends without a touch for the game, and finger 1,
    // already down, does not move up into its place.
    ExpectFrame(driver.Filter({T(1, P::Moved, {3, 2}, {1, 0})}), {}, 1);
    EXPECT_FALSE(driver.driver());
    // A Began arriving with nobody driving takes over, even when listed after an older finger. It
    // keeps its id of 2, as Filter drops touches but does not renumber them.
    ExpectFrame(driver.Filter({T(1, P::Stationary, {3, 2}), T(2, P::Began, {5, 5})}),
                {T(2, P::Began, {5, 5})}, 2);
    // A Began under the driver's id is a new finger that was given its id: it drives anew.
    ExpectFrame(driver.Filter({T(1, P::Stationary, {3, 2}), T(2, P::Began, {6, 6})}),
                {T(2, P::Began, {6, 6})}, 3);
    // Both end together and only the driver's Ended passes. Finger 1 stayed unheard from its first
    // press to its lift.
    ExpectFrame(driver.Filter({T(1, P::Ended, {3, 2}), T(2, P::Ended, {6, 6})}),
                {T(2, P::Ended, {6, 6})}, 4);
    EXPECT_FALSE(driver.driver());
}

}  // namespace
}  // namespace engine
