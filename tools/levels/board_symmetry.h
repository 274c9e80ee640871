// Which boards are the same puzzle: a board with its holders in another order, or with its
// colours renamed (a mirror image swaps both), plays exactly like the original.
#pragma once

#include <string>

#include "core/level_data.h"

namespace levelkit {

// Equal for two boards exactly when one is the other with its holders reordered and its colours
// renamed. Empty slots count by position, so [1,0,0] and [0,1,0] differ.
std::string SymmetryKey(const HolderList& slots);

}  // namespace levelkit
