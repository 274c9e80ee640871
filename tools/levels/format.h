// printf-style text for the level kit's tables, charts and fault lines, as long as it comes out.
#pragma once

#include <cstdio>
#include <string>

namespace levelkit {

template <typename... Values>
std::string Format(const char* format, Values... values) {
    const int length = std::snprintf(nullptr, 0, format, values...);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

}  // namespace levelkit
