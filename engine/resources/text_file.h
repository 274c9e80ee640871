// Reads a whole data file, refusing one larger than a data file can sensibly be.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's bytes, or nullopt with the reason in `error` (missing, unreadable, too large).
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        std::string& error);

}  // namespace engine
