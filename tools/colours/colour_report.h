// The colour tool's report: the closest pairs of a colour table for each vision, held to the
// smallest differences a player can tell apart at a glance.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/colours/colour_metrics.h"

namespace colours {

struct Bounds {
    double normal = 20.0;     // smallest ΔE2000 between two colours with normal vision
    double deficient = 12.0;  // the same under each simulated deficiency
};

// "#RRGGBB" or "RRGGBB"; nullopt for anything else.
std::optional<Srgb> ParseHex(std::string_view text);
std::string Hex(Srgb colour);

// One line per vision: its name, then the `shown` closest pairs as "3-6 13.5" (colour ids from
// 1), then "ok" or "below N". `passed` tells whether every vision kept its bound.
std::string Report(const std::vector<Srgb>& table, const Bounds& bounds, int shown, bool& passed);

}  // namespace colours
