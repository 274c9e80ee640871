// The player's stored progress: the level number and the three diamond counters. Every read and
// write goes straight to the preference store, the single source of truth.
#pragma once

class DataManager {
  public:
    DataManager() = delete;

    static int Level();
    static void Level(int value);
    static int DiamondAmount();
    static void DiamondAmount(int value);
    static int GivingDiamond();
    static void GivingDiamond(int value);
    static int BuyDiamond();
    static void BuyDiamond(int value);
};
