// spindle: the game. Headless runs drive the same scene at a fixed time step for QA and tests.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "core/game_bootstrap.h"
#include "engine/log/log.h"

namespace {

std::filesystem::path DefaultPrefsPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "spindle" / "prefs.db";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "spindle" / "prefs.db";
    return std::filesystem::path("spindle-prefs.db");
}

void PrintLogToStdout() {
    engine::log::AddSink([](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Info)
            std::cout << line << '\n';
        else
            std::cout << engine::ToString(level) << ": " << line << '\n';
    });
}

int PrintPrefs(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path))
        return 0;  // nothing stored yet; do not create the file
    auto store = engine::PreferenceStore::Open(path);
    for (const auto& entry : store->Entries())
        std::cout << entry.key << '\t' << engine::ToString(entry.type) << '\t' << entry.value
                  << '\n';
    return 0;
}

int RunHeadless(const std::filesystem::path& dataRoot, const std::filesystem::path& prefsPath,
                int frames) {
    auto running = CreateGameEngine(dataRoot, engine::PreferenceStore::Open(prefsPath));
    if (!LoadMainScene(*running))
        return 1;
    running->RunFrames(frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Spindle: sort the rings so that every holder is empty or full of one colour."};
    app.set_version_flag("--version", "spindle 0.1.0");

    std::filesystem::path dataRoot = SPINDLE_DATA_DIR;
    std::filesystem::path prefsPath = DefaultPrefsPath();
    bool headless = false;
    int frames = 600;

    app.add_option("--data", dataRoot, "Folder holding Sheets/, Resources/ and StreamingAssets/")
        ->check(CLI::ExistingDirectory);
    app.add_option("--prefs", prefsPath,
                   "Preference file holding the player's progress (created on first run)")
        ->default_str(DefaultPrefsPath().string());
    app.add_flag("--headless", headless, "Run without a window, at a fixed 1/60 s step");
    app.add_option("--frames", frames, "Frames to run headless before exiting")
        ->check(CLI::NonNegativeNumber)
        ->default_val(600);

    auto* prefsCommand = app.add_subcommand(
        "prefs", "Print every stored preference as key<TAB>int|float|string<TAB>value, by key");
    prefsCommand->add_option("--prefs", prefsPath, "Preference file to read");

    CLI11_PARSE(app, argc, argv);

    PrintLogToStdout();
    if (*prefsCommand)
        return PrintPrefs(prefsPath);
    if (!headless) {
        std::cerr << "spindle: this build has no window yet; run it with --headless\n";
        return 2;
    }
    return RunHeadless(dataRoot, prefsPath, frames);
}
