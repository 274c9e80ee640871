// Helpers for the audio suites: a data folder whose clip table and sounds the test writes, and
// fixtures that boot the game with the null audio backend and clear the haptics stand-ins.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/audio_manager.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/device/haptics.h"
#include "support/game_fixture.h"
#include "tools/sounds/synth.h"

// The shipped data, except AudioClipGroup.json and Audio/, which the test writes.
class AudioDataRoot {
  public:
    AudioDataRoot() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "spindle-audio-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        root_ = pattern;
        const auto shipped = ShippedDataRoot();
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            if (entry.path().filename() != "Resources")
                std::filesystem::create_directory_symlink(entry.path(),
                                                          root_ / entry.path().filename());
        std::filesystem::create_directories(root_ / "Resources" / "Audio");
        for (const auto& entry : std::filesystem::directory_iterator(shipped / "Resources")) {
            auto name = entry.path().filename();
            if (name == "AudioClipGroup.json" || name == "Audio")
                continue;
            std::filesystem::create_symlink(entry.path(), root_ / "Resources" / name);
        }
    }
    ~AudioDataRoot() {
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    AudioDataRoot(const AudioDataRoot&) = delete;
    AudioDataRoot& operator=(const AudioDataRoot&) = delete;

    const std::filesystem::path& path() const { return root_; }

    // `file` is relative to Resources/ and carries its extension.
    void Write(const std::string& file, const std::string& bytes) const {
        std::filesystem::path target = root_ / "Resources" / file;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << target;
    }
    // A WAV of `seconds` of a quiet tone at Resources/<path>.wav.
    void WriteSound(const std::string& path, double seconds) const {
        std::vector<double> tone(static_cast<std::size_t>(seconds * sounds::kSampleRate));
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.1 * std::sin(static_cast<double>(i) * 0.05);
        Write(path + ".wav", sounds::WavFile(sounds::ToPcm16(tone)));
    }
    void WriteClipTable(const std::string& json) const { Write("AudioClipGroup.json", json); }

  private:
    std::filesystem::path root_;
};

// The game booted on `root` (the shipped data by default) with its first frame run.
class AudioGame : public GameFixture {
  protected:
    engine::NullAudioBackend& heard() {
        auto* backend = dynamic_cast<engine::NullAudioBackend*>(&engine().audio().backend());
        if (!backend) {
            std::fputs("the audio tests listen through the null backend\n", stderr);
            std::abort();
        }
        return *backend;
    }
    AudioManager& audio() {
        AudioManager* manager = AudioManager::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    // Plays recorded on `source` since the last ClearPlays.
    std::vector<engine::NullAudioBackend::PlayRecord> PlaysOn(const engine::AudioSource* source) {
        std::vector<engine::NullAudioBackend::PlayRecord> found;
        for (const auto& play : heard().plays())
            if (source && play.source == source->id())
                found.push_back(play);
        return found;
    }
};
