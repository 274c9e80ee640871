// The sound and the pulse of each kind of move: its own clip and pattern, on each phone, none of
// either when switched off, and each heard at its moment of play through real touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "audio/audio_clips.h"
#include "audio/audio_manager.h"
#include "audio_test_support.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/tween/tween_manager.h"
#include "ui/hint_manager.h"
#include "ui/undo_manager.h"

namespace {

using engine::HapticRequest;
using engine::HapticRequestKind;
using engine::RuntimePlatform;

// A request as a short line: "10 ms", "pattern 0 20 50 20", "impact 1".
std::string Felt(const HapticRequest& r) {
    // Handles each kind by name; Cancel leaves the switch for the return at the end.
    switch (r.kind) {
        case HapticRequestKind::Vibrate:
            return std::to_string(r.milliseconds) + " ms";
        case HapticRequestKind::VibratePattern: {
            std::string line = "pattern";
            for (long part : r.pattern)
                line += " " + std::to_string(part);
            return line;
        }
        case HapticRequestKind::Impact:
            return "impact " + std::to_string(r.impact);
        case HapticRequestKind::Cancel:
            break;
    }
    return "cancel";
}

// Keeps the order of the requests, so a whole sequence can be compared at once.
std::vector<std::string> Felt(const std::vector<HapticRequest>& requests) {
    std::vector<std::string> lines;
    for (const auto& r : requests)
        lines.push_back(Felt(r));
    return lines;
}

class Cues : public AudioGame {
  protected:
    void SetUp() override {
        AudioGame::SetUp();
        BootAndStart();
        Forget();
    }
    // Empties all three records, whichever platform is set, so that nothing from an earlier round
    // is counted. The settings and the log stay as they are.
    void Forget() {
        heard().ClearPlays();
        engine().androidVibrator().ClearRequests();
        engine().iosHaptics().ClearRequests();
    }
    // Counts only plays on the manager's own source, so a loop on another source does not get into
    // the lists.
    std::vector<std::string> Heard() {
        std::vector<std::string> clips;
        for (const auto& play : PlaysOn(audio().audioSource()))
            clips.push_back(play.clip);
        return clips;
    }
};

// An empty android text or an empty ios list means that the cue is heard but not felt.
struct CueCase {
    MoveCue cue;
    const char* clip;
    const char* android;  // what the vibrator is asked (the desktop's and the browser's too)
    std::vector<std::string> ios;
};

// The refusal is one request with a pattern on the vibrator but two separate impacts on iOS, so
// the same double pulse gives different request counts on the two.
const CueCase kCueCases[] = {
    {MoveCue::PickUp, "Audio/PickUp", "10 ms", {"impact 0"}},
    {MoveCue::Land, "Audio/Land", "20 ms", {"impact 1"}},
    {MoveCue::Refused, "Audio/Refused", "pattern 0 20 50 20", {"impact 1", "impact 1"}},
    {MoveCue::HolderComplete, "Audio/HolderComplete", "45 ms", {"impact 2"}},
    {MoveCue::Undo, "Audio/Undo", "", {}},
    {MoveCue::Hint, "Audio/Hint", "", {}},
};

TEST_F(Cues, EachCuePlaysItsOwnClipAndPulse) {
    std::vector<std::string> clips;
    for (const CueCase& c : kCueCases) {
        SCOPED_TRACE(c.clip);
        for (RuntimePlatform platform :
             {RuntimePlatform::Android, RuntimePlatform::Desktop, RuntimePlatform::IPhonePlayer}) {
            // Also clears the other device, which is then checked to have stayed idle.
            Forget();
            engine().application().platform = platform;
            audio().Cue(c.cue);
            engine().RunSeconds(0.2f);  // past the second tap of a double pulse
            ASSERT_EQ(Heard(), (std::vector<std::string>{c.clip}));
            EXPECT_FLOAT_EQ(PlaysOn(audio().audioSource())[0].volume, 1.0f);
            if (platform == RuntimePlatform::IPhonePlayer) {
                EXPECT_EQ(Felt(engine().iosHaptics().requests()), c.ios);
                EXPECT_TRUE(engine().androidVibrator().requests().empty());
            } else {
                const auto felt = Felt(engine().androidVibrator().requests());
                // An empty text must become an empty list, since a list holding one empty string
                // would not equal a record without requests.
                EXPECT_EQ(felt, std::string(c.android).empty()
                                    ? std::vector<std::string>{}
                                    : std::vector<std::string>{c.android});
                EXPECT_TRUE(engine().iosHaptics().requests().empty());
            }
        }
        // Added once per cue, outside the platform loop, or the check for duplicates below would
        // always find some.
        clips.push_back(c.clip);
    }
    // The entries AudioClips hands out are those the cues play.
    for (const CueCase& c : kCueCases)
        EXPECT_EQ("Audio/" + AudioClips::Of(c.cue)->name, c.clip);
    // Each its own file, none the click or the chime.
    std::sort(clips.begin(), clips.end());
    // std::unique drops only neighbouring equals, which is why the list is sorted first. Getting
    // the end back means that no two cues share a clip.
    EXPECT_EQ(std::unique(clips.begin(), clips.end()), clips.end());
}

TEST_F(Cues, SwitchedOffTheyAreNeitherHeardNorFelt) {
    struct Case {
        const char* what;
        bool soundOff, vibrationOff;
    } cases[] = {{"sound off", true, false}, {"vibration off", false, true}, {"both", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.soundOff)
            audio().SetVolume();
        if (c.vibrationOff)
            audio().SetTaptic();
        for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::IPhonePlayer}) {
            Forget();
            engine().application().platform = platform;
            for (const CueCase& cue : kCueCases)
                audio().Cue(cue.cue);
            engine().RunSeconds(0.2f);
            const auto plays = PlaysOn(audio().audioSource());
            // Muting does not skip a play: all six cues are still recorded, and only their volume
            // falls to 0.
            ASSERT_EQ(plays.size(), std::size(kCueCases));
            for (const auto& play : plays)
                EXPECT_FLOAT_EQ(play.volume, c.soundOff ? 0.0f : 1.0f) << play.clip;
            // Adds up both devices, so a request sent to the wrong one would count as well.
            const std::size_t felt = engine().androidVibrator().requests().size() +
                                     engine().iosHaptics().requests().size();
            // Checks both directions: nothing is felt with vibration off, and something is felt
            // when only the sound is off.
            EXPECT_EQ(felt == 0, c.vibrationOff) << felt << " requests";
        }
        // Both setters are toggles, so a second call restores the setting for the next case.
        if (c.soundOff)
            audio().SetVolume();
        if (c.vibrationOff)
            audio().SetTaptic();
    }
}

TEST_F(Cues, ADoublePulseSwitchedOffBetweenItsTapsEndsAfterTheFirst) {
    engine().application().platform = RuntimePlatform::IPhonePlayer;
    audio().Cue(MoveCue::Refused);
    audio().SetTaptic();  // off before the second tap is due
    // Long enough for the second tap to have come due. It is missing because the setting is looked
    // at again at that moment, not only when the cue starts.
    engine().RunSeconds(0.3f);
    EXPECT_EQ(Felt(engine().iosHaptics().requests()), (std::vector<std::string>{"impact 1"}));

    audio().SetTaptic();
    Forget();
    audio().Cue(MoveCue::Refused);
    // Stops halfway through the gap, when only the first tap may have been made. The next run ends
    // at one and a half gaps, by which time the second is there.
    engine().RunSeconds(AudioManager::kDoubleGapSeconds * 0.5f);
    EXPECT_EQ(engine().iosHaptics().requests().size(), 1u) << "the second tap waits its gap";
    engine().RunSeconds(AudioManager::kDoubleGapSeconds);
    ASSERT_EQ(engine().iosHaptics().requests().size(), 2u);
    const auto& taps = engine().iosHaptics().requests();
    // The second tap can only fall on a frame, so it may be off by up to one fixed step; the small
    // extra allows for rounding.
    EXPECT_NEAR(taps[1].time - taps[0].time, AudioManager::kDoubleGapSeconds,
                engine().fixedDeltaTime() + 1e-4);
}

// A clip table of the first two entries only, as an older one was.
class TwoEntryTable : public AudioGame {
  protected:
    // The sounds and the table are written before the boot that loads them. The records are
    // cleared afterwards so that only the cues of the test count.
    void SetUp() override {
        AudioGame::SetUp();
        data_.WriteSound("Audio/Click", 0.05);
        data_.WriteSound("Audio/Done", 0.5);
        data_.WriteClipTable(R"({"audioClips": [{"name": "ButtonClick", "clip": "Audio/Click"},
                                               {"name": "LevelComplete", "clip": "Audio/Done"}]})");
        BootAndStart(data_.path());
        heard().ClearPlays();
        engine().androidVibrator().ClearRequests();
    }
    AudioDataRoot data_;
};

// An index outside the table falls back to the first entry, which is the click here. A cue must
// not do that, and the pulse must not depend on finding a clip.
TEST_F(TwoEntryTable, CuesMissingFromTheTableAreSilentRatherThanClicksButStillFelt) {
    audio().Cue(MoveCue::Land);
    audio().Cue(MoveCue::Hint);
    EXPECT_TRUE(PlaysOn(audio().audioSource()).empty());
    // Only the landing has a pulse, as the hint is never felt, so two cues make one request.
    EXPECT_EQ(engine().androidVibrator().requests().size(), 1u) << "the landing's pulse";
}

// Three holders of three: the 1 on top of holder 1 completes holder 0 and is refused by holder 2.
//   0 [1,1]    1 [2,2,1]    2 [2]
constexpr const char* kBoard = "[[1,1,0],[2,2,1],[2,0,0]]";

// Plays a one-level game through touches and frames, so the cues come from the moves themselves
// and not from direct calls to Cue.
class CuesInPlay : public AudioGame {
  protected:
    void SetUp() override {
        AudioGame::SetUp();
        // The board is quoted because it contains commas. The stream is a temporary that closes at
        // the end of this statement, so the file is complete before the game boots on it.
        std::ofstream(data_.path() / "Sheets" / "LevelDesign.csv", std::ios::binary)
            << "LEVEL,Data\n1,\"" << kBoard << "\"\n";
        BootAndStart(data_.path());
        heard().ClearPlays();
        engine().androidVibrator().ClearRequests();
    }
    // Looks the holder up on each call, from the level now being played; at() throws if there is
    // no such holder.
    Holder& holder(int i) {
        return *LevelManager::Instance()->CurrentLevelModel()->holders().at(
            static_cast<std::size_t>(i));
    }
    glm::vec2 At(int i) { return qa::HolderScreenPoint(engine(), holder(i)).value(); }
    // Input is followed by a frame so that the game handles the press before the test looks at the
    // result.
    void Press(glm::vec2 p) {
        engine().input().Press(p);
        engine().StepFixed();
    }
    // Expects a finger already down from Press. It moves in twelve equal parts, one frame each, so
    // the game sees a drag and not a jump, and then lifts the finger in a frame of its own.
    void DragTo(glm::vec2 from, glm::vec2 to) {
        for (int i = 1; i <= 12; ++i) {
            engine().input().MoveTo(from + (to - from) * (static_cast<float>(i) / 12.0f));
            engine().StepFixed();
        }
        engine().input().Release();
        engine().StepFixed();
    }
    std::vector<std::string> Heard() {
        std::vector<std::string> clips;
        for (const auto& play : PlaysOn(audio().audioSource()))
            clips.push_back(play.clip);
        return clips;
    }
    // Reads the vibrator only, which is the device asked as long as the platform is not set to the
    // iPhone.
    std::vector<std::string> FeltSoFar() { return Felt(engine().androidVibrator().requests()); }

    TempDataRoot data_;
};

TEST_F(CuesInPlay, PickUpRefusalLandingAndACompletedHolderEachSoundAndPulseInTurn) {
    Press(At(1));
    // The pick-up is heard on the press itself, before any dragging.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/PickUp"}));
    EXPECT_EQ(FeltSoFar(), (std::vector<std::string>{"10 ms"}));

    DragTo(At(1), At(2));  // a 1 onto a 2: refused, and it flies home
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/PickUp", "Audio/Refused"}));
    EXPECT_EQ(FeltSoFar(), (std::vector<std::string>{"10 ms", "pattern 0 20 50 20"}));
    qa::WaitForAnimations(engine(), 3.0f);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/PickUp", "Audio/Refused", "Audio/Land"}))
        << "landing back on its own holder";
    // The ring makes the same landing pulse at home as on a new holder, so a refused move is felt
    // three times in all.
    EXPECT_EQ(FeltSoFar().back(), "20 ms");

    // The refused move put the ring back on holder 1, so the second move starts from the same
    // board with empty records.
    heard().ClearPlays();
    engine().androidVibrator().ClearRequests();
    Press(At(1));
    DragTo(At(1), At(0));
    qa::WaitForAnimations(engine(), 3.0f);
    engine().StepFixed();  // the completed holder is seen the frame after its ring settles
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"Audio/PickUp", "Audio/Land", "Audio/HolderComplete"}));
    EXPECT_EQ(FeltSoFar(), (std::vector<std::string>{"10 ms", "20 ms", "45 ms"}));
    // Holder 0 began with two rings, so three show that the move was really made and that the
    // completion was not heard by mistake.
    EXPECT_EQ(holder(0).TorusCount(), 3);
}

TEST_F(CuesInPlay, TheLandingIsHeardAsTheDropFirstMeetsTheStackAndNotForARingTakenBeforeThen) {
    // Fetched before the press, to check later that the touch took up this very ring.
    Torus* ring = holder(1).GetTopTorus(false);
    ASSERT_NE(ring, nullptr);
    Press(At(1));
    ASSERT_EQ(InputManager::Instance()->HeldTorus(), ring);
    const glm::vec3 anchor = holder(0).AnchorPosition();
    // Compares x and z but not the height, so it holds from the start of the drop until the ring
    // is moved away. The anchor is that of holder 0, which serves both for the first drop and for
    // the flight home.
    auto overHolder = [&] {
        const glm::vec3 at = ring->transform().position();
        return std::abs(at.x - anchor.x) < 1e-4f && std::abs(at.z - anchor.z) < 1e-4f;
    };
    // Frame by frame until the ring is over holder 0 and starts to drop.
    auto untilOverHolder = [&] {
        // At most 120 frames, so a ring that never arrives fails the test instead of hanging it.
        for (int frame = 0; frame < 120 && !overHolder(); ++frame)
            engine().StepFixed();
        ASSERT_TRUE(overHolder());
    };

    DragTo(At(1), At(0));
    untilOverHolder();
    // Taken in the first frame the ring is over the holder, as the start from which the moment of
    // contact is measured.
    const double dropStart = engine().time().time;
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/PickUp"})) << "not as the drop starts";
    // Steps one frame at a time to catch the frame of the second sound, and gives up once a whole
    // drop time has passed.
    while (Heard().size() < 2 && engine().time().time < dropStart + Torus::DROP_TIME)
        engine().StepFixed();
    ASSERT_EQ(Heard(), (std::vector<std::string>{"Audio/PickUp", "Audio/Land"}));
    // The sound is due at the fraction of the drop where the bounce curve first reaches the stack.
    // Two frames are allowed, because both the start and the sound are seen only on whole frames.
    EXPECT_NEAR(engine().time().time - dropStart, Torus::DROP_TIME * engine::kOutBounceFirstContact,
                2.0 * engine().fixedDeltaTime());
    // The ring still has a running tween, so the sound cannot have waited for the drop to end.
    EXPECT_GT(engine().tweens().activeCount(&ring->transform()), 0) << "still bouncing";
    qa::WaitForAnimations(engine(), 3.0f);

    // Off again onto holder 1, which refuses it: it flies home to holder 0, and is taken up
    // again before it touches down there.
    heard().ClearPlays();
    Press(At(0));
    ASSERT_EQ(InputManager::Instance()->HeldTorus(), ring);
    DragTo(At(0), At(1));
    untilOverHolder();
    // The ring is over holder 0 but still dropping, so this press catches it before contact.
    Press(At(0));
    ASSERT_EQ(InputManager::Instance()->HeldTorus(), ring);
    // Lets go without moving, then runs on for a while so that a landing sound left over from the
    // interrupted drop would still show up.
    engine().input().Release();
    qa::WaitForAnimations(engine(), 1.0f);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/PickUp", "Audio/Refused", "Audio/PickUp"}))
        << "a ring that never landed makes no landing sound";
}

}  // namespace

// Pressed with nothing to take back, UNDO is refused as a drop is; an undo sounds its own cue and
// its ring lands as any other; a hint is heard and not felt.
TEST_F(CuesInPlay, UndoAndHintSoundTheirOwnCuesAndAnEmptyUndoSoundsARefusal) {
    auto* undo = engine().scene().FindObjectOfType<UndoManager>();
    auto* hints = engine().scene().FindObjectOfType<HintManager>();
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(hints, nullptr);
    // Keeps the search off a worker thread, so that the wait further down can be counted in
    // frames.
    hints->searchOnWorker = false;
    engine().StepFixed();
    heard().ClearPlays();
    engine().androidVibrator().ClearRequests();

    // No move has been made yet, so there is nothing to undo, and the press gives the sound and
    // pulse of a refused drop.
    undo->OnBtnUndo();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/Refused"}));
    EXPECT_EQ(FeltSoFar(), (std::vector<std::string>{"pattern 0 20 50 20"}));

    Press(At(1));
    DragTo(At(1), At(0));  // the one move there is: holder 0 is completed
    qa::WaitForAnimations(engine(), 3.0f);
    // Makes sure that there is a move to take back; otherwise the undo below would be one more
    // refusal.
    ASSERT_EQ(holder(0).TorusCount(), 3);
    // Removes the pick-up, landing and completion sounds of the move, so the list starts with the
    // undo.
    heard().ClearPlays();
    undo->OnBtnUndo();
    engine().StepFixed();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/Undo"}));
    qa::WaitForAnimations(engine(), 3.0f);
    // The undo is heard at once and the landing only after the ring has flown back, in that order.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/Undo", "Audio/Land"}));
    EXPECT_EQ(holder(0).TorusCount(), 2);

    // The hint is asked for only after the search has finished, and the limit keeps a search that
    // never ends from hanging the test.
    for (int frame = 0; frame < 600 && hints->searching(); ++frame)
        engine().StepFixed();
    ASSERT_FALSE(hints->searching()) << "the hint's search did not answer in 600 frames";
    // Clears the undo's sounds and the pulse of its landing, which would otherwise count against
    // the hint.
    heard().ClearPlays();
    engine().androidVibrator().ClearRequests();
    hints->OnBtnHint();
    engine().StepFixed();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Audio/Hint"}));
    EXPECT_TRUE(FeltSoFar().empty()) << "a hint is heard only";
}
