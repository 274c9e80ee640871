// The game's two sound effects, synthesised from a few sines: a soft button click and the
// level-complete chime. Header-only and standard library only, so the tests can check that the
// committed WAV files are exactly what this code writes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// Scales the signal so that its loudest sample reaches `peak` (full scale is 1).
inline void Normalise(std::vector<double>& signal, double peak) {
    double loudest = 0.0;
    for (double s : signal)
        loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0.0)
        return;
    for (double& s : signal)
        s *= peak / loudest;
}

// About 60 ms: a short downward sine sweep with a 1 ms rise and a fast decay, so it reads as a
// tap rather than a beep, with a quieter octave below for body.
inline std::vector<double> ButtonClick() {
    const int count = kSampleRate * 60 / 1000;
    std::vector<double> out(count);
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double freq = 1100.0 + 700.0 * std::exp(-t / 0.006);  // 1.8 kHz falling to 1.1 kHz
        phase += 2.0 * kPi * freq / kSampleRate;
        double attack = std::min(1.0, t / 0.001);
        double decay = std::exp(-t / 0.012);
        // The last 5 ms fade to silence so the file ends without a step.
        double tail = std::min(1.0, (count - 1 - i) / (0.005 * kSampleRate));
        out[i] = attack * decay * tail * (std::sin(phase) + 0.35 * std::sin(phase * 0.5));
    }
    Normalise(out, 0.5);
    return out;
}

// About 0.8 s: C major rising (C5 E5 G5 C6), each note a soft bell (fundamental with light
// second and third partials) that rings on under the next, the whole fading out at the end.
inline std::vector<double> LevelComplete() {
    const int count = kSampleRate * 800 / 1000;
    const double notes[] = {523.25, 659.26, 783.99, 1046.50};
    const double spacing = 0.11;  // seconds between note onsets
    std::vector<double> out(count, 0.0);
    for (int n = 0; n < 4; ++n) {
        const double onset = n * spacing;
        // The top note is held a little longer, so the chime resolves on it.
        const double ring = n == 3 ? 0.28 : 0.18;
        const double level = n == 3 ? 1.0 : 0.8;
        for (int i = static_cast<int>(onset * kSampleRate); i < count; ++i) {
            double t = static_cast<double>(i) / kSampleRate - onset;
            double w = 2.0 * kPi * notes[n] * t;
            double attack = std::min(1.0, t / 0.006);
            double envelope = level * attack * std::exp(-t / ring);
            out[i] += envelope * (std::sin(w) + 0.25 * std::sin(2.0 * w) * std::exp(-t / 0.08) +
                                  0.08 * std::sin(3.0 * w) * std::exp(-t / 0.05));
        }
    }
    const int fade = kSampleRate * 60 / 1000;
    for (int i = count - fade; i < count; ++i)
        out[i] *= static_cast<double>(count - 1 - i) / (fade - 1);
    Normalise(out, 0.6);
    return out;
}

// 16-bit signed little-endian samples, rounded and clamped to full scale.
inline std::vector<std::int16_t> ToPcm16(const std::vector<double>& signal) {
    std::vector<std::int16_t> pcm(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        double scaled = std::round(std::clamp(signal[i], -1.0, 1.0) * 32767.0);
        pcm[i] = static_cast<std::int16_t>(scaled);
    }
    return pcm;
}

// A complete mono 16-bit PCM WAV file (RIFF header, fmt and data chunks).
inline std::string WavFile(const std::vector<std::int16_t>& pcm, int sampleRate = kSampleRate) {
    std::string bytes;
    auto u16 = [&](std::uint32_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const auto dataSize = static_cast<std::uint32_t>(pcm.size() * 2);
    bytes += "RIFF";
    u32(36 + dataSize);
    bytes += "WAVE";
    bytes += "fmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(sampleRate));
    u32(static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
    u16(2);                                           // bytes per frame
    u16(16);                                          // bits per sample
    bytes += "data";
    u32(dataSize);
    for (std::int16_t s : pcm)
        u16(static_cast<std::uint16_t>(s));
    return bytes;
}

struct SoundFile {
    std::string name;  // file name under data/Resources/Audio
    std::string bytes;
};

// Every sound the game ships, as the files to write.
inline std::vector<SoundFile> GameSounds() {
    return {{"ButtonClick.wav", WavFile(ToPcm16(ButtonClick()))},
            {"LevelComplete.wav", WavFile(ToPcm16(LevelComplete()))}};
}

}  // namespace sounds
