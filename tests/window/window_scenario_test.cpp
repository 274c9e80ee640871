// Runs scenarios in the window, as a tester capturing screens does: each frame drawn at the fixed
// step, screenshots of any screen at any size. Needs a display: CI runs it inside xvfb-run;
// elsewhere the tests that open a window skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "platform/sdl/sdl_window.h"
#include "support/spindle_process.h"

namespace {

const std::filesystem::path kScenarios =
    std::filesystem::path(SPINDLE_DATA_DIR).parent_path() / "tests" / "e2e" / "scenarios";

const std::array<const char*, 7> kScreens = {
    "main.png",           "settings.png", "shop-common.png", "shop-rare.png",
    "shop-legendary.png", "playing.png",  "result.png"};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Width and height from a PNG's header; (0, 0) for anything else.
std::pair<int, int> PngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0 || png.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto word = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<unsigned char>(png[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// A private home for each test; every run gets a folder of its own under it, with an empty
// store (level 1), and takes the PNGs.
class WindowScenario : public PrivateHome {
  protected:
    // Runs spindle in a fresh folder `name` under the test's own; the screenshots land there.
    Outcome SpindleIn(const std::string& name, const std::string& args,
                      const std::string& env = "") {
        auto folder = home_ / name;
        std::filesystem::create_directories(folder);
        return RunCommand("cd '" + folder.string() + "' && " + env + " XDG_DATA_HOME='" +
                          folder.string() + "' '" SPINDLE_BIN_DIR "/spindle' --prefs '" +
                          (folder / "prefs.db").string() + "' " + args);
    }

    std::filesystem::path WriteScript(const std::string& name, const std::string& text) {
        auto path = home_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(WindowScenario, EachScreenIsCapturedAtTheWindowSize) {
    if (!engine::DisplayAvailable())
        GTEST_SKIP() << "no display (run inside xvfb-run)";
    Outcome run =
        SpindleIn("a", "--seed 1 --script '" + (kScenarios / "screens_450x800.txt").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    std::vector<std::string> shots;
    for (const char* screen : kScreens) {
        shots.push_back(ReadFile(home_ / "a" / screen));
        EXPECT_EQ(PngSize(shots.back()), std::make_pair(450, 800)) << screen;
        EXPECT_NE(run.output.find(std::string("Screenshot written to ") + screen),
                  std::string::npos)
            << run.output;
    }
    // Each screen looks different from every other: the clicks and swipes did reach them.
    for (std::size_t i = 0; i < shots.size(); ++i)
        for (std::size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_NE(shots[i], shots[j]) << kScreens[i] << " and " << kScreens[j];
}

TEST_F(WindowScenario, TheSameScenarioAndSeedDrawTheSameFrames) {
    if (!engine::DisplayAvailable())
        GTEST_SKIP() << "no display (run inside xvfb-run)";
    // A skin roll half way and at its end: the seed decides its length and its winner.
    auto script = WriteScript("roll.txt",
                              "click UI/MainUI/SkinsButton\nframes 1\n"
                              "click PanelLayer1/Skin/SkinPanel/Panel/UnlockRandomButton\n"
                              "wait 1\nscreenshot rolling.png\nwait 2\nscreenshot won.png\n");
    std::vector<std::string> runs[2];
    for (int i = 0; i < 2; ++i) {
        const std::string folder = "run" + std::to_string(i);
        std::filesystem::create_directories(home_ / folder);
        engine::PreferenceStore::Open(home_ / folder / "prefs.db")->SetInt("Diamond_Amount", 1000);
        Outcome run = SpindleIn(folder, "--seed 77 --script '" + script.string() + "'");
        ASSERT_EQ(run.status, 0) << run.output;
        for (const char* shot : {"rolling.png", "won.png"}) {
            runs[i].push_back(ReadFile(home_ / folder / shot));
            EXPECT_EQ(PngSize(runs[i].back()), std::make_pair(450, 800)) << shot;
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0][0], runs[0][1]) << "the roll moves on between the two";
}

TEST_F(WindowScenario, TheSceneAndSizeAskedForAreTheOnesDrawn) {
    if (!engine::DisplayAvailable())
        GTEST_SKIP() << "no display (run inside xvfb-run)";
    auto script = WriteScript("viewer.txt", "click UI/Next\nframes 2\nscreenshot viewer.png\n");
    Outcome viewer =
        SpindleIn("viewer", "--scene SkinTest --size 300x540 --script '" + script.string() + "'");
    ASSERT_EQ(viewer.status, 0) << viewer.output;
    EXPECT_EQ(PngSize(ReadFile(home_ / "viewer" / "viewer.png")), std::make_pair(300, 540));
    EXPECT_EQ(viewer.output.find("holderCount"), std::string::npos) << viewer.output;
    // The main scene has no such button: the run stops at that line.
    Outcome main = SpindleIn("main", "--size 300x540 --script '" + script.string() + "'");
    EXPECT_EQ(main.status, 2) << main.output;
    EXPECT_NE(main.output.find(script.string() + ":1: no button or switch at \"UI/Next\""),
              std::string::npos)
        << main.output;
    EXPECT_FALSE(std::filesystem::exists(home_ / "main" / "viewer.png"));
}

TEST_F(WindowScenario, WithoutADisplayTheScriptSaysSoAndAHeadlessOneRefusesScreenshots) {
    auto script = WriteScript("shot.txt", "frames 1\nscreenshot s.png\n");
    Outcome windowless = SpindleIn("no-display", "--script '" + script.string() + "'",
                                   "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(windowless.status, 2) << windowless.output;
    EXPECT_NE(windowless.output.find("--headless"), std::string::npos) << windowless.output;
    Outcome headless = SpindleIn("headless", "--headless --script '" + script.string() + "'");
    EXPECT_EQ(headless.status, 2) << headless.output;
    EXPECT_NE(headless.output.find(script.string() + ":2: screenshot needs the window"),
              std::string::npos)
        << headless.output;
    for (const char* folder : {"no-display", "headless"})
        EXPECT_FALSE(std::filesystem::exists(home_ / folder / "s.png")) << folder;
}

}  // namespace
