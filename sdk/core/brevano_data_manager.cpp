/*
 * Reads and writes the game count directly in the running engine's preference store, with no copy
 * kept here. Raising the count is left to the caller, as a read followed by a write.
 */
#include "sdk/core/brevano_data_manager.h"

#include <string>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "sdk/core/brevano_constants.h"

int BrevanoDataManager::GameCounut() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) {
        engine::log::Error(std::string("BrevanoDataManager: no preference store to read \"") +
                           BrevanoConstants::PALY_GAME_COUNT + "\" from");
        // The same answer as for a count never stored; only the error line tells them apart.
        return 0;
    }
    return e->prefs().GetInt(BrevanoConstants::PALY_GAME_COUNT, 0);
}

void BrevanoDataManager::GameCounut(int value) {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) {
        engine::log::Error(std::string("BrevanoDataManager: no preference store to write \"") +
                           BrevanoConstants::PALY_GAME_COUNT + "\" to");
        return;
    }
    e->prefs().SetInt(BrevanoConstants::PALY_GAME_COUNT, value);
}
