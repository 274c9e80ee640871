// Reads a whole data file, refusing one larger than a data file can sensibly be, and anything but
// a regular file: a FIFO or a device could block the reader or never end.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The file's bytes, or nullopt with the reason in `error` (missing, unreadable, not a regular
// file, too large).
std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        std::string& error);

// The first `maxBytes` bytes of a regular file, and whether more follow; nullopt with the reason
// in `error`. For readers that say where in the text a bound is passed.
struct FileStart {
    std::string bytes;
    bool more = false;
};
std::optional<FileStart> ReadFileStart(const std::filesystem::path& path, std::size_t maxBytes,
                                       std::string& error);

}  // namespace engine
