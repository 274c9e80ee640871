// How the parser's and the player's messages show a script's tokens and name its lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/qa/scenario.h"

namespace qa {

// The token as it can be shown in a message: quoted (unless `marks` is false), control bytes
// escaped, long ones cut.
std::string QuoteToken(std::string_view token, bool marks = true);

// "SOURCE:LINE: what".
std::string ScenarioAt(const Scenario& scenario, std::size_t line, const std::string& what);

}  // namespace qa
