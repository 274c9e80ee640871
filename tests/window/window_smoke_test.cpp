// Runs the real executable with a window, as a player would, and looks at what it drew. Needs a
// display: CI runs it inside xvfb-run; elsewhere the tests that open a window skip.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "engine/log/log.h"
#include "platform/sdl/sdl_window.h"
#include "png_picture.h"
#include "ring_colours.h"
#include "support/spindle_process.h"

namespace {

// A private home for one test: its own preference file, so the first level opens.
class WindowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "window-run-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in the buffer, so home_ is taken from
        // it only afterwards.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        home_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all does not throw, so a failed cleanup does not fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    // env goes first so that an "env -u NAME" prefix works: the XDG_DATA_HOME assignment then
    // becomes an argument of env, and without a prefix the shell applies it. args goes in
    // unquoted, so callers quote their own paths.
    Outcome Spindle(const std::string& args, const std::string& env = "") {
        std::string command = env + " XDG_DATA_HOME='" + home_.string() +
                              "' '" SPINDLE_BIN_DIR "/spindle' --prefs '" +
                              (home_ / "prefs.db").string() + "' " + args;
        return RunCommand(command);
    }

    std::filesystem::path home_;
};

TEST_F(WindowRun, WithoutADisplayItSaysSoInOneLineAndExitsTwo) {
    // SDL_VIDEODRIVER is cleared along with the display variables, so a driver chosen in the
    // tester's environment cannot take the place of a display.
    Outcome run = Spindle("--frames 5", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find("display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
    // Nothing was started: no progress file was made.
    EXPECT_FALSE(std::filesystem::exists(home_ / "prefs.db"));
}

TEST_F(WindowRun, ASizeThatIsNotWidthByHeightIsRefused) {
    for (const char* size : {"450", "450x", "x800", "0x800", "450x-8", "wide", "450x800x2"}) {
        // With the display variables unset, a size let through by mistake would end in status 2,
        // which tells it apart from a refusal.
        Outcome run = Spindle(std::string("--size ") + size + " --frames 1",
                              "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
        EXPECT_NE(run.status, 0) << size;
        EXPECT_NE(run.status, 2) << size << ": refused before looking for a display";
        EXPECT_NE(run.output.find("--size"), std::string::npos) << size << ": " << run.output;
    }
}

TEST_F(WindowRun, AScreenshotNeedsTheWindow) {
    Outcome run = Spindle("--headless --screenshot x.png");
    EXPECT_NE(run.status, 0);
    // Spindle() adds no change of folder to the command, so the relative name is looked for in the
    // test's own working directory.
    EXPECT_FALSE(std::filesystem::exists("x.png"));
}

TEST_F(WindowRun, TheScreenshotOfFrameSixtyShowsTheFirstBoard) {
    if (!engine::DisplayAvailable())
        GTEST_SKIP() << "no display (run inside xvfb-run)";
    auto shot = home_ / "frame60.png";
    Outcome run = Spindle("--screenshot '" + shot.string() + "' --frames 60");
    ASSERT_EQ(run.status, 0) << run.output;
    Picture picture = LoadPng(shot);
    ASSERT_EQ(picture.width, 450) << run.output;
    ASSERT_EQ(picture.height, 800);

    // Not one flat colour: a backdrop, a floor and lit objects.
    std::set<std::uint32_t> distinct;
    int darkest = 255, brightest = 0;
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        const std::uint8_t* p = &picture.rgba[i];
        distinct.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        int luma = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
        darkest = std::min(darkest, luma);
        brightest = std::max(brightest, luma);
    }
    EXPECT_GT(distinct.size(), 100u);
    EXPECT_GT(brightest - darkest, 80);

    // Every ring colour of level 1 shows, lit: hue close to the colour's, clearly saturated.
    std::vector<engine::Color> colours = LevelColours(1);
    ASSERT_GE(colours.size(), 2u) << "level 1 of the sheet uses at least two colours";
    for (const engine::Color& colour : colours) {
        int matching = 0;
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
            matching +=
                ShowsColour(colour, picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]);
        // A ring at the default window size covers well over a thousand pixels.
        EXPECT_GT(matching, 400) << "colour " << colour.r << "," << colour.g << "," << colour.b;
    }
}

TEST_F(WindowRun, TheWindowSizeIsTheScreenshotSize) {
    if (!engine::DisplayAvailable())
        GTEST_SKIP() << "no display (run inside xvfb-run)";
    auto shot = home_ / "small.png";
    // The size differs from the 450x800 that the frame sixty test gets without --size, so an
    // ignored option would show.
    Outcome run = Spindle("--size 300x540 --screenshot '" + shot.string() + "' --frames 2");
    ASSERT_EQ(run.status, 0) << run.output;
    Picture picture = LoadPng(shot);
    EXPECT_EQ(picture.width, 300);
    EXPECT_EQ(picture.height, 540);
}

}  // namespace
