// The autoplay bot: plays levels through the scripted finger along the level solver's moves, so a
// QA run can walk the level sheet unattended and stop, naming the level, where play goes wrong.
#pragma once

#include <ostream>
#include <string>

#include "engine/runtime/engine.h"
#include "puzzle/solver.h"

namespace qa {

// The live board as the solver sees it: each holder's capacity and ring ids, bottom first.
// A ring held by the finger is not on any holder and so is missing.
levelkit::Board ReadBoard();

struct AutoplayResult {
    int levelsPassed = 0;
    std::string error;  // empty when every level asked for was passed
    bool ok() const { return error.empty(); }
};

// Plays `levels` levels from the one on the board, writing "autoplay: level N solved in M moves"
// to `out` after each pass and moving on to the next level.
AutoplayResult Autoplay(engine::Engine& engine, int levels, std::ostream& out);

// Leaves a passed level for the next one, as the player would from the result screen.
void ContinueToNextLevel(engine::Engine& engine);

}  // namespace qa
