// spindle: the game. Headless runs and scripted window runs drive the same scene at a fixed time
// step, so QA and tests can replay them.
#include <CLI/CLI.hpp>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "app/qa/autoplay.h"
#include "app/qa/scenario_parser.h"
#include "app/qa/scenario_player.h"
#include "app/store_paths.h"
#include "app/window_main.h"
#include "core/level_manager.h"
#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/file_names.h"
#include "engine/services/event_store.h"
#include "engine/storage/store_lock.h"
#include "engine/storage/store_path.h"
#include "game/game_bootstrap.h"

namespace {

// Picks the preference file by falling through three choices: XDG_DATA_HOME, then HOME, then the
// working directory. A variable that is set but empty counts as unset, so the path never starts
// from an empty folder name. With only HOME=/home/u set, the result is
// /home/u/.local/share/spindle/prefs.db.
std::filesystem::path DefaultPrefsPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "spindle" / "prefs.db";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "spindle" / "prefs.db";
    return std::filesystem::path("spindle-prefs.db");
}

// Info lines go out bare, so output such as a script's log text reads exactly as written; other
// levels get their name in front, which makes them easy to search for.
void PrintLogToStdout() {
    engine::log::AddSink([](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Info)
            std::cout << line << '\n';
        else
            std::cout << engine::ToString(level) << ": " << line << '\n';
    });
}

int PrintPrefs(const std::filesystem::path& path) {
    // A path that cannot be looked at is left to the store to report.
    std::error_code unseen;
    if (!std::filesystem::exists(path, unseen) && !unseen)
        return 0;  // nothing stored yet; do not create the file
    // Read-only: looking must never change, move or create anything.
    std::string error;
    auto store = engine::PreferenceStore::OpenReadOnly(path, error);
    if (!store) {
        engine::log::Error(error);
        return 1;
    }
    for (const auto& entry : store->Entries())
        std::cout << entry.key << '\t' << engine::ToString(entry.type) << '\t' << entry.value
                  << '\n';
    return 0;
}

// The events file beside the preference file, unless --events names one.
std::filesystem::path EventsPathFor(const std::filesystem::path& prefsPath,
                                    const std::filesystem::path& eventsPath) {
    // With /a/b/prefs.db and no events path the result is /a/b/events.db. A bare file name has an
    // empty parent folder, so events.db then lands in the working directory.
    return eventsPath.empty() ? prefsPath.parent_path() / "events.db" : eventsPath;
}

int PrintEvents(const std::filesystem::path& path) {
    // A path that cannot be looked at is left to the store to report.
    std::error_code unseen;
    if (!std::filesystem::exists(path, unseen) && !unseen)
        return 0;  // nothing recorded yet; do not create the file
    std::string error;
    auto store = engine::EventStore::OpenReadOnly(path, error);
    if (!store) {
        engine::log::Error(error);
        return 1;
    }
    for (const auto& event : store->Events())
        std::cout << engine::EventLine(event) << '\n';
    return 0;
}

// A headless run whose progress did not all reach the file has failed; the store has said why.
bool ProgressSaved(engine::Engine& running) {
    return !running.prefs().HadWriteFailure();
}

// A seed as the log writes it: plain decimal digits within 32 bits, so a logged one pastes back.
const CLI::Validator kSeedNumber(
    [](std::string& text) -> std::string {
        constexpr std::uint64_t kMax = UINT32_MAX;
        if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != text.npos ||
            std::stoull(text) > kMax)
            return "expected a whole number from 0 to " + std::to_string(kMax) + ", not " +
                   engine::Excerpt(text);
        return {};
    },
    "0..4294967295");

// A store's file gets side files and, when damaged, a dated copy beside it
// ("prefs.db.damaged-20250101-120000-2-journal"): room for the longest of them.
constexpr std::size_t kStoreSuffixBytes = 40;

// A path the file system could not take is a bad argument: one line, before anything is opened.
bool UsablePath(const std::string& what, const std::filesystem::path& path,
                std::size_t suffixBytes = 0) {
    auto why = engine::PathProblem(path.native(), suffixBytes);
    if (why)
        std::cerr << what << ": \"" << engine::PathForLog(path.native()) << "\" " << *why << '\n';
    return !why;
}

bool UsableScene(const std::string& scene) {
    // A scene is a resource under Scenes/: its name takes the same check as any resource path.
    auto why = engine::ResourcePathProblem(scene, ".json");
    if (why)
        std::cerr << "--scene: \"" << engine::PathForLog(scene) << "\" " << *why << '\n';
    return !why;
}

// A game that does not start says why in one line, in a message box too when it has a window.
int RefuseToStart(const std::string& line, bool headless) {
    std::cerr << "spindle: " << line << '\n';
    if (!headless)
        ShowInMessageBox("spindle: " + line);
    return 2;
}

// A count as the options take it: plain decimal digits within [lowest, INT_MAX], said in a few
// words (CLI11's own range check writes out the largest double).
CLI::Validator WholeNumberFrom(int lowest) {
    const std::string range = std::to_string(lowest) + " to " + std::to_string(INT_MAX);
    return CLI::Validator(
        [lowest, range](std::string& text) -> std::string {
            const bool digits = !text.empty() && text.size() <= 10 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || std::stoll(text) < lowest || std::stoll(text) > INT_MAX)
                return "expected a whole number from " + range + ", not " + engine::Excerpt(text);
            return {};
        },
        std::to_string(lowest) + ".." + std::to_string(INT_MAX));
}

// The script is checked before the game starts: a typo on the last line wastes no run.
std::optional<qa::Scenario> LoadScript(const std::filesystem::path& script, bool headless) {
    std::string error;
    auto scenario = qa::LoadScenario(script, error);
    // A script that loads can still be refused here, because a screenshot command has no window to
    // draw from in a headless run. Both checks report through the same error string.
    if (scenario && headless)
        error = qa::CheckRunsHeadless(*scenario);
    if (!error.empty()) {
        std::cerr << error << '\n';
        return std::nullopt;
    }
    return scenario;
}

// The scene named, with the debug switch on when --debug asks for it.
bool LoadScene(engine::Engine& running, const std::string& scene, bool debug) {
    // The scene is loaded first because the debug switch belongs to it; there is nothing to turn
    // on before that.
    if (!LoadNamedScene(running, scene))
        return false;
    if (debug)
        TurnOnDebugMode(running);
    return true;
}

int RunHeadless(const std::filesystem::path& dataRoot, const std::filesystem::path& prefsPath,
                int frames, const std::string& scene, bool debug, std::optional<std::uint32_t> seed,
                const ServicesPaths& services) {
    auto running =
        CreateGameEngine(dataRoot, engine::PreferenceStore::Open(prefsPath), seed, services);
    if (!LoadScene(*running, scene, debug))
        return 1;
    running->RunFrames(frames);
    // As autoplay: a game scene whose level catalogue gave no board has failed (its log said why).
    const auto* levels = running->scene().FindObjectOfType<LevelManager>();
    if (frames > 0 && levels && !levels->CurrentLevelModel())
        return 1;
    return ProgressSaved(*running) ? 0 : 1;
}

int RunAutoplay(const std::filesystem::path& dataRoot, const std::filesystem::path& prefsPath,
                int levels, const std::string& scene, bool debug, std::optional<std::uint32_t> seed,
                const ServicesPaths& services) {
    auto running =
        CreateGameEngine(dataRoot, engine::PreferenceStore::Open(prefsPath), seed, services);
    if (!LoadScene(*running, scene, debug))
        return 1;
    qa::AutoplayResult result = qa::Autoplay(*running, levels, std::cout);
    if (!result.ok()) {
        engine::log::Flush();  // a count still pending belongs before the verdict
        std::cout.flush();
        std::cerr << "autoplay: " << result.error << '\n';
        return 1;
    }
    return ProgressSaved(*running) ? 0 : 1;
}

int RunScript(const std::filesystem::path& dataRoot, const std::filesystem::path& prefsPath,
              const qa::Scenario& scenario, const std::string& scene, bool debug,
              std::optional<std::uint32_t> seed, const ServicesPaths& services) {
    auto running =
        CreateGameEngine(dataRoot, engine::PreferenceStore::Open(prefsPath), seed, services);
    if (!LoadScene(*running, scene, debug))
        return 1;
    running->StepFixed();  // Start builds the board the first command touches
    std::string error = qa::RunScenario(*running, scenario);
    if (!error.empty()) {
        engine::log::Flush();  // a count still pending belongs before the verdict
        std::cout.flush();
        std::cerr << error << '\n';
        return 2;
    }
    return ProgressSaved(*running) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A file that reaches the size limit (ulimit -f) is a full disk: the write fails with EFBIG
    // and the store says so, where the signal would end the game without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"Spindle: sort the rings so that every holder is empty or full of one colour."};
    app.set_version_flag("--version", "spindle 0.1.0");

    std::filesystem::path dataRoot = SPINDLE_DATA_DIR;
    std::filesystem::path prefsPath = DefaultPrefsPath();
    bool headless = false;
    int frames = 600;
    int autoplayLevels = 0;
    std::filesystem::path script;

    app.add_option("--data", dataRoot, "Folder holding Sheets/, Resources/ and StreamingAssets/")
        ->check(CLI::ExistingDirectory);
    app.add_option("--prefs", prefsPath,
                   "Preference file holding the player's progress (created on first run)")
        ->default_str(DefaultPrefsPath().string());
    app.add_flag("--headless", headless, "Run without a window, at a fixed 1/60 s step");
    auto* framesOption =
        app.add_option("--frames", frames,
                       "Frames to run before exiting (headless, or with --screenshot)")
            ->check(WholeNumberFrom(0))
            ->default_val(600);
    auto* autoplayOption =
        app.add_option("--autoplay", autoplayLevels,
                       "Headless: play K levels from the stored one by touch, following the level "
                       "solver; prints \"autoplay: level N solved in M moves\" per level, exits 1 "
                       "naming the level it cannot finish")
            ->check(WholeNumberFrom(1))
            ->needs("--headless")
            ->excludes(framesOption);
    auto* scriptOption =
        app.add_option(
               "--script", script,
               "Run the scenario FILE at the fixed 1/60 s step, in the window (each frame shown, "
               "drawn when it changed) "
               "or with --headless; one command a line (# comments): wait SECONDS, frames N, "
               "tap H, drag H1 H2 (holders by board index from 0), touch "
               "began|moved|stationary|ended|cancelled X Y (pixels, origin bottom-left), click "
               "PATH (press the button or switch at PATH, e.g. UI/PlayingUI/UndoButton or "
               "PanelLayer1/Skin/SkinPanel/Panel/CloseButton; siblings sharing a name are "
               "Name[N]), type PATH TEXT (tap the text input at PATH, replace its text with TEXT, "
               "the rest of the line or \"quoted\", and press return), screenshot FILE (window "
               "only: a PNG of the frame), log TEXT; a bad line exits 2 naming FILE:LINE")
            ->excludes(framesOption)
            ->excludes(autoplayOption);
    std::uint32_t seedValue = 0;
    auto* seedOption =
        app.add_option("--seed", seedValue,
                       "Seed of the random generator (skin rolls), so a run can be replayed; "
                       "without it a fresh one is drawn from the system's entropy. Every run logs "
                       "the seed in use as \"random seed N\"")
            ->check(kSeedNumber);

    std::string sceneName = "Main";
    app.add_option("--scene", sceneName,
                   "Scene to open, from data/Resources/Scenes, in every mode (Main, or SkinTest "
                   "to look at every ring skin)")
        ->default_val("Main");
    bool debug = false;
    app.add_flag("--debug", debug,
                 "Debug mode for this run: the scene's debug switch is turned on, so the "
                 "settings button opens the testers' debug panel");
    std::filesystem::path screenshot;
    std::pair<int, int> windowSize{450, 800};
    app.add_option(
           "--screenshot", screenshot,
           "Window: write a PNG of the last frame to FILE and exit (with --frames N, frame N)")
        ->excludes("--headless")
        ->excludes(scriptOption);
    app.add_option_function<std::string>(
           "--size",
           [&windowSize](const std::string& text) {
               auto size = ParseWindowSize(text);
               if (!size)
                   throw CLI::ValidationError(
                       "--size", "expected WxH, e.g. 450x800, not " + engine::Excerpt(text));
               windowSize = *size;
           },
           "Window size WxH in screen coordinates")
        ->default_str("450x800");

    ServicesPaths services;
    app.add_option("--services", services.config,
                   "Settings of the outside services' stand-ins (load times, fill, failures, "
                   "advert lengths, capped placements, social app id)")
        ->default_str("DATA/Services.json");
    app.add_option("--events", services.events,
                   "Event store of the analytics and social events (created on first run)")
        ->default_str("events.db beside the preference file");

    auto* prefsCommand = app.add_subcommand(
        "prefs",
        "Print every stored preference as key<TAB>int|float|string<TAB>value, by key; only reads");
    prefsCommand->add_option("--prefs", prefsPath, "Preference file to read");

    auto* eventsCommand = app.add_subcommand(
        "events",
        "Print every recorded analytics and social event, oldest first, as time<TAB>service<TAB>"
        "kind<TAB>name<TAB>value<TAB>parameters as JSON; only reads");
    eventsCommand->add_option("--events", services.events, "Event file to read");
    eventsCommand->add_option("--prefs", prefsPath, "Preference file whose events.db to read");

    CLI11_PARSE(app, argc, argv);

    PrintLogToStdout();
    // Without --prefs the path comes from $XDG_DATA_HOME or $HOME.
    const std::string prefsWhat =
        app.count("--prefs") + prefsCommand->count("--prefs") + eventsCommand->count("--prefs") > 0
            ? "--prefs"
            : "the default preference file";
    if (*prefsCommand)
        return UsablePath(prefsWhat, prefsPath, kStoreSuffixBytes) ? PrintPrefs(prefsPath) : 2;
    const bool eventsGiven = !services.events.empty();
    // A linked store keeps what lives beside it (events.db, its lock, programs.cache) at its
    // target.
    prefsPath = engine::storage::ThroughLinks(prefsPath);
    services.events = EventsPathFor(prefsPath, services.events);
    if (!UsablePath(eventsGiven ? "--events" : prefsWhat, services.events, kStoreSuffixBytes))
        return 2;
    if (*eventsCommand)
        return PrintEvents(services.events);
    if (!UsablePath(prefsWhat, prefsPath, kStoreSuffixBytes) || !UsableScene(sceneName) ||
        (!services.config.empty() && !UsablePath("--services", services.config)) ||
        (*scriptOption && !UsablePath("--script", script)) ||
        (!screenshot.empty() && !UsablePath("--screenshot", screenshot)))
        return 2;
    std::optional<std::uint32_t> seed;
    if (*seedOption)
        seed = seedValue;
    std::optional<qa::Scenario> scenario;
    if (*scriptOption && !(scenario = LoadScript(script, headless)))
        return 2;
    if (auto refusal = RefuseStorePaths(prefsPath, services.events))
        return RefuseToStart(*refusal, headless);
    // Held for the whole run: a second game on this store does not start.
    std::string held;
    std::optional<engine::StoreLock> lock = engine::StoreLock::Take(prefsPath, held);
    if (!lock)
        return RefuseToStart(held, headless);
    if (!headless) {
        // Without --frames the window runs in real time until it is closed.
        int windowFrames = framesOption->count() || !screenshot.empty() ? frames : -1;
        return RunWindow({dataRoot, prefsPath, sceneName, windowSize.first, windowSize.second,
                          screenshot, windowFrames, scenario ? &*scenario : nullptr, seed, services,
                          debug});
    }
    if (*autoplayOption)
        return RunAutoplay(dataRoot, prefsPath, autoplayLevels, sceneName, debug, seed, services);
    if (scenario)
        return RunScript(dataRoot, prefsPath, *scenario, sceneName, debug, seed, services);
    return RunHeadless(dataRoot, prefsPath, frames, sceneName, debug, seed, services);
}
