// Preference keys of the publisher layer.
#pragma once

struct BrevanoConstants {
    // Games started since install.
    static constexpr const char* PALY_GAME_COUNT = "game_count";
};
