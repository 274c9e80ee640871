// A board drawn in the terminal the way the game lays it out: the same rows, holders numbered as
// the level tool numbers them, each ring in its colour from the game's colour table.
#pragma once

#include <string>
#include <vector>

#include "core/level_data.h"
#include "tools/levels/level_sheet.h"

namespace levelkit {

// Holder indices (from 0) of each row, back row first: the game's own split of a board.
std::vector<std::vector<int>> BoardRows(int holders);

// `colour` false draws plain text (each ring as its id in brackets) for files, pipes and
// NO_COLOR; true paints each ring with ANSI 24-bit colour, its id on it for those who need it.
std::string Preview(const HolderList& slots, const std::vector<Rgb>& colours, bool colour);

// Whether standard output should get colour: a terminal, and NO_COLOR unset or empty.
bool StdoutWantsColour();

}  // namespace levelkit
