// The player's stored progress: the level number and the three diamond counters. Every read and
// write goes straight to the preference store, the single source of truth.
#pragma once

#include <limits>

class DataManager {
  public:
    DataManager() = delete;

    // Bounds of a sane store: as wide as its 32-bit integers, less what a sum needs. A level
    // outside them comes from a damaged file and reads as the nearest bound; the level stays one
    // below INT_MAX so that the next one always fits. The counters take every 32-bit value, and
    // the wallet's sums stop at the limits instead of wrapping.
    static constexpr int kMaxLevel = std::numeric_limits<int>::max() - 1;
    static constexpr int kMinDiamonds = std::numeric_limits<int>::min();
    static constexpr int kMaxDiamonds = std::numeric_limits<int>::max();

    static int Level();
    static void Level(int value);
    static int DiamondAmount();
    static void DiamondAmount(int value);
    static int GivingDiamond();
    static void GivingDiamond(int value);
    static int BuyDiamond();
    static void BuyDiamond(int value);
};
