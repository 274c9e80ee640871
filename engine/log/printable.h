// Text from outside (a sheet cell, a scenario line, a file name) made safe to print: valid UTF-8
// passes unchanged, every other byte and every control character shows as \xNN.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::string Printable(std::string_view text);

}  // namespace engine
