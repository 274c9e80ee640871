// Text from outside (a sheet cell, a scenario line, a file name) made safe to print: valid UTF-8
// passes unchanged, every other byte and every control character shows as \xNN.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

std::string Printable(std::string_view text);

// Outside text as a log line echoes it: whole up to `maxChars` characters, else its first
// `maxChars` and its length, "<first 200> … (1048576 bytes)". A character is a UTF-8 sequence
// (any other byte counts as one), so the cut never splits one.
inline constexpr std::size_t kMaxEchoedChars = 200;
std::string Excerpt(std::string_view text, std::size_t maxChars = kMaxEchoedChars);

}  // namespace engine
