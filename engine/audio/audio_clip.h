// A sound asset: a WAV file under data/Resources named by its resource path ("Audio/ButtonClick").
// Holds what the file says of itself; the backend decodes the samples when it plays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The format of a WAV file, as its header states it.
struct WavFormat {
    int frequency = 0;  // frames per second
    int channels = 0;
    int bitsPerSample = 0;
    std::uint64_t frames = 0;  // samples per channel
};

// Reads the header of a RIFF/WAVE file (PCM or float); nullopt with the reason in `error`.
std::optional<WavFormat> ReadWavFormat(const std::filesystem::path& file, std::string& error);

class AudioClip {
  public:
    AudioClip(std::string path, std::filesystem::path file, WavFormat format)
        : path_(std::move(path)), file_(std::move(file)), format_(format) {}

    // The resource path, which is also the clip's name in log lines.
    const std::string& path() const { return path_; }
    const std::filesystem::path& file() const { return file_; }
    const WavFormat& format() const { return format_; }
    int frequency() const { return format_.frequency; }
    int channels() const { return format_.channels; }
    std::uint64_t samples() const { return format_.frames; }
    // Seconds of sound.
    double length() const {
        return format_.frequency > 0 ? static_cast<double>(format_.frames) / format_.frequency
                                     : 0.0;
    }

  private:
    std::string path_;
    std::filesystem::path file_;
    WavFormat format_;
};

}  // namespace engine
