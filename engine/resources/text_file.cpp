/*
 * Reads a file in binary chunks of up to 64 KiB and stops before appending a chunk that would take
 * the text past the caller's limit.
 */
#include "engine/resources/text_file.h"

#include <fstream>

namespace engine {

std::optional<std::string> ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes,
                                        std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    // The last chunk is usually short and sets failbit although its bytes are good, so the loop
    // goes by gcount() and not by the stream's state.
    while (in.read(buffer, sizeof buffer), in.gcount() > 0) {
        const auto got = static_cast<std::size_t>(in.gcount());
        if (text.size() + got > maxBytes) {
            error = "the file is larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        text.append(buffer, got);
    }
    if (in.bad()) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return text;
}

}  // namespace engine
