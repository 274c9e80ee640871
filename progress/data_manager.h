// The player's stored progress: the level number and the three diamond counters. Every read and
// write goes straight to the preference store, the single source of truth.
#pragma once

class DataManager {
  public:
    DataManager() = delete;

    // Bounds of a sane store. Values outside them come from a damaged file and read as the
    // nearest bound; the level stays far enough below INT_MAX that the next one always fits.
    static constexpr int kMaxLevel = 1'000'000;
    static constexpr int kMaxDiamonds = 1'000'000'000;

    static int Level();
    static void Level(int value);
    static int DiamondAmount();
    static void DiamondAmount(int value);
    static int GivingDiamond();
    static void GivingDiamond(int value);
    static int BuyDiamond();
    static void BuyDiamond(int value);
};
