/*
 * Reads the format of a WAV file from its header without decoding a sample. ReadWavFormat opens
 * the file, checks the RIFF/WAVE mark and then walks the chunks in file order. The fmt chunk has
 * to come before the data chunk, because the frame count is the size of the data divided by the
 * block size that fmt gives. A failure returns nullopt with the reason in `error`.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace engine {
namespace {

// Little-endian, whatever the machine: the bytes 44 AC 00 00 (hex) give 0xAC44 = 44100. Each byte
// is widened before its shift, since p[3] << 24 could overflow a signed int.
std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Plain C files: an ifstream alone brings the whole of iostream's locales into the browser's
// download (tens of kB), and nothing else of the game uses them.
class File {
  public:
    explicit File(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "rb")) {}
    explicit operator bool() const { return file_ != nullptr; }
    bool Read(unsigned char* to, std::size_t size) {
        // A partial read counts as a failure, so callers never go on with a half-filled buffer.
        return std::fread(to, 1, size, file_.get()) == size;
    }
    void Skip(std::int64_t bytes) { fseeko(file_.get(), static_cast<off_t>(bytes), SEEK_CUR); }
    // Bytes from where it stands to the end.
    std::int64_t Left() {
        const off_t at = ftello(file_.get());
        // Leaves the position at the end of the file; ReadWavFormat returns straight after this
        // call and reads no more.
        fseeko(file_.get(), 0, SEEK_END);
        return static_cast<std::int64_t>(ftello(file_.get()) - at);
    }

  private:
    struct Closer {
        // unique_ptr does not call this for a null pointer, so a failed open never reaches fclose.
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace

std::optional<WavFormat> ReadWavFormat(const std::filesystem::path& file, std::string& error) {
    File in(file);
    if (!in) {
        error = "no such file";
        return std::nullopt;
    }
    std::array<unsigned char, 12> riff{};
    if (!in.Read(riff.data(), riff.size()) ||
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
        if (!in.Read(head.data(), head.size())) {
            error = haveFormat ? "no data chunk" : "no fmt chunk";
            return std::nullopt;
        }
        std::string_view id(reinterpret_cast<const char*>(head.data()), 4);
        std::uint32_t size = Le32(head.data() + 4);
        if (id == "fmt ") {
            std::array<unsigned char, 16> fmt{};
            if (size < fmt.size() || !in.Read(fmt.data(), fmt.size())) {
                error = "short fmt chunk";
                return std::nullopt;
            }
            std::uint16_t tag = Le16(fmt.data());
            format.channels = Le16(fmt.data() + 2);
            // A rate beyond the range of int turns negative here and is refused by the check
            // below.
            format.frequency = static_cast<int>(Le32(fmt.data() + 4));
            blockAlign = Le16(fmt.data() + 12);
            format.bitsPerSample = Le16(fmt.data() + 14);
            // 1 PCM, 3 IEEE float, 0xFFFE extensible (the sub-format follows; taken as PCM).
            if (tag != 1 && tag != 3 && tag != 0xFFFE) {
                error = "unsupported encoding " + std::to_string(tag);
                return std::nullopt;
            }
            if (format.channels <= 0 || format.frequency <= 0 || blockAlign <= 0 ||
                format.bitsPerSample <= 0) {
                error = "bad fmt chunk";
                return std::nullopt;
            }
            haveFormat = true;
            // Only 16 bytes were read, so the rest and any pad byte remain: size 18 skips 2, size
            // 17 skips 1 + 1.
            in.Skip(static_cast<std::int64_t>(size) - static_cast<std::int64_t>(fmt.size()) +
                    (size & 1));
        } else if (id == "data") {
            if (!haveFormat) {
                error = "data chunk before fmt chunk";
                return std::nullopt;
            }
            // A cut-off file holds fewer frames than its header claims.
            const std::int64_t held = in.Left();
            const std::uint64_t bytes = std::min<std::uint64_t>(
                size, static_cast<std::uint64_t>(std::max<std::int64_t>(held, 0)));
            // blockAlign is the bytes of one frame over all channels: a size of 1000 with 600 held
            // and 4 per frame gives 150 frames. A partial last frame is dropped.
            format.frames = bytes / static_cast<std::uint64_t>(blockAlign);
            return format;
        } else {
            // Chunks are padded to even sizes.
            in.Skip(static_cast<std::int64_t>(size) + (size & 1));
        }
    }
}

}  // namespace engine
