#include "progress/data_manager.h"

#include "core/constants.h"
#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace {

int Read(const std::string& key, int defaultValue) {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) {
        engine::log::Error("DataManager: no preference store to read \"" + key + "\" from");
        return defaultValue;
    }
    return e->prefs().GetInt(key, defaultValue);
}

void Write(const std::string& key, int value) {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) {
        engine::log::Error("DataManager: no preference store to write \"" + key + "\" to");
        return;
    }
    e->prefs().SetInt(key, value);
}

}  // namespace

int DataManager::Level() {
    return Read(Constants::PrefsLevel, 1);
}
void DataManager::Level(int value) {
    Write(Constants::PrefsLevel, value);
}
int DataManager::DiamondAmount() {
    return Read(Constants::DIAMOND_AMOUNT, Constants::INIT_DIAMOND);
}
void DataManager::DiamondAmount(int value) {
    Write(Constants::DIAMOND_AMOUNT, value);
}
int DataManager::GivingDiamond() {
    return Read(Constants::GIVING_DIAMOND_AMOUNT, Constants::INIT_DIAMOND);
}
void DataManager::GivingDiamond(int value) {
    Write(Constants::GIVING_DIAMOND_AMOUNT, value);
}
int DataManager::BuyDiamond() {
    return Read(Constants::BUY_DIAMOND_AMOUNT, 0);
}
void DataManager::BuyDiamond(int value) {
    Write(Constants::BUY_DIAMOND_AMOUNT, value);
}
