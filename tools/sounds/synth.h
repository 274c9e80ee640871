// The game's sound effects, synthesised from a few sines: a soft button click, the level-complete
// chime, and one short cue for each kind of move. Header-only and standard library only, so the
// tests can check that the committed WAV files are exactly what this code writes.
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

// The shape every move cue shares: a raised-cosine rise of `attack` seconds (soft, so no cue
// starts with a click), an exponential fall with time constant `decay`, and a last `tail` seconds
// faded to silence so the file ends without a step.
inline double CueEnvelope(double t, double length, double attack, double decay,
                          double tail = 0.01) {
    const double rise = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1.0;
    const double end = std::clamp((length - t) / tail, 0.0, 1.0);
    return rise * std::exp(-t / decay) * end;
}

inline std::vector<double> Samples(double seconds) {
    return std::vector<double>(static_cast<std::size_t>(seconds * kSampleRate + 0.5), 0.0);
}

// 90 ms: a pure sine gliding up a fifth (G4 to D5), the ring leaving its stack.
inline std::vector<double> PickUp() {
    auto out = Samples(0.09);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double freq = 392.0 * std::pow(1.5, std::min(1.0, t / 0.06));
        phase += 2.0 * kPi * freq / kSampleRate;
        out[i] = CueEnvelope(t, 0.09, 0.004, 0.05) * std::sin(phase);
    }
    Normalise(out, 0.45);
    return out;
}

// 120 ms: a low wooden knock, a few inharmonic modes of a struck block around 180 Hz that die
// fast, the higher ones fastest; the ring set down on the stack.
inline std::vector<double> Land() {
    auto out = Samples(0.12);
    struct Mode {
        double freq, level, decay;
    };
    const Mode modes[] = {{180.0, 1.0, 0.035}, {497.0, 0.45, 0.018}, {973.0, 0.2, 0.009}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double s = 0.0;
        for (const Mode& m : modes)
            s += m.level * std::exp(-t / m.decay) * std::sin(2.0 * kPi * m.freq * t);
        out[i] = CueEnvelope(t, 0.12, 0.003, 1.0) * s;
    }
    Normalise(out, 0.5);
    return out;
}

// 240 ms: two short, dull buzzes falling a fourth (E4 then B3), made of odd harmonics so they read
// as a "no" rather than a tune.
inline std::vector<double> Refused() {
    auto out = Samples(0.24);
    const double notes[] = {329.63, 246.94};
    const double onsets[] = {0.0, 0.12};
    for (int n = 0; n < 2; ++n) {
        for (std::size_t i = static_cast<std::size_t>(onsets[n] * kSampleRate); i < out.size();
             ++i) {
            const double t = static_cast<double>(i) / kSampleRate - onsets[n];
            if (t >= 0.12)
                break;
            const double w = 2.0 * kPi * notes[n] * t;
            const double tone = std::sin(w) + 0.3 * std::sin(3.0 * w) + 0.12 * std::sin(5.0 * w);
            out[i] += CueEnvelope(t, 0.12, 0.006, 0.06, 0.015) * tone;
        }
    }
    Normalise(out, 0.45);
    return out;
}

// 280 ms: a bright bell pair (G5 then D6, 60 ms apart), each with a ringing octave and a faint
// inharmonic shimmer; a holder finished with one colour.
inline std::vector<double> HolderComplete() {
    auto out = Samples(0.28);
    const double notes[] = {783.99, 1174.66};
    for (int n = 0; n < 2; ++n) {
        const double onset = n * 0.06;
        for (std::size_t i = static_cast<std::size_t>(onset * kSampleRate); i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate - onset;
            const double w = 2.0 * kPi * notes[n] * t;
            const double bell = std::sin(w) + 0.35 * std::sin(2.0 * w) * std::exp(-t / 0.05) +
                                0.15 * std::sin(2.76 * w) * std::exp(-t / 0.03);
            out[i] += CueEnvelope(t, 0.28 - onset, 0.005, 0.09) * bell;
        }
    }
    Normalise(out, 0.5);
    return out;
}

// 160 ms: a soft triangle-like tone that drops an octave in its first 50 ms (D6 to D5) and rests
// there, the move running backwards.
inline std::vector<double> Undo() {
    auto out = Samples(0.16);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double freq = 587.33 * std::pow(2.0, std::max(0.0, 1.0 - t / 0.05));
        phase += 2.0 * kPi * freq / kSampleRate;
        // Odd harmonics falling off as 1/n^2: the first steps of a triangle wave.
        const double tone =
            std::sin(phase) - std::sin(3.0 * phase) / 9.0 + std::sin(5.0 * phase) / 25.0;
        out[i] = CueEnvelope(t, 0.16, 0.008, 0.09) * tone;
    }
    Normalise(out, 0.4);
    return out;
}

// 260 ms: a high glassy tone (A6) with a fifth above it and a slow shimmer of tremolo, swelling in
// over 25 ms; the game pointing something out.
inline std::vector<double> Hint() {
    auto out = Samples(0.26);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double w = 2.0 * kPi * 1760.0 * t;
        const double tremolo = 1.0 - 0.25 * (0.5 - 0.5 * std::cos(2.0 * kPi * 18.0 * t));
        const double tone = std::sin(w) + 0.3 * std::sin(1.5 * w);
        out[i] = CueEnvelope(t, 0.26, 0.025, 0.1, 0.02) * tremolo * tone;
    }
    Normalise(out, 0.35);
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
            {"LevelComplete.wav", WavFile(ToPcm16(LevelComplete()))},
            {"PickUp.wav", WavFile(ToPcm16(PickUp()))},
            {"Land.wav", WavFile(ToPcm16(Land()))},
            {"Refused.wav", WavFile(ToPcm16(Refused()))},
            {"HolderComplete.wav", WavFile(ToPcm16(HolderComplete()))},
            {"Undo.wav", WavFile(ToPcm16(Undo()))},
            {"Hint.wav", WavFile(ToPcm16(Hint()))}};
}

}  // namespace sounds
