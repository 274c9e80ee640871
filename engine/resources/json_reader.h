// Reading JSON that comes from outside the program (levels, templates, scenes, clips, tables):
// never throws, and refuses nesting and sizes no authored file needs before a tree is built, so
// that no later walk over the tree can run out of stack.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct JsonLimits {
    int maxDepth = 64;                             // arrays and objects inside one another
    std::size_t maxBytes = std::size_t{16} << 20;  // the whole text
    bool ignoreComments = false;
};

// The parsed value, or nullopt with the reader's reason (position included) in `error`.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error,
                                            const JsonLimits& limits = {});

// A value as short JSON text for a log line: cut after about `maxChars` characters.
std::string JsonSnippet(const nlohmann::json& value, std::size_t maxChars = 40);

// Checked reads: nullopt for a value of another type or one the target cannot hold.
std::optional<int> IntFromJson(const nlohmann::json& value);
std::optional<float> FloatFromJson(const nlohmann::json& value);

}  // namespace engine
