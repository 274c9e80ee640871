// Rarity of a skin (the shop's pages) and which count of skins is asked for.
#pragma once

#include <cstdint>

enum class SkinType : std::int32_t { Common = 0, Rare = 1, Legendary = 2, Blank = 100 };
enum class UnlockStatus : std::int32_t { All = 0, Unlocked = 1, NotUnlock = 2 };
