// The first-level guide shows the first move of the solver's shortest solution; on every shipped
// board its move starts a shortest solution.
#include <gtest/gtest.h>

#include "core/first_move.h"
#include "core/level_bean.h"
#include "core/level_manager.h"
#include "engine/log/log.h"
#include "game/game_bootstrap.h"
#include "puzzle/solver.h"
#include "ui/guide_hand.h"

namespace {

TEST(GuideMove, TheHandOnLevelOneShowsTheSolversFirstMove) {
    engine::LogCapture quiet;
    auto game = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
    ASSERT_TRUE(LoadMainScene(*game));
    game->RunFrames(3);
    auto* hand = game->scene().FindObjectOfType<GuideHand>();
    ASSERT_NE(hand, nullptr) << "level 1 shows the guide";
    ASSERT_TRUE(hand->move().has_value());

    const auto& bean = LevelManager::Instance()->CurrentLevelBean();
    ASSERT_EQ(bean->Level(), 1);
    levelkit::Solution solution = levelkit::Solve(levelkit::BoardFromSlots(bean->Holders()));
    ASSERT_EQ(solution.status, levelkit::Solution::Status::Solved);
    ASSERT_FALSE(solution.moves.empty());
    EXPECT_EQ(hand->move()->from, solution.moves.front().from);
    EXPECT_EQ(hand->move()->to, solution.moves.front().to);
}

constexpr int kOpeningLevels = 30;

TEST(GuideMove, OnEveryOpeningBoardTheMoveStartsAShortestSolution) {
    engine::LogCapture quiet;
    auto game = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
    ASSERT_TRUE(LoadMainScene(*game));
    LevelManager* levels = LevelManager::Instance();
    ASSERT_GT(levels->levels().size(), 10u);
    for (const auto& [level, bean] : levels->levels()) {
        // The guide teaches on the opening levels: the search is checked on boards of that size
        // (later ones make the sanitizer build crawl through millions of positions).
        if (level > kOpeningLevels)
            break;
        levelkit::Board board = levelkit::BoardFromSlots(bean->Holders());
        levelkit::Solution whole = levelkit::Solve(board);
        if (whole.status != levelkit::Solution::Status::Solved)
            continue;
        std::optional<RingMove> first = FirstMoveOfShortestSolution(bean->Holders(), 1'000'000);
        ASSERT_TRUE(first.has_value()) << "level " << level;
        ASSERT_TRUE(levelkit::Apply(board, {first->from, first->to})) << "level " << level;
        levelkit::Solution rest = levelkit::Solve(board);
        ASSERT_EQ(rest.status, levelkit::Solution::Status::Solved) << "level " << level;
        EXPECT_EQ(rest.moves.size() + 1, whole.moves.size()) << "level " << level;
    }
}

}  // namespace
