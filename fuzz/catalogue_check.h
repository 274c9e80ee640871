// What every record of the level catalogue must be, whatever file it came from: within the board's
// bounds, colour ids of the table only, rings stacked from the bottom with no gap below one.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "core/config_manager.h"
#include "core/level_manager.h"
#include "puzzle/board_limits.h"

namespace fuzz {

inline void CheckCatalogue(const LevelManager& levels, const ConfigManager& config) {
    for (const auto& [number, bean] : levels.levels()) {
        const auto& holders = bean->Holders();
        if (number < 1 || bean->Level() != number ||
            holders.size() > static_cast<std::size_t>(BoardLimits::MAX_HOLDERS))
            std::abort();
        for (const auto& ids : holders) {
            if (ids.size() > static_cast<std::size_t>(BoardLimits::MAX_CAPACITY))
                std::abort();
            for (int id : ids)
                if (!config.IsKnownColorId(id))
                    std::abort();
            auto gap = std::find(ids.begin(), ids.end(), 0);
            if (std::any_of(gap, ids.end(), [](int id) { return id != 0; }))
                std::abort();
        }
    }
}

}  // namespace fuzz
