// Composite formatting of a text with a list of texts, as the publisher layer's log formats are
// written: "{0}" is replaced by the first text, "{1,5}" by the second right-aligned in five
// characters, "{1,-5}" left-aligned; "{{" and "}}" stand for braces. A format part after a colon
// ("{0:x}") is accepted and ignored, as it is for any text.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The formatted text, or nullopt with the reason in `error`: a lone brace, an item that is not
// closed or has no index, or an index beyond the list.
std::optional<std::string> FormatComposite(std::string_view format,
                                           std::span<const std::string> args, std::string& error);
