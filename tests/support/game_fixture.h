// Fixtures that bring up the real game headless: the shipped data (or a copy with its own
// sheets), the main scene, an in-memory preference store, a fixed random seed, a captured log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

inline std::filesystem::path ShippedDataRoot() {
    return SPINDLE_DATA_DIR;
}

// A data folder whose Resources and StreamingAssets are the shipped ones and whose sheets the
// test writes itself.
class TempDataRoot {
  public:
    TempDataRoot();
    ~TempDataRoot();
    const std::filesystem::path& path() const { return path_; }
    void WriteSheet(const std::string& name, const std::string& csv) const;
    void WriteStreamingAsset(const std::string& name, const std::string& text) const;
    // A LevelDesign sheet of `count` well-formed levels numbered 1..count.
    static std::string LevelSheet(int count);

  private:
    std::filesystem::path path_;
};

class GameFixture : public ::testing::Test {
  protected:
    // Every fixture run draws the same random numbers: a test never depends on entropy.
    static constexpr std::uint32_t kSeed = 20240611u;

    void TearDown() override;

    // Creates the engine and loads the main scene, without running a frame yet.
    void Boot(const std::filesystem::path& dataRoot = ShippedDataRoot(),
              std::unique_ptr<engine::PreferenceStore> prefs = nullptr);
    // Boot on a screen of that size from the start, as the window sets it before the scene loads.
    void BootOnScreen(int width, int height,
                      std::unique_ptr<engine::PreferenceStore> prefs = nullptr);
    // Boot on a preference file and an event file, as the executable opens them.
    void BootOnFiles(const std::filesystem::path& prefs, const std::filesystem::path& events);
    // Boot, then the first frame.
    void BootAndStart(const std::filesystem::path& dataRoot = ShippedDataRoot(),
                      std::unique_ptr<engine::PreferenceStore> prefs = nullptr) {
        Boot(dataRoot, std::move(prefs));
        engine().StepFixed();
    }
    engine::Engine& engine() { return *engine_; }
    engine::PreferenceStore& prefs() { return engine_->prefs(); }

    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};
