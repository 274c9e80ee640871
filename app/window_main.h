// The window run of the game: the main scene in an SDL2 window, stepped at the display's pace,
// for a set number of fixed steps with a screenshot of the last one, or through a scenario.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/qa/scenario.h"
#include "game/game_bootstrap.h"

struct WindowRunOptions {
    std::filesystem::path dataRoot;
    std::filesystem::path prefsPath;
    std::string scene = "Main";
    int width = 450;  // window size
    int height = 800;
    std::filesystem::path screenshot;  // PNG of the last frame; empty for none
    // Frames to run at a fixed 1/60 s before exiting; -1 runs in real time until the window closes.
    int frames = -1;
    // Played at the fixed 1/60 s, each frame drawn, instead of `frames`; nullptr for none.
    const qa::Scenario* scenario = nullptr;
    std::optional<std::uint32_t> seed;  // the random generator's; from entropy when not given
    ServicesPaths services;
    bool debug = false;  // the scene's debug switch turned on
};

// Exit status: 0 done, 1 failed (no scene, no GL, screenshot not written), 2 no display or a
// scenario that stopped (its FILE:LINE: reason on standard error).
int RunWindow(const WindowRunOptions& options);

// Shows `line` in a message box with an OK button and waits for it to close; nothing without a
// display.
void ShowInMessageBox(const std::string& line);

// "450x800" to (450, 800); nullopt unless both sides are whole numbers from 1 to 16384.
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text);
