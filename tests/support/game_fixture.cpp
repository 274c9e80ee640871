/*
 * Starts the game for tests and builds data folders they can alter. Each boot clears the publisher
 * layer's state, drops the previous engine, creates another and loads the main scene, so one test
 * can boot repeatedly. A TempDataRoot supplies a path for Boot, with sheets the test writes.
 */
#include "support/game_fixture.h"

#include <fstream>
#include <random>

#include "game/game_bootstrap.h"
#include "support/publisher_start_up.h"

TempDataRoot::TempDataRoot() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("spindle-data-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(path_ / "Sheets");
    std::filesystem::create_directory_symlink(ShippedDataRoot() / "Resources", path_ / "Resources");
    // Unlike Resources, this is a real folder that starts empty, so WriteStreamingAsset writes
    // here and not into the shipped data.
    std::filesystem::create_directories(path_ / "StreamingAssets");
}

TempDataRoot::~TempDataRoot() {
    std::error_code ignored;
    // Removes the Resources link itself, not the shipped folder behind it; the error code keeps a
    // failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void TempDataRoot::WriteSheet(const std::string& name, const std::string& csv) const {
    std::ofstream(path_ / "Sheets" / (name + ".csv"), std::ios::binary) << csv;
}

void TempDataRoot::WriteStreamingAsset(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / "StreamingAssets" / name, std::ios::binary) << text;
}

std::string TempDataRoot::LevelSheet(int count) {
    std::string csv = "LEVEL,Data\n";
    // The grid is quoted because it holds commas; a count of 2 gives the header and rows 1 and 2,
    // 0 the header alone.
    for (int level = 1; level <= count; ++level)
        csv += std::to_string(level) + ",\"[[1,2,1],[2,1,2],[0,0,0]]\"\n";
    return csv;
}

void GameFixture::TearDown() {
    ForgetPublisherStartUp();
    engine_.reset();
}

void GameFixture::Boot(const std::filesystem::path& dataRoot,
                       std::unique_ptr<engine::PreferenceStore> prefs) {
    ForgetPublisherStartUp();
    // Assignment alone would build the new engine while the old one was still alive.
    engine_.reset();
    engine_ = CreateGameEngine(
        dataRoot, prefs ? std::move(prefs) : engine::PreferenceStore::OpenInMemory(), kSeed);
    ASSERT_TRUE(LoadMainScene(*engine_));
}

void GameFixture::BootOnFiles(const std::filesystem::path& prefs,
                              const std::filesystem::path& events) {
    ForgetPublisherStartUp();
    engine_.reset();
    engine_ = CreateGameEngine(ShippedDataRoot(), engine::PreferenceStore::Open(prefs), kSeed,
                               {{}, events});
    ASSERT_TRUE(LoadMainScene(*engine_));
}

void GameFixture::BootOnScreen(int width, int height,
                               std::unique_ptr<engine::PreferenceStore> prefs) {
    ForgetPublisherStartUp();
    engine_.reset();
    engine_ = CreateGameEngine(ShippedDataRoot(),
                               prefs ? std::move(prefs) : engine::PreferenceStore::OpenInMemory());
    engine_->screen() = {width, height};
    ASSERT_TRUE(LoadMainScene(*engine_));
}
