#include "app/window_main.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>

#include "app/qa/scenario_player.h"
#include "engine/log/log.h"
#include "game/game_bootstrap.h"
#include "platform/sdl/sdl_audio_backend.h"
#include "platform/sdl/window_frontend.h"

namespace {

constexpr int kMaxSide = 16384;
constexpr double kFrameSeconds = 1.0 / 60.0;
// A stall (a dragged window, a breakpoint) must not fling the game forward.
constexpr double kMaxStepSeconds = 0.1;

// A scenario's frames in the window: each one shown as it is stepped (drawn when it changed), the
// window's own touches, typing and focus changes dropped so that a stray mouse, key or window
// manager cannot change a scripted run. Adverts close by themselves when their time is up, as in a
// headless run, unless the script closes them first (`ad close`).
class ScenarioFrames : public qa::ScenarioWindow {
  public:
    ScenarioFrames(engine::Engine& engine, engine::WindowFrontend& frontend)
        : engine_(engine), frontend_(frontend) {
        engine_.SetFrameEndListener([this] { DrawFrame(); });
        engine_.adMediation().SetClosesByItself(true);
    }
    ~ScenarioFrames() override { engine_.SetFrameEndListener({}); }
    ScenarioFrames(const ScenarioFrames&) = delete;
    ScenarioFrames& operator=(const ScenarioFrames&) = delete;

    bool Screenshot(const std::filesystem::path& file, std::string& why) override {
        frontend_.Render();
        if (frontend_.SaveScreenshot(file))
            return true;
        why = "cannot write the screenshot " + file.string();
        return false;
    }
    bool open() const override { return open_; }

  private:
    void DrawFrame() {
        if (!open_)
            return;
        open_ = frontend_.window().PumpEvents();
        frontend_.window().TakeTouches();
        frontend_.window().TakeKeyboard();
        frontend_.window().TakeFocusChanges();
        if (frontend_.RenderChanges())
            frontend_.Present();
    }

    engine::Engine& engine_;
    engine::WindowFrontend& frontend_;
    bool open_ = true;
};

int RunScenarioFrames(engine::Engine& engine, engine::WindowFrontend& frontend,
                      const qa::Scenario& scenario) {
    ScenarioFrames frames(engine, frontend);
    engine.StepFixed();  // Start builds the board the first command touches
    std::string error = qa::RunScenario(engine, scenario, &frames);
    if (!error.empty()) {
        engine::log::Flush();  // a count still pending belongs before the verdict
        std::cout.flush();
        std::cerr << error << '\n';
        return 2;
    }
    return 0;
}

// Sleeps until `deadline`, waking for the window's events meanwhile (they wait for the next
// frame's PumpEvents).
void WaitUntil(engine::SdlWindow& window, std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    for (auto now = Clock::now(); now < deadline; now = Clock::now())
        if (window.WaitForEvent(std::chrono::duration<double>(deadline - now).count()))
            window.PumpEvents();
}

std::optional<int> Side(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxSide)
        return std::nullopt;
    return value;
}

}  // namespace

void ShowInMessageBox(const std::string& line) {
    if (engine::DisplayAvailable())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Spindle", line.c_str(), nullptr);
}

std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text) {
    auto x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    auto w = Side(text.substr(0, x));
    auto h = Side(text.substr(x + 1));
    if (!w || !h)
        return std::nullopt;
    return std::make_pair(*w, *h);
}

int RunWindow(const WindowRunOptions& options) {
    if (!engine::DisplayAvailable()) {
        std::cerr << "spindle: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                     "unset); run it with --headless\n";
        return 2;
    }
    auto running =
        CreateGameEngine(options.dataRoot, engine::PreferenceStore::Open(options.prefsPath),
                         options.seed, options.services);
    engine::WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    // Beside the store, as the event log is: a launch then loads its shaders instead of
    // compiling them.
    config.programCache = options.prefsPath.parent_path() / "programs.cache";
    engine::SdlWindow::OpenError error;
    std::string why;
    auto frontend = engine::WindowFrontend::Open(*running, config, error, why);
    if (!frontend) {
        if (error == engine::SdlWindow::OpenError::NoDisplay) {
            std::cerr << "spindle: " << why << "; run it with --headless\n";
            return 2;
        }
        std::cerr << "spindle: " << why << '\n';
        return 1;
    }
    // Sound through the speakers; headless runs keep the recording backend.
    running->audio().SetBackend(std::make_unique<engine::SdlAudioBackend>());
    if (!LoadNamedScene(*running, options.scene))
        return 1;
    if (options.debug)
        TurnOnDebugMode(*running);
    if (options.scenario)
        return RunScenarioFrames(*running, *frontend, *options.scenario);

    const bool fixedSteps = options.frames >= 0;
    if (options.frames == 0 && !options.screenshot.empty()) {
        // Frame 0: the scene as loaded, before anything has started.
        frontend->Render();
        return frontend->SaveScreenshot(options.screenshot) ? 0 : 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto tick =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    auto last = Clock::now();
    for (int frame = 1; fixedSteps ? frame <= options.frames : true; ++frame) {
        if (!frontend->PumpEvents())
            break;
        if (fixedSteps) {
            running->StepFixed();
        } else {
            auto now = Clock::now();
            double elapsed = std::chrono::duration<double>(now - last).count();
            last = now;
            running->Step(static_cast<float>(std::clamp(elapsed, 0.0, kMaxStepSeconds)));
        }
        const bool shot = fixedSteps && frame == options.frames && !options.screenshot.empty();
        bool drawn = false;
        if (shot) {
            frontend->Render();
            drawn = true;
            if (!frontend->SaveScreenshot(options.screenshot))
                return 1;
            engine::log::Info("Screenshot of frame " + std::to_string(frame) + " written to " +
                              options.screenshot.string());
        } else {
            drawn = frontend->RenderChanges();
        }
        if (drawn)
            frontend->Present();
        // Vsync paces a frame shown where the display has it; otherwise, and while nothing is
        // drawn, the loop sleeps out the rest of the frame's 1/60 s.
        if (!fixedSteps)
            WaitUntil(frontend->window(), last + tick);
    }
    return 0;
}
