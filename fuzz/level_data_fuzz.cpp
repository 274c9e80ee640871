// The Data cell of a LevelDesign row: a JSON array of holders, each an array of colour ids.
#include <cstdlib>

#include "core/level_data.h"
#include "fuzz/fuzz_sandbox.h"
#include "puzzle/board_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto holders = ParseHolders(fuzz::AsText(data, size), error);
    if (!holders) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (holders->size() > static_cast<std::size_t>(BoardLimits::MAX_HOLDERS))
        std::abort();
    for (const auto& holder : *holders)
        if (holder.size() > static_cast<std::size_t>(BoardLimits::MAX_CAPACITY))
            std::abort();
    CapacityOf(*holders);
    return 0;
}
