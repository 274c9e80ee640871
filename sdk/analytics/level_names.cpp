#include "sdk/analytics/level_names.h"

std::string LevelProgressionName(int level) {
    // Widened first: the lowest int has no positive counterpart of its own width.
    long long magnitude = level < 0 ? -static_cast<long long>(level) : level;
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return std::string("level_") + (level < 0 ? "-" : "") + digits;
}
