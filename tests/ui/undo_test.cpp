// The UNDO button on the real game, driven by the scripted finger: the board after every move,
// refused drop and undo of a played level; a press while a ring flies; the five undos and the
// video that gives five more; a restart, a skip and a new level start afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/qa/scenario_parser.h"
#include "app/qa/scenario_player.h"
#include "core/board_feedback.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/move_history.h"
#include "core/torus.h"
#include "engine/render/particle_burst.h"
#include "engine/ui/graphic.h"
#include "support/game_fixture.h"
#include "ui/ui_manager.h"
#include "ui/undo_manager.h"

namespace {

constexpr const char* kUndo = "click UI/PlayingUI/UndoButton\n";

class Undo : public GameFixture {
  protected:
    void SetUp() override {
        BootAndStart();
        GameEvents::BoardChanged.Subscribe(this, &Undo::OnBoardChanged);
    }
    void TearDown() override {
        GameEvents::BoardChanged.Unsubscribe(this, &Undo::OnBoardChanged);
        GameFixture::TearDown();
    }
    void OnBoardChanged() { ++settled_; }

    // Plays scenario lines on the running game; "" when every line ran.
    std::string Play(const std::string& lines) {
        auto parsed = qa::ParseScenario(lines, "undo");
        return parsed.scenario ? qa::RunScenario(engine(), *parsed.scenario) : parsed.error;
    }
    Level* Board() { return LevelManager::Instance()->CurrentLevelModel(); }
    MoveHistory* History() { return Board()->gameObject().GetComponent<MoveHistory>(); }
    UndoManager& Undos() { return *UndoManager::Instance(); }
    GameManager& Game() { return *GameManager::Instance(); }
    std::string Label() { return Undos().undoLabel->text(); }

    // The rings by colour, bottom first, a holder to each "|".
    std::string Colours() {
        std::string text;
        for (Holder* holder : Board()->holders()) {
            if (holder != Board()->holders().front())
                text += "|";
            for (Torus* ring : holder->Rings())
                text += std::to_string(ring->TorusId());
        }
        return text;
    }
    std::vector<std::vector<Torus*>> Stacks() {
        std::vector<std::vector<Torus*>> stacks;
        for (Holder* holder : Board()->holders())
            stacks.push_back(holder->Rings());
        return stacks;
    }
    bool AnythingMoves() {
        for (Holder* holder : Board()->holders())
            for (Torus* ring : holder->Rings())
                if (engine().tweens().activeCount(&ring->transform()) > 0)
                    return true;
        return false;
    }
    // Steps until `done`, at most `seconds`; false (with what it waited for) when it never came.
    ::testing::AssertionResult WaitFor(const std::function<bool()>& done, const char* what,
                                       float seconds = 5.0f) {
        for (float waited = 0.0f; waited < seconds; waited += 1.0f / 60.0f) {
            if (done())
                return ::testing::AssertionSuccess();
            engine().StepFixed();
        }
        return ::testing::AssertionFailure() << "no " << what << " within " << seconds << " s";
    }
    ::testing::AssertionResult WaitUntilStill() {
        return WaitFor([&] { return !Undos().IsTakingBack() && !AnythingMoves(); },
                       "board at rest");
    }
    // Every ring in its slot, on the holder whose stack it is on.
    ::testing::AssertionResult InTheirSlots() {
        for (Holder* holder : Board()->holders()) {
            const auto rings = holder->Rings();
            for (std::size_t i = 0; i < rings.size(); ++i) {
                const glm::vec3 at = rings[i]->transform().position();
                const glm::vec3 anchor = holder->AnchorPosition();
                const float slot = holder->GetTorusWorldPositionY(static_cast<int>(i));
                if (glm::distance(glm::vec2(at.x, at.z), glm::vec2(anchor.x, anchor.z)) > 1e-3f ||
                    std::abs(at.y - slot) > 1e-3f)
                    return ::testing::AssertionFailure()
                           << "ring " << i << " of " << holder->gameObject().name() << " at ("
                           << at.x << ", " << at.y << ", " << at.z << "), its slot at (" << anchor.x
                           << ", " << slot << ", " << anchor.z << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }
    int Bursts() {
        int playing = 0;
        for (auto* burst : engine().scene().FindObjectsOfType<engine::ParticleBurst>())
            playing += burst->isPlaying() ? 1 : 0;
        return playing;
    }
    // Gives the level all five of its undos back by playing and taking back one move at a time.
    void UseUndos(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(Play(std::string("drag 0 2\nwait 1\n") + kUndo), "");
            ASSERT_TRUE(WaitUntilStill());
        }
    }

    int settled_ = 0;
};

// Level 1 of the shipped sheet, bottom first: holder 0 [2 1 2], holder 1 [1 2 1], holder 2
// empty, three to a holder.
TEST_F(Undo, TheHistoryFollowsTheBoardThroughMovesRefusalsAndUndos) {
    const struct {
        const char* what;
        std::string lines;
        const char* board;
        std::size_t moves;
        int undosLeft;
    } steps[] = {
        {"a drop onto a full holder goes home", "drag 0 1\n", "212|121|", 0, 5},
        {"a 2 onto the empty holder", "drag 0 2\n", "21|121|2", 1, 5},
        {"a 1 refused by the 2", "tap 1\ntap 2\n", "21|121|2", 1, 5},
        {"a 1 onto the 1", "tap 1\ntap 0\n", "211|12|2", 2, 5},
        {"a ring put back on its own holder is no move", "tap 0\ntap 0\n", "211|12|2", 2, 5},
        {"undo: the 1 goes back", kUndo, "21|121|2", 1, 4},
        {"undo: the 2 goes back", kUndo, "212|121|", 0, 3},
        {"nothing left to take back", kUndo, "212|121|", 0, 3},
        {"play goes on", "drag 0 2\n", "21|121|2", 1, 3},
        {"a drag onto the 1", "drag 1 0\n", "211|12|2", 2, 3},
        {"and its undo", kUndo, "21|121|2", 1, 2},
    };
    ASSERT_EQ(Play("drag 2 2\nwait 0.5\n"), "") << "the first touch starts play";
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const int settledBefore = settled_;
        const bool undo = step.lines == kUndo;
        const std::size_t movesBefore = History()->size();
        const auto before = Stacks();
        ASSERT_EQ(Play(step.lines), "");
        ASSERT_TRUE(WaitUntilStill());
        EXPECT_EQ(Colours(), step.board);
        EXPECT_EQ(History()->size(), step.moves);
        EXPECT_EQ(Undos().UndosLeft(), step.undosLeft);
        EXPECT_EQ(Label(), "UNDO " + std::to_string(step.undosLeft));
        EXPECT_TRUE(InTheirSlots());
        EXPECT_FALSE(Board()->hintTorus()->gameObject().activeSelf()) << "the hint ring is hidden";
        if (undo && movesBefore > 0) {
            EXPECT_EQ(settled_, settledBefore + 1) << "one settled board per undo landed";
        } else if (undo) {
            EXPECT_TRUE(Undos().IsRefusing()) << "an empty history shakes the button";
            EXPECT_EQ(Stacks(), before) << "and changes nothing";
        }
    }
    // The ring objects themselves are back where they stood: two undos take the board to its
    // start.
    ASSERT_EQ(Play(std::string(kUndo) + kUndo), "");
    ASSERT_TRUE(WaitUntilStill());
    EXPECT_EQ(Colours(), "212|121|");
    EXPECT_TRUE(History()->empty());
}

TEST_F(Undo, ThePassingMoveCannotBeTakenBack) {
    // The first level's solution; its last drop passes the level.
    ASSERT_EQ(Play("drag 0 2\nwait 1\ntap 1\ntap 0\nwait 1\ndrag 1 2\nwait 1\ndrag 0 1\nwait 1\n"
                   "drag 0 1\nwait 1\ndrag 0 2\n"),
              "");
    ASSERT_EQ(Game().GetStatus(), GameStatus::LevelPassed);
    ASSERT_EQ(History()->size(), 6u);
    // During the level-passed wait the playing screen still shows its UNDO.
    ASSERT_EQ(Play(kUndo), "");
    EXPECT_TRUE(Undos().IsRefusing());
    EXPECT_EQ(Undos().WaitingUndos(), 0);
    ASSERT_TRUE(WaitFor([&] { return !AnythingMoves(); }, "landing"));
    EXPECT_EQ(Colours(), "|111|222");
    EXPECT_EQ(History()->size(), 6u);
    EXPECT_EQ(Game().GetStatus(), GameStatus::LevelPassed);
}

TEST_F(Undo, APressWhileARingFliesTakesEffectWhenItLands) {
    ASSERT_EQ(Play("drag 0 2\n" + std::string(kUndo)), "");
    Torus* ring = Board()->holders()[2]->GetTopTorus(false);
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(AnythingMoves()) << "the click came before the landing";
    EXPECT_EQ(Undos().WaitingUndos(), 1);
    EXPECT_EQ(Undos().UndosLeft(), 4) << "counted at the press";
    EXPECT_EQ(Colours(), "21|121|2") << "nothing taken back yet";
    // Frame by frame: the undo starts only once the ring stands in its slot on holder 2.
    Holder* target = Board()->holders()[2];
    glm::vec3 last = ring->transform().position();
    ASSERT_TRUE(WaitFor(
        [&] {
            if (Undos().WaitingUndos() > 0) {
                last = ring->transform().position();
                return false;
            }
            return true;
        },
        "undo carried out"));
    EXPECT_NEAR(last.y, target->GetTorusWorldPositionY(0), 1e-3f);
    EXPECT_NEAR(last.x, target->AnchorPosition().x, 1e-3f);
    EXPECT_EQ(ring->CurrentHolder(), Board()->holders()[0]);
    ASSERT_TRUE(WaitUntilStill());
    EXPECT_EQ(Colours(), "212|121|");
    EXPECT_TRUE(InTheirSlots());
}

TEST_F(Undo, TwoPressesDuringAFlightTakeBackTwoMovesOneAfterTheOther) {
    ASSERT_EQ(Play("drag 0 2\nwait 1\ntap 1\ntap 0\n" + std::string(kUndo) + kUndo), "");
    EXPECT_EQ(Undos().WaitingUndos(), 2);
    ASSERT_TRUE(WaitUntilStill());
    EXPECT_EQ(Colours(), "212|121|");
    EXPECT_EQ(Undos().UndosLeft(), 3);
    EXPECT_TRUE(InTheirSlots());
    // A third press finds nothing left: refused, nothing counted, and the label shakes and
    // comes back to rest.
    auto labelX = [&] { return Undos().undoLabel->transform().localPosition().x; };
    const float rest = labelX();
    ASSERT_EQ(Play(kUndo), "");
    EXPECT_TRUE(Undos().IsRefusing());
    EXPECT_EQ(Undos().UndosLeft(), 3);
    float furthest = 0.0f;
    ASSERT_TRUE(WaitFor(
        [&] {
            furthest = std::max(furthest, std::abs(labelX() - rest));
            return !Undos().IsRefusing();
        },
        "the shake's end"));
    EXPECT_GT(furthest, 3.0f);
    EXPECT_FLOAT_EQ(labelX(), rest);
}

TEST_F(Undo, ALiftedRingGoesHomeBeforeTheUndo) {
    // A ring lifted off holder 2 (the one the last move landed on) would hide that move.
    ASSERT_EQ(Play("drag 0 2\nwait 1\ntap 1\ntap 0\nwait 1\ntap 0\nwait 0.5\n"), "");
    ASSERT_EQ(Colours(), "21|12|2") << "the top 1 of holder 0 is lifted";
    ASSERT_EQ(Play(kUndo), "");
    ASSERT_TRUE(WaitUntilStill());
    EXPECT_EQ(Colours(), "21|121|2") << "the lifted 1 home, then the 1 taken back";
    EXPECT_EQ(History()->size(), 1u);
    EXPECT_TRUE(InTheirSlots());
}

TEST_F(Undo, FiveUndosThenAVideoWatchedToItsEndGivesFiveMore) {
    UseUndos(5);
    EXPECT_EQ(Undos().UndosLeft(), 0);
    EXPECT_EQ(Label(), "+5 UNDO");
    EXPECT_EQ(Undos().undoImage->sprite(), "Textures/UI/UndoVideo");
    ASSERT_EQ(Play("wait 3\ndrag 0 2\nwait 1\n"), "") << "a video has loaded";

    // Closed before its end: nothing, and the move stays.
    ASSERT_EQ(Play(std::string(kUndo) + "wait 2\nad close\nwait 1\n"), "");
    EXPECT_EQ(log_.Count("Displaying a rewarded video ad ..."), 1);
    EXPECT_EQ(Undos().UndosLeft(), 0);
    Undos().UndoVideoCallBack(false);  // a video the layer reports as failed
    EXPECT_EQ(Undos().UndosLeft(), 0);
    EXPECT_EQ(Colours(), "21|121|2");
    EXPECT_EQ(History()->size(), 1u);
    // Its showing is reported with its placement, as every rewarded video's is.
    const char* shown =
        "TrackCustomEvent : EventName : RewardedVideo Success : Eventkey : Placement : "
        "EventValue : Undo";
    EXPECT_EQ(log_.Count(shown), 1);

    // Watched to its end: five more, and the next press takes the move back.
    ASSERT_EQ(Play("wait 3\n" + std::string(kUndo) + "wait 16\n"), "");
    EXPECT_EQ(Undos().UndosLeft(), 5);
    EXPECT_EQ(Label(), "UNDO 5");
    EXPECT_EQ(Undos().undoImage->sprite(), "Textures/UI/Undo");
    EXPECT_EQ(Colours(), "21|121|2") << "the video gives undos, it takes nothing back itself";
    EXPECT_EQ(log_.Count(shown), 2);
    ASSERT_EQ(Play(kUndo), "");
    ASSERT_TRUE(WaitUntilStill());
    EXPECT_EQ(Colours(), "212|121|");
    EXPECT_EQ(Undos().UndosLeft(), 4);
}

TEST_F(Undo, AHolderFilledByAMoveTakenBackIsUnfilledAndOneSortedAgainDoesNotBurst) {
    // Holder 0 starts full of 1s, holder 1 waits for its third 2, holder 4 is empty.
    TempDataRoot data;
    data.WriteSheet("LevelDesign", "LEVEL,Data\n1,\"[[1,1,1],[2,2,0],[3,2,0],[3,0,0],[0,0,0]]\"\n");
    engine_.reset();
    BootAndStart(data.path());
    // Whether a holder's burst shows in any frame of the next `seconds`.
    auto burstWithin = [&](float seconds) {
        bool seen = false;
        for (float waited = 0.0f; waited < seconds; waited += 1.0f / 60.0f) {
            for (auto* burst : engine().scene().FindObjectsOfType<engine::ParticleBurst>())
                seen = seen || burst->gameObject().name() == "HolderBurst";
            engine().StepFixed();
        }
        return seen;
    };
    const struct {
        const char* what;
        std::string lines;
        const char* board;
        bool burst;
    } steps[] = {
        {"the third 2 fills holder 1", "drag 2 1\n", "111|222|3|3|", true},
        {"taken back: holder 1 is open again", kUndo, "111|22|32|3|", false},
        {"a 1 off the full holder 0", "drag 0 4\n", "11|22|32|3|1", false},
        {"taken back: holder 0 full again, as it started", kUndo, "111|22|32|3|", false},
        {"filled again: news again", "drag 2 1\n", "111|222|3|3|", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(Play(step.lines), "");
        EXPECT_EQ(burstWithin(1.5f), step.burst);
        EXPECT_EQ(Colours(), step.board);
        EXPECT_TRUE(InTheirSlots());
    }
    EXPECT_EQ(Game().GetStatus(), GameStatus::Playing);
}

TEST_F(Undo, EachUndoIsADesignEventWithTheLevel) {
    UseUndos(2);
    EXPECT_EQ(log_.Count("TrackGACustomEvent : EventName : Undo : eventValue : 1"), 2);
    ASSERT_EQ(Play(kUndo), "");  // nothing to take back: no event
    EXPECT_EQ(log_.Count("TrackGACustomEvent : EventName : Undo : eventValue : 1"), 2);
}

TEST_F(Undo, ARestartASkipOrANewLevelStartsWithNoHistory) {
    const struct {
        const char* what;
        std::function<void()> leave;
        int level;
        int undosLeft;  // after one undo used before leaving
    } cases[] = {
        {"restart", [&] { ASSERT_EQ(Play("click UI/PlayingUI/RefreshButton\nwait 1\n"), ""); }, 1,
         4},
        {"skip",
         [&] {
             UIManager::Instance()->SkipLevelCallBack(true);
             ASSERT_EQ(Play("wait 2\nclick UI/LevelPassedUI/NextLevel/NextLevelButton\nwait 2\n"),
                       "");
         },
         2, 5},
        {"replay of the level passed",
         [&] {
             UIManager::Instance()->SkipLevelCallBack(true);
             ASSERT_EQ(Play("wait 2\nclick UI/LevelPassedUI/ReplayButton\nwait 1\n"), "");
         },
         1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.reset();
        BootAndStart();
        UseUndos(1);
        ASSERT_EQ(Play("drag 0 2\nwait 1\n"), "");
        ASSERT_EQ(History()->size(), 1u);
        c.leave();
        EXPECT_EQ(GameManager::currentLevel, c.level);
        ASSERT_TRUE(History()->empty());
        // The new board's first touch, then a press: nothing to take back.
        ASSERT_EQ(Play("drag 2 2\nwait 0.5\n" + std::string(kUndo)), "");
        EXPECT_TRUE(Undos().IsRefusing());
        EXPECT_EQ(Undos().UndosLeft(), c.undosLeft);
    }
}

}  // namespace
