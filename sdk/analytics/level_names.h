// How a level is named in the analytics: "level_" and the number in at least three digits.
#pragma once

#include <string>

// "level_007", "level_012", "level_1234"; a negative number keeps its sign before the digits
// ("level_-007"), as the "000" number format writes it.
std::string LevelProgressionName(int level);
