/*
 * Reads the format of a WAV file without decoding its samples. After the RIFF/WAVE signature it
 * walks the chunks, takes the format from "fmt " and works out the frame count at "data", where it
 * stops. The format has to come first, since the frame count depends on its block size.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace engine {
namespace {

// WAV numbers are stored low byte first, and putting them together by shifts works on any host: 44
// AC 00 00 (hex) is 68 + 172 × 256 = 44100. Widening before the shift keeps a high top byte out of
// the sign bit of an int.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::optional<WavFormat> ReadWavFormat(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no such file";
        return std::nullopt;
    }
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        std::string_view(reinterpret_cast<const char*>(riff.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(riff.data()) + 8, 4) != "WAVE") {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    WavFormat format;
    bool haveFormat = false;
    int blockAlign = 0;
    // Chunks in any order; unknown ones (LIST, fact, ...) are skipped.
    for (;;) {
        std::array<unsigned char, 8> head{};
        // Failing to read a full chunk header means the file has run out; the message tells which
        // chunk was still awaited.
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) {
            error = haveFormat ? "no data chunk" : "no fmt chunk";
            return std::nullopt;
        }
        std::string_view id(reinterpret_cast<const char*>(head.data()), 4);
        std::uint32_t size = Le32(head.data() + 4);
        if (id == "fmt ") {
            std::array<unsigned char, 16> fmt{};
            // The size test also protects the skip below, where size - 16 would wrap round for a
            // smaller chunk.
            if (size < fmt.size() || !in.read(reinterpret_cast<char*>(fmt.data()), fmt.size())) {
                error = "short fmt chunk";
                return std::nullopt;
            }
            std::uint16_t tag = Le16(fmt.data());
            format.channels = Le16(fmt.data() + 2);
            format.frequency = static_cast<int>(Le32(fmt.data() + 4));
            blockAlign = Le16(fmt.data() + 12);
            format.bitsPerSample = Le16(fmt.data() + 14);
            // 1 PCM, 3 IEEE float, 0xFFFE extensible (the sub-format follows; taken as PCM).
            if (tag != 1 && tag != 3 && tag != 0xFFFE) {
                error = "unsupported encoding " + std::to_string(tag);
                return std::nullopt;
            }
            // A block size of 0 would divide by zero in the frame count. A frequency too large for
            // an int turns negative in the cast and is refused here as well.
            if (format.channels <= 0 || format.frequency <= 0 || blockAlign <= 0 ||
                format.bitsPerSample <= 0) {
                error = "bad fmt chunk";
                return std::nullopt;
            }
            haveFormat = true;
            // Skips what is left of the chunk and its padding byte: 0 bytes for size 16, 2 for
            // size 18, and 1 + 1 for size 17.
            in.seekg(static_cast<std::streamoff>(size - fmt.size() + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) {
                error = "data chunk before fmt chunk";
                return std::nullopt;
            }
            // A cut-off file holds fewer frames than its header claims.
            const std::streamoff start = in.tellg();
            in.seekg(0, std::ios::end);
            const std::streamoff held = in.tellg() - start;
            const std::uint64_t bytes =
                std::min<std::uint64_t>(size, static_cast<std::uint64_t>(held));
            // With a claimed size of 1000, 402 bytes present and 4 bytes a frame, this gives 100
            // frames; the incomplete last frame is dropped.
            format.frames = bytes / static_cast<std::uint64_t>(blockAlign);
            return format;
        } else {
            // Chunks are padded to even sizes.
            in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
        }
    }
}

}  // namespace engine
