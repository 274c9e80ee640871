// Where a level stands: waiting for the first touch, being played, or passed.
#pragma once

#include <cstdint>

enum class GameStatus : std::int32_t { Idle = 0, Playing = 1, LevelPassed = 2 };
