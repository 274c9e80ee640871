/*
 * Reads and writes the player's level and diamond counters in the engine's preference store,
 * keeping no copy here. Each getter goes through Read and each setter through Write, which pair a
 * key with its bounds and, for reads, a default. Both look up the current engine on each call, so
 * without one a read logs an error and gives the default, and a write logs an error and is
 * dropped.
 */
#include "progress/data_manager.h"

#include "core/constants.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace {

struct Bounds {
    int lowest;
    int highest;
};

constexpr Bounds kLevelBounds{1, DataManager::kMaxLevel};
// A balance may go below 0 (an unchecked spend, a negative debug grant).
constexpr Bounds kDiamondBounds{DataManager::kMinDiamonds, DataManager::kMaxDiamonds};

int Read(const std::string& key, int defaultValue, Bounds bounds) {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) {
        engine::log::Error("DataManager: no preference store to read \"" + key + "\" from");
        return defaultValue;
    }
    return e->prefs().GetIntInRange(key, defaultValue, bounds.lowest, bounds.highest);
}

// A value out of bounds would read back as damage; the nearest bound is stored instead.
void Write(const std::string& key, int value, Bounds bounds) {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) {
        engine::log::Error("DataManager: no preference store to write \"" + key + "\" to");
        return;
    }
    // Only the level can be caught here: a level of 2147483647 is stored as 2147483646, while the
    // diamond bounds span every int.
    if (value < bounds.lowest || value > bounds.highest) {
        int nearest = value < bounds.lowest ? bounds.lowest : bounds.highest;
        engine::log::Warning("DataManager: \"" + key + "\" cannot be " + std::to_string(value) +
                             " (" + std::to_string(bounds.lowest) + ".." +
                             std::to_string(bounds.highest) + "); storing " +
                             std::to_string(nearest));
        value = nearest;
    }
    e->prefs().SetInt(key, value);
}

}  // namespace

int DataManager::Level() {
    return Read(Constants::PrefsLevel, 1, kLevelBounds);
}
void DataManager::Level(int value) {
    Write(Constants::PrefsLevel, value, kLevelBounds);
}
int DataManager::DiamondAmount() {
    return Read(Constants::DIAMOND_AMOUNT, Constants::INIT_DIAMOND, kDiamondBounds);
}
void DataManager::DiamondAmount(int value) {
    Write(Constants::DIAMOND_AMOUNT, value, kDiamondBounds);
}
int DataManager::GivingDiamond() {
    return Read(Constants::GIVING_DIAMOND_AMOUNT, Constants::INIT_DIAMOND, kDiamondBounds);
}
void DataManager::GivingDiamond(int value) {
    Write(Constants::GIVING_DIAMOND_AMOUNT, value, kDiamondBounds);
}
// The default is 0, unlike the other two counters: the starting diamonds count as given, not
// bought.
int DataManager::BuyDiamond() {
    return Read(Constants::BUY_DIAMOND_AMOUNT, 0, kDiamondBounds);
}
void DataManager::BuyDiamond(int value) {
    Write(Constants::BUY_DIAMOND_AMOUNT, value, kDiamondBounds);
}
