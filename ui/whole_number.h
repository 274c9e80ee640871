// Numbers typed by a tester: a whole number with an optional sign and blanks around it, within the
// signed 32-bit range.
#pragma once

#include <optional>
#include <string_view>

// The number the text holds, or nullopt when it holds anything else (empty, blanks only, a
// fraction, letters, a value beyond 32 bits).
std::optional<int> ParseWholeNumber(std::string_view text);
