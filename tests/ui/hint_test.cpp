// The hint and the stuck notice, played through the real game: the hint's move starts a shortest
// solution on and off the solution's path, lost positions show the notice (and a search the
// budget cannot finish shows nothing), the second hint of a level costs a rewarded video that
// pays only when watched to its end, and the frames carry the search in steps of their budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/qa/autoplay.h"
#include "app/qa/finger.h"
#include "core/game_events.h"
#include "core/game_manager.h"
#include "engine/object/game_object.h"
#include "engine/ui/rect_transform.h"
#include "puzzle/solver.h"
#include "support/game_fixture.h"
#include "ui/guide_hand.h"
#include "ui/hint_manager.h"
#include "ui/ui_manager.h"

namespace {

using levelkit::Board;
using levelkit::Move;
using levelkit::Solution;
using Status = levelkit::Solution::Status;

// Counts the settled changes of the board.
struct BoardChanges {
    BoardChanges() { GameEvents::BoardChanged.Subscribe(this, &BoardChanges::Seen); }
    ~BoardChanges() { GameEvents::BoardChanged.Unsubscribe(this, &BoardChanges::Seen); }
    void Seen() { ++count; }
    int count = 0;
};

std::size_t ShortestLength(const Board& board) {
    const Solution solution = levelkit::Solve(board);
    EXPECT_EQ(solution.status, Status::Solved);
    return solution.moves.size();
}

class Hint : public GameFixture {
  protected:
    // The shipped sheet from `level` on.
    void StartOnShippedLevel(int level, int positionsPerFrame = 1'000'000) {
        auto store = engine::PreferenceStore::OpenInMemory();
        store->SetInt("Level", level);
        Boot(ShippedDataRoot(), std::move(store));
        Configure(positionsPerFrame);
    }
    // A sheet whose first levels are `boards` (then fillers up to twelve levels).
    void StartOnBoards(const std::vector<std::string>& boards) {
        std::string csv = "LEVEL,Data\n";
        for (int level = 1; level <= 12; ++level) {
            const std::string data = level <= static_cast<int>(boards.size())
                                         ? boards[static_cast<std::size_t>(level - 1)]
                                         : "[[1,2,1],[2,1,2],[0,0,0]]";
            csv += std::to_string(level) + ",\"" + data + "\"\n";
        }
        data_.WriteSheet("LevelDesign", csv);
        Boot(data_.path());
        Configure(1'000'000);
    }
    // Before the first frame builds the board: the frames carry the search, so every run answers
    // on the same frame.
    void Configure(int positionsPerFrame) {
        hints_ = engine().scene().FindObjectOfType<HintManager>();
        ASSERT_NE(hints_, nullptr);
        hints_->searchOnWorker = false;
        hints_->positionsPerFrame = positionsPerFrame;
        engine().StepFixed();
        ASSERT_EQ(hints_->searchMode(), OffFrameSearch::Mode::FrameSteps);
        GameManager::Instance()->StartGame();
        Settle();
    }
    GuideHand& hand() { return *hints_->hand.get(); }
    bool handShown() { return hand().gameObject().activeSelf(); }

    // A move by the finger, then frames until the rings have landed and the search answered.
    void Play(Move move) {
        ASSERT_TRUE(qa::Finger(engine()).DragHolders(move.from, move.to))
            << move.from << " -> " << move.to;
        qa::WaitForAnimations(engine());
        Settle();
    }
    void Settle() {
        for (int frame = 0; frame < 600 && hints_->searching(); ++frame)
            engine().StepFixed();
        ASSERT_FALSE(hints_->searching()) << "the search did not answer in 600 frames";
        engine().StepFixed();
    }
    void PressHint() {
        hints_->OnBtnHint();
        engine().StepFixed();
    }
    std::vector<engine::StoredEvent> Designs(const std::string& name) {
        std::vector<engine::StoredEvent> found;
        for (const auto& event : engine().events().Events())
            if (event.kind == "design" && event.name == name)
                found.push_back(event);
        return found;
    }

    TempDataRoot data_;
    HintManager* hints_ = nullptr;
};

// At each position along the level's shortest solution, and at a position off it after each of
// a few wasted moves, the hand shows a move after which the rest is one move shorter.
TEST_F(Hint, TheHandShowsTheFirstMoveOfAShortestSolutionOnAndOffThePath) {
    for (int level : {1, 11, 24, 61, 133}) {
        SCOPED_TRACE("level " + std::to_string(level));
        StartOnShippedLevel(level);
        hints_->freeHints = 1000;
        int offPath = 0;
        for (int step = 0; step < 200; ++step) {
            Board board = qa::ReadBoard();
            if (levelkit::IsSolved(board))
                break;
            const std::size_t remaining = ShortestLength(board);
            PressHint();
            ASSERT_TRUE(handShown()) << "step " << step;
            ASSERT_TRUE(hand().move().has_value()) << "step " << step;
            const Move shown{hand().move()->from, hand().move()->to};
            Board after = board;
            ASSERT_TRUE(levelkit::Apply(after, shown)) << "step " << step << ": illegal hint";
            EXPECT_EQ(ShortestLength(after) + 1, remaining) << "step " << step;
            EXPECT_EQ(Designs("Hint").size(), static_cast<std::size_t>(step + 1));

            // Now and then, waste a move that keeps the level solvable.
            std::optional<Move> waste;
            const bool wasteHere = step == 1 || step == 4 || step == 9;
            for (int from = 0; wasteHere && !waste && from < qa::BoardHolderCount(); ++from)
                for (int to = 0; !waste && to < qa::BoardHolderCount(); ++to) {
                    Board tried = board;
                    if (!levelkit::Apply(tried, {from, to}))
                        continue;
                    const Solution next = levelkit::Solve(tried);
                    if (next.status == Status::Solved && next.moves.size() >= remaining)
                        waste = Move{from, to};
                }
            if (waste)
                ++offPath;
            Play(waste.value_or(shown));
            EXPECT_FALSE(handShown()) << "the hand stays after the move, step " << step;
        }
        EXPECT_TRUE(levelkit::IsSolved(qa::ReadBoard()) ||
                    GameManager::Instance()->GetStatus() == GameStatus::LevelPassed);
        if (level > 1) {
            EXPECT_GT(offPath, 0) << "no position off the path was tried";
        }
    }
}

struct DeadEnd {
    const char* what;
    const char* board;
    Move move;
    int stateBudget;
    bool notice;  // the notice shows after the move
};

TEST_F(Hint, TheNoticeShowsOnProvedDeadEndsAndNothingWhenTheBudgetCannotDecide) {
    const std::vector<DeadEnd> cases = {
        {"no legal move left", "[[1,2,3],[3,2,1],[2,3,1],[0,0,0]]", {0, 3}, 300'000, true},
        {"no legal move left, whatever the budget",
         "[[1,2,3],[3,2,1],[2,3,1],[0,0,0]]",
         {0, 3},
         1,
         true},
        {"one move left, and it leads nowhere",
         "[[1,2,3],[2,3,2],[1,3,1],[0,0,0]]",
         {2, 3},
         300'000,
         true},
        {"a lost position the budget cannot prove lost",
         "[[1,2,3],[2,3,2],[1,3,1],[0,0,0]]",
         {2, 3},
         1,
         false},
        {"a move that keeps the level open",
         "[[1,2,3],[2,3,2],[1,3,1],[0,0,0]]",
         {0, 3},
         300'000,
         false},
    };
    for (const DeadEnd& c : cases) {
        SCOPED_TRACE(c.what);
        StartOnBoards({c.board});
        hints_->stateBudget = c.stateBudget;
        EXPECT_FALSE(hints_->stuckShown()) << "on the fresh board";
        Play(c.move);
        ASSERT_TRUE(hints_->answer().has_value());
        EXPECT_EQ(hints_->stuckShown(), c.notice);
        EXPECT_EQ(Designs("Stuck").size(), c.notice ? 1u : 0u);
        if (!c.notice)
            continue;
        const auto stuck = Designs("Stuck");
        EXPECT_EQ(stuck.front().value, 1.0) << "the level rides along";
        // UNDO (the left button) and RESTART each have a halo on them.
        const std::vector<std::pair<std::string, std::string>> drawnOut = {
            {"UI/PlayingUI/UndoButton", "UI/PlayingUI/StuckNotice/UndoHalo"},
            {"UI/PlayingUI/RefreshButton", "UI/PlayingUI/StuckNotice/RestartHalo"}};
        for (const auto& [buttonPath, haloPath] : drawnOut) {
            engine::GameObject* button = engine().scene().Find(buttonPath);
            engine::GameObject* halo = engine().scene().Find(haloPath);
            ASSERT_TRUE(button && halo) << buttonPath;
            EXPECT_TRUE(halo->activeInHierarchy()) << haloPath;
            const engine::UiRect around = halo->GetComponent<engine::RectTransform>()->CanvasRect();
            const engine::UiRect inside =
                button->GetComponent<engine::RectTransform>()->CanvasRect();
            EXPECT_LT(glm::length(around.center() - inside.center()), 1.0f) << haloPath;
            EXPECT_TRUE(around.Contains(inside.min) && around.Contains(inside.max)) << haloPath;
        }
        // A drop refused (holder 1 is full or of another colour): the ring goes home, the
        // position is the same, the notice stays and says nothing more.
        Play({1, 0});
        EXPECT_TRUE(hints_->stuckShown());
        EXPECT_EQ(Designs("Stuck").size(), 1u);
        // The restart takes it away with the board.
        UIManager::Instance()->OnBtnRefresh();
        engine().StepFixed();
        EXPECT_FALSE(hints_->stuckShown());
    }
}

TEST_F(Hint, OnALostPositionTheHintSaysSoAndPointsAtUndo) {
    StartOnBoards({"[[1,2,3],[2,3,2],[1,3,1],[0,0,0]]"});
    Play({2, 3});
    ASSERT_TRUE(hints_->stuckShown());
    PressHint();
    EXPECT_TRUE(handShown());
    EXPECT_FALSE(hand().move().has_value());
    EXPECT_EQ(hand().target(), hints_->undoButton.get());
    EXPECT_NE(hand().target(), nullptr);
    EXPECT_EQ(Designs("Hint").size(), 1u);
}

TEST_F(Hint, ARestartTakesTheHandAwayAndKeepsTheAnswerOfTheSamePosition) {
    StartOnShippedLevel(7);
    PressHint();
    ASSERT_TRUE(handShown());
    UIManager::Instance()->OnBtnRefresh();
    engine().StepFixed();
    EXPECT_FALSE(handShown()) << "the hand stayed for a board that is gone";
    EXPECT_FALSE(hints_->searching()) << "the same position searched again";
    ASSERT_TRUE(hints_->answer().has_value());
    EXPECT_EQ(hints_->answer()->moves.size(), ShortestLength(qa::ReadBoard()));
}

TEST_F(Hint, TheSecondHintOfALevelCostsAVideoWatchedToItsEnd) {
    StartOnShippedLevel(5);
    engine::AdMediationStandIn& ads = engine().adMediation();
    for (int frame = 0; frame < 60 * 10 && !ads.IsRewardedVideoAvailable(); ++frame)
        engine().StepFixed();
    ASSERT_TRUE(ads.IsRewardedVideoAvailable()) << "no rewarded video loaded in 10 s";
    auto videosShown = [&] {
        std::size_t shown = 0;
        for (const auto& event : engine().events().Events())
            shown += event.kind == "design" && event.name == "Ads:RewardedVideo:Success";
        return shown;
    };

    engine::GameObject& videoMark = *hints_->videoMark.get();
    EXPECT_FALSE(videoMark.activeSelf()) << "the first hint is free";
    PressHint();
    EXPECT_TRUE(handShown()) << "the free hint";
    EXPECT_FALSE(ads.screen().has_value());
    EXPECT_EQ(videosShown(), 0u);
    EXPECT_TRUE(videoMark.activeSelf()) << "the next costs a video";
    Play({hand().move()->from, hand().move()->to});

    PressHint();
    ASSERT_TRUE(ads.screen().has_value()) << "the second hint asks for a video";
    EXPECT_EQ(videosShown(), 1u);
    bool reported = false;
    for (const auto& event : engine().events().Events())
        reported = reported || (event.kind == "app" && event.name == "RewardedVideo Success" &&
                                event.parameters.find("\"Hint\"") != std::string::npos);
    EXPECT_TRUE(reported) << "the placement is reported by its name";
    engine().RunSeconds(2.0f);
    ads.Close();  // before its end
    engine().RunSeconds(1.0f);
    EXPECT_FALSE(ads.screen().has_value());
    EXPECT_FALSE(handShown()) << "a video closed early paid a hint";
    EXPECT_EQ(Designs("Hint").size(), 1u);

    for (int frame = 0; frame < 60 * 10 && !ads.IsRewardedVideoAvailable(); ++frame)
        engine().StepFixed();
    PressHint();
    ASSERT_TRUE(ads.screen().has_value());
    for (int frame = 0; frame < 60 * 60 && ads.screen().has_value(); ++frame)
        engine().StepFixed();
    ASSERT_FALSE(ads.screen().has_value()) << "the video did not end in a minute";
    engine().StepFixed();
    EXPECT_TRUE(handShown()) << "the video watched to its end pays the hint";
    EXPECT_EQ(Designs("Hint").size(), 2u);
    EXPECT_EQ(Designs("Hint").back().value, 5.0);
}

// Stepped by the frames the search never takes more than a frame's budget: with one position a
// frame the answer comes after as many frames as the search has positions to expand.
TEST_F(Hint, TheFramesCarryTheSearchInStepsOfTheirBudget) {
    StartOnShippedLevel(24, 1);
    const Board board = qa::ReadBoard();
    const Solution whole = levelkit::Solve(board);
    ASSERT_EQ(whole.status, Status::Solved);

    BoardChanges changes;
    ASSERT_TRUE(qa::Finger(engine()).DragHolders(whole.moves[0].from, whole.moves[0].to));
    for (int frame = 0; frame < 600 && changes.count == 0; ++frame)
        engine().StepFixed();
    ASSERT_EQ(changes.count, 1) << "the ring did not land";
    Board next = board;
    ASSERT_TRUE(levelkit::Apply(next, whole.moves[0]));
    levelkit::SolveJob job(next);
    int steps = 1;
    while (!job.Step(1))
        ++steps;
    ASSERT_GT(steps, 3);
    for (int frame = 1; frame < steps; ++frame) {
        engine().StepFixed();
        ASSERT_FALSE(hints_->answer().has_value()) << "answered after " << frame << " frames";
    }
    engine().StepFixed();
    ASSERT_TRUE(hints_->answer().has_value()) << "no answer after " << steps << " frames";
    EXPECT_EQ(hints_->answer()->moves.size(), job.answer()->moves.size());
}

TEST_F(Hint, OnTheWorkerTheHintComesWhileTheFramesGoOn) {
    auto store = engine::PreferenceStore::OpenInMemory();
    store->SetInt("Level", 61);
    BootAndStart(ShippedDataRoot(), std::move(store));
    hints_ = engine().scene().FindObjectOfType<HintManager>();
    ASSERT_NE(hints_, nullptr);
    GameManager::Instance()->StartGame();
    engine().StepFixed();
    ASSERT_EQ(hints_->searchMode(), OffFrameSearch::Mode::WorkerThread);
    PressHint();
    // Waits for the worker, frame by frame, as a player's frames would go on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!handShown() && std::chrono::steady_clock::now() < deadline)
        engine().StepFixed();
    ASSERT_TRUE(handShown()) << "no hint from the worker within a minute";
    const Board board = qa::ReadBoard();
    Board after = board;
    ASSERT_TRUE(levelkit::Apply(after, {hand().move()->from, hand().move()->to}));
    EXPECT_EQ(ShortestLength(after) + 1, ShortestLength(board));
}

}  // namespace
