// A private data folder for one fuzzing process: the shipped resources linked in, and real
// Sheets/, StreamingAssets/ and Resources/Fuzz/ folders where each input is written before the
// reader under test opens it. Removed when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/runtime/engine.h"

namespace fuzz {

// The resource path under which WriteResource puts its input ("Fuzz/Input").
inline constexpr const char* kInputResource = "Fuzz/Input";

class Sandbox {
  public:
    // The process's sandbox, made on first use.
    static Sandbox& Get();

    const std::filesystem::path& root() const { return root_; }
    // Writes `bytes` to `file` under the root ("Sheets/Skin.csv"), replacing what was there.
    void Write(const std::filesystem::path& file, std::string_view bytes) const;
    // Writes `bytes` as the JSON resource kInputResource.
    void WriteResource(std::string_view bytes) const { Write("Resources/Fuzz/Input.json", bytes); }
    // Removes `file` under the root if it is there.
    void Remove(const std::filesystem::path& file) const;
    // An empty folder under the root for SQLite files, cleared of the last input's files.
    std::filesystem::path FreshStoreFolder() const;

    // The game's engine over the sandbox, without a scene: in-memory preferences, a fixed seed.
    std::unique_ptr<engine::Engine> GameEngine() const;

    ~Sandbox();

  private:
    Sandbox();
    std::filesystem::path root_;
};

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
