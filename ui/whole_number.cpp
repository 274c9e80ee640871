/*
 * Trims blanks, drops one plus sign and lets std::from_chars read the rest, which must be used up
 * entirely.
 */
#include "ui/whole_number.h"

#include <charconv>
#include <system_error>

std::optional<int> ParseWholeNumber(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r\v\f";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // from_chars takes a minus sign but not a plus one.
    const bool plus = text.front() == '+';
    if (plus)
        text.remove_prefix(1);
    // Refuses a lone "+" and also "+-5", which would otherwise be read as -5.
    if (text.empty() || (plus && text.front() == '-'))
        return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops before the end; "2147483648" sets the error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
