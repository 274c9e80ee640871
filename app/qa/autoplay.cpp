#include "app/qa/autoplay.h"

#include <algorithm>

#include "app/qa/finger.h"
#include "core/game_manager.h"
#include "core/holder.h"
#include "core/input_manager.h"
#include "core/level.h"
#include "core/level_manager.h"
#include "core/torus.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "ui/panel_manager.h"
#include "ui/ui_manager.h"

namespace qa {
namespace {

// Frames after the tweens stop, for what settles a frame later (deferred destruction, a tween
// started by another's completion).
constexpr int kSettleFrames = 3;
// Longer than the half second after which the game takes any finger movement as a drag.
constexpr float kDragSeconds = 0.6f;
// Fresh solutions a level gets when moves do not land as the solver expected.
constexpr int kMaxResolves = 3;
// The level-passed sequence waits 0.8 s; anything far beyond that is stuck.
constexpr float kMaxPassSequenceSeconds = 5.0f;

void Settle(engine::Engine& engine) {
    WaitForAnimations(engine);
    engine.RunFrames(kSettleFrames);
}

// A ring the game did not take as dropped stays in the air; a tap on its holder puts it back.
void PutBackHeldRing(engine::Engine& engine) {
    InputManager* input = InputManager::Instance();
    Torus* held = input ? input->HeldTorus() : nullptr;
    Holder* home = held ? held->CurrentHolder() : nullptr;
    auto point = home ? HolderScreenPoint(engine, *home) : std::nullopt;
    if (!point)
        return;
    Finger(engine).Tap(*point);
    Settle(engine);
}

// A move onto its own holder lifts the ring and puts it back: the way to pass a board that starts
// sorted, since the game only checks for a pass after a drop.
bool PlayMove(Finger& finger, levelkit::Move move) {
    if (move.from == move.to)
        return finger.TapHolder(move.from) && finger.TapHolder(move.to);
    return finger.DragHolders(move.from, move.to, kDragSeconds);
}

struct LevelRun {
    int moves = 0;
    std::string error;
};

LevelRun PlayLevel(engine::Engine& engine, GameManager& game) {
    LevelRun run;
    LevelManager* levels = LevelManager::Instance();
    if (!levels || !levels->CurrentLevelModel()) {
        run.error = "there is no board";
        return run;
    }
    if (game.GetStatus() == GameStatus::LevelPassed) {
        run.error = "the level counts as passed before any move; the next board was not built";
        return run;
    }
    if (PanelManager* panels = PanelManager::Instance(); panels && panels->IsOpenAnyPanel()) {
        run.error = "a panel is open, so the board takes no touches";
        return run;
    }
    Finger finger(engine);
    for (int solution = 0; solution <= kMaxResolves; ++solution) {
        levelkit::Board board = ReadBoard();
        levelkit::Solution solved = levelkit::Solve(board);
        if (solved.status != levelkit::Solution::Status::Solved) {
            run.error =
                solved.status == levelkit::Solution::Status::Unsolvable
                    ? std::string("the board cannot be solved")
                    : std::string("the solver stopped: ") + levelkit::ToString(solved.status);
            run.error += " after " + std::to_string(run.moves) + " moves";
            return run;
        }
        std::vector<levelkit::Move> moves = solved.moves;
        if (moves.empty()) {
            auto ring = std::find_if(board.rings.begin(), board.rings.end(),
                                     [](const auto& rings) { return !rings.empty(); });
            if (ring == board.rings.end()) {
                run.error = "the board has no ring to move, so it cannot be passed";
                return run;
            }
            int holder = static_cast<int>(ring - board.rings.begin());
            moves.push_back({holder, holder});
        }
        for (const levelkit::Move& move : moves) {
            levelkit::Board expected = board;
            if (move.from != move.to)
                levelkit::Apply(expected, move);
            if (!PlayMove(finger, move)) {
                run.error = "holder " + std::to_string(move.from) + " or " +
                            std::to_string(move.to) + " has no point on the screen";
                return run;
            }
            ++run.moves;
            Settle(engine);
            if (game.GetStatus() == GameStatus::LevelPassed)
                return run;
            PutBackHeldRing(engine);
            board = ReadBoard();
            if (board != expected)
                break;  // solve again from where the rings really are
        }
    }
    run.error = "not passed after " + std::to_string(run.moves) + " moves and " +
                std::to_string(kMaxResolves) + " fresh solutions; moves do not land as expected";
    return run;
}

bool WaitForPassSequence(engine::Engine& engine, GameManager& game) {
    double until = engine.time().time + kMaxPassSequenceSeconds;
    while (engine.coroutines().runningCount(game) > 0 && engine.time().time < until)
        engine.StepFixed();
    return engine.coroutines().runningCount(game) == 0;
}

}  // namespace

levelkit::Board ReadBoard() {
    LevelManager* levels = LevelManager::Instance();
    Level* model = levels ? levels->CurrentLevelModel() : nullptr;
    return model ? model->Position() : levelkit::Board{};
}

void ContinueToNextLevel(engine::Engine& engine) {
    GameManager* game = GameManager::Instance();
    UIManager* ui = UIManager::Instance();
    engine::Button* next = ui ? ui->nextLevelBtn.get() : nullptr;
    if (game && next) {
        // Press the result screen's button as a player would, once it can be pressed, and wait
        // for the reward sequence to build the next board.
        double until = engine.time().time + kMaxPassSequenceSeconds;
        auto usable = [&] {
            return next->interactable() && next->gameObject().activeInHierarchy();
        };
        while (!usable() && engine.time().time < until)
            engine.StepFixed();
        if (usable() && engine.ui().ClickObject(next->gameObject())) {
            while (game->GetStatus() == GameStatus::LevelPassed && engine.time().time < until)
                engine.StepFixed();
            engine.RunFrames(kSettleFrames);
            return;
        }
    }
    // Without a result screen (a scene with no overlay) go on the way its button does.
    if (game)
        game->NextLevel();
    engine.RunFrames(kSettleFrames);
}

AutoplayResult Autoplay(engine::Engine& engine, int levels, std::ostream& out) {
    AutoplayResult result;
    engine.RunFrames(kSettleFrames);  // Start builds the first board
    for (int i = 0; i < levels; ++i) {
        const int level = GameManager::currentLevel;
        const std::string where = "level " + std::to_string(level) + ": ";
        GameManager* game = GameManager::Instance();
        if (!game) {
            result.error = where + "there is no GameManager in the scene";
            return result;
        }
        LevelRun run = PlayLevel(engine, *game);
        if (!run.error.empty()) {
            result.error = where + run.error;
            return result;
        }
        if (!WaitForPassSequence(engine, *game)) {
            result.error = where + "the level-passed sequence did not end";
            return result;
        }
        out << "autoplay: level " << level << " solved in " << run.moves << " moves" << std::endl;
        ++result.levelsPassed;
        ContinueToNextLevel(engine);
    }
    return result;
}

}  // namespace qa
