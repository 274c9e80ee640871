// spindle in the browser: the main scene on the page's canvas, stepped at the browser's animation
// frames. Progress and events are kept in the browser's storage; the log goes to the console.
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/log/log.h"
#include "engine/services/event_store.h"
#include "game/game_bootstrap.h"
#include "platform/gles/ui_assets_web.h"
#include "platform/web/later_files.h"
#include "platform/web/web_audio_backend.h"
#include "platform/web/web_frontend.h"
#include "platform/web/web_page.h"

// clang-format off
EM_JS(void, spindle_console, (int level, const char* line), {
    const text = UTF8ToString(line);
    if (level === 2)
        console.error(text);
    else if (level === 1)
        console.warn(text);
    else
        console.log(text);
});
// clang-format on

namespace {

constexpr const char* kDataRoot = "/data";
// The files fetched after the first frame (the sounds), written by the build.
constexpr const char* kLaterFiles = "/data/later-files.json";
// The stores' names in the browser's storage.
constexpr const char* kPrefsPath = "/spindle/prefs.db";
constexpr const char* kEventsPath = "/spindle/events.db";
// A hidden tab or a stall must not fling the game forward.
constexpr double kMaxStepSeconds = 0.1;

struct Game {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::WebFrontend> frontend;
    double lastFrame = 0.0;
    long long stepped = 0;  // frames the game stepped
    long long drawn = 0;    // of those, the ones that showed something new
};

Game& TheGame() {
    static Game game;
    return game;
}

// Everything but the drawing: the engine, its scene and the pictures the first frame asks for.
bool Start(Game& game) {
    ServicesPaths services;
    services.events = kEventsPath;
    game.engine = CreateGameEngine(kDataRoot, engine::PreferenceStore::Open(kPrefsPath),
                                   std::nullopt, services);
    web_page::Reached("engine");
    game.frontend = engine::WebFrontend::Open(*game.engine);
    game.engine->audio().SetBackend(std::make_unique<engine::WebAudioBackend>());
    if (!LoadMainScene(*game.engine)) {
        web_page::ShowProblem("the game's data is missing");
        return false;
    }
    game.frontend->AskForPictures();
    return true;
}

// The first context waits for the browser's GPU process, which starts along with the page and
// is busy with the page's own first frame meanwhile: made after the scene is loaded and the
// pictures are asked for, the wait no longer holds those up.
bool StartRenderer(Game& game) {
    std::string why;
    bool noWebGl2 = false;
    if (game.frontend->StartRenderer(why, noWebGl2)) {
        web_page::Reached("renderer");
        game.lastFrame = emscripten_get_now();
        return true;
    }
    engine::log::Error("spindle: " + why);
    if (noWebGl2)
        web_page::ShowNoWebGl2();
    else
        web_page::ShowProblem(why);
    return false;
}

void Frame() {
    Game& game = TheGame();
    game.frontend->PumpEvents();
    const double now = emscripten_get_now();
    const double elapsed = std::clamp((now - game.lastFrame) / 1000.0, 0.0, kMaxStepSeconds);
    game.lastFrame = now;
    game.engine->Step(static_cast<float>(elapsed));
    ++game.stepped;
    if (game.frontend->Render()) {
        // The first frame waited only for its own pictures; the others follow once it shows.
        if (++game.drawn == 1)
            engine::DecodeRemainingPictures();
        web_page::FrameDrawn();
        // The sounds are asked for only once the first frame is out.
        if (game.drawn == 1)
            web_later_files::Fetch();
    }
}

}  // namespace

namespace web_qa {
engine::Engine* RunningEngine() {
    return TheGame().engine.get();
}
const engine::WebFrontend* RunningFrontend() {
    return TheGame().frontend.get();
}
long long FramesStepped() {
    return TheGame().stepped;
}
long long FramesDrawn() {
    return TheGame().drawn;
}
}  // namespace web_qa

int main() {
    engine::log::AddSink([](engine::LogLevel level, std::string_view line) {
        spindle_console(static_cast<int>(level), std::string(line).c_str());
    });
    engine::ListPictures(std::string(kDataRoot) + "/Resources");
    web_later_files::Expect(kLaterFiles);
    if (!Start(TheGame()))
        return 1;
    web_page::Reached("started");
    if (!StartRenderer(TheGame()))
        return 1;
    // A paused app steps no frame, and its clocks stand still: the time the page was hidden
    // is no time of the game's.
    TheGame().engine->application().onPause.push_back([](bool paused) {
        if (paused) {
            emscripten_pause_main_loop();
            return;
        }
        TheGame().lastFrame = emscripten_get_now();
        emscripten_resume_main_loop();
    });
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
