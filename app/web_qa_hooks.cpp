// What a browser test asks the running game, through Module.ccall: where the holders and buttons
// are on the page, and the solver's moves for the board as it stands, so that the test plays by
// touching the page as a player does.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "app/qa/autoplay.h"
#include "app/qa/finger.h"
#include "app/qa/object_path.h"
#include "core/holder.h"
#include "engine/runtime/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "platform/gles/ad_overlay.h"
#include "platform/web/web_frontend.h"

namespace web_qa {
engine::Engine* RunningEngine();
const engine::WebFrontend* RunningFrontend();
long long FramesStepped();
long long FramesDrawn();
}  // namespace web_qa

namespace {

nlohmann::json PagePoint(const engine::WebFrontend& frontend, glm::vec2 point) {
    glm::vec2 page = frontend.FrameToPage(point);
    return {page.x, page.y};
}

// [left, top, right, bottom] on the page of a rectangle of the frame.
nlohmann::json PageRect(const engine::WebFrontend& frontend, glm::vec2 corner, glm::vec2 size) {
    const glm::vec2 a = frontend.FrameToPage(corner), b = frontend.FrameToPage(corner + size);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

const char* Answer(const nlohmann::json& value) {
    static std::string text;
    text = value.dump();
    return text.c_str();
}

}  // namespace

extern "C" {

// {"holders": [[x, y], ...] in CSS pixels from the canvas's top left, "rings": each holder's ring
// colours bottom first, "moves": [[from, to], ...], "settled": true|false}, or null before the
// game runs.
EMSCRIPTEN_KEEPALIVE const char* spindle_qa_board() {
    engine::Engine* running = web_qa::RunningEngine();
    const engine::WebFrontend* frontend = web_qa::RunningFrontend();
    if (!running || !frontend)
        return Answer(nullptr);
    nlohmann::json holders = nlohmann::json::array();
    for (int i = 0; i < qa::BoardHolderCount(); ++i) {
        const Holder* holder = qa::BoardHolder(i);
        auto point = holder ? qa::HolderScreenPoint(*running, *holder) : std::nullopt;
        holders.push_back(point ? PagePoint(*frontend, *point) : nlohmann::json(nullptr));
    }
    nlohmann::json moves = nlohmann::json::array();
    const levelkit::Board board = qa::ReadBoard();
    levelkit::Solution solved = levelkit::Solve(board);
    for (const levelkit::Move& move : solved.moves)
        moves.push_back({move.from, move.to});
    // Settled: no ring is flying or landing, so the next touch meets the board at rest.
    return Answer({{"holders", holders},
                   {"rings", board.rings},
                   {"moves", moves},
                   {"settled", running->tweens().activeCount() == 0}});
}

// [x, y] in CSS pixels where a finger would press the UI element at `path`, or null.
EMSCRIPTEN_KEEPALIVE const char* spindle_qa_press_point(const char* path) {
    engine::Engine* running = web_qa::RunningEngine();
    const engine::WebFrontend* frontend = web_qa::RunningFrontend();
    if (!running || !frontend)
        return Answer(nullptr);
    engine::GameObject* element = qa::FindObject(running->scene(), path);
    auto point = element ? qa::PressPoint(*running, *element) : std::nullopt;
    return Answer(point ? PagePoint(*frontend, *point) : nlohmann::json(nullptr));
}

// The full-screen advert on screen, {"format": "interstitial"|"rewardedVideo", "secondsLeft",
// "rewarded", "close": [x, y] (its close button, CSS pixels), "closeRect": [left, top, right,
// bottom] (the button)}, or null; and whether the banner
// shows, {"banner": true|false} either way.
EMSCRIPTEN_KEEPALIVE const char* spindle_qa_advert() {
    engine::Engine* running = web_qa::RunningEngine();
    const engine::WebFrontend* frontend = web_qa::RunningFrontend();
    if (!running || !frontend)
        return Answer(nullptr);
    const engine::AdMediationStandIn& ads = running->adMediation();
    nlohmann::json answer = {{"banner", ads.bannerShown()}, {"screen", nullptr}};
    if (const auto& screen = ads.screen()) {
        const glm::ivec2 pixels{running->screen().width, running->screen().height};
        const engine::UiRect close = engine::AdCloseButtonRect(pixels, running->screenInsets());
        answer["screen"] = {
            {"format",
             screen->format == engine::AdFormat::Interstitial ? "interstitial" : "rewardedVideo"},
            {"secondsLeft", screen->secondsLeft},
            {"rewarded", screen->rewarded},
            {"close", PagePoint(*frontend, close.center())},
            {"closeRect", PageRect(*frontend, close.min, close.size())}};
    }
    return Answer(answer);
}

// Shows the interstitial the game keeps loaded, as the publisher layer does between levels once
// its conditions are met; 1 when one was ready, 0 otherwise.
EMSCRIPTEN_KEEPALIVE int spindle_qa_show_interstitial() {
    engine::Engine* running = web_qa::RunningEngine();
    if (!running || !running->adMediation().IsInterstitialReady())
        return 0;
    running->adMediation().ShowInterstitial();
    return 1;
}

// {"stepped": frames the game stepped, "drawn": those that drew something new}.
EMSCRIPTEN_KEEPALIVE const char* spindle_qa_frames() {
    return Answer({{"stepped", web_qa::FramesStepped()}, {"drawn", web_qa::FramesDrawn()}});
}

// How big the UI element at `path` shows, in CSS pixels: {"width", "height", "fontSize" (the
// size its text is drawn at, null without one)}, and the game screen's pixels per CSS pixel as
// the game knows them ("density"); null when there is no such element.
EMSCRIPTEN_KEEPALIVE const char* spindle_qa_element(const char* path) {
    engine::Engine* running = web_qa::RunningEngine();
    const engine::WebFrontend* frontend = web_qa::RunningFrontend();
    engine::GameObject* element = running ? qa::FindObject(running->scene(), path) : nullptr;
    if (!element || !frontend)
        return Answer(nullptr);
    const engine::UiRect rect = engine::ComputeUiLayout(*element).screenRect();
    const glm::vec2 a = frontend->FrameToPage(rect.min);
    const glm::vec2 b = frontend->FrameToPage(rect.max);
    // Frame pixels to CSS pixels, from a span of the frame as the page shows it.
    const glm::vec2 span =
        frontend->FrameToPage({0.0f, 0.0f}) - frontend->FrameToPage({1.0f, 1.0f});
    nlohmann::json fontSize = nullptr;
    for (const engine::UiDrawItem& item : engine::BuildUiDrawList(running->scene()))
        if (item.object == element && item.kind == engine::UiDrawItem::Kind::Text)
            fontSize = item.fontSize * std::abs(span.y);
    return Answer({{"width", std::abs(b.x - a.x)},
                   {"height", std::abs(b.y - a.y)},
                   {"fontSize", fontSize},
                   {"density", running->screenDensity()}});
}

// Whether the UI element at `path` is on screen and active.
EMSCRIPTEN_KEEPALIVE int spindle_qa_shown(const char* path) {
    engine::Engine* running = web_qa::RunningEngine();
    if (!running)
        return 0;
    engine::GameObject* element = qa::FindObject(running->scene(), path);
    return element && element->activeInHierarchy() ? 1 : 0;
}

// [[left, top, right, bottom], ...] in CSS pixels: every picture and text the UI draws, then the
// banner's strip; what a test that looks for the board's colours on the page leaves out.
EMSCRIPTEN_KEEPALIVE const char* spindle_qa_ui_rects() {
    engine::Engine* running = web_qa::RunningEngine();
    const engine::WebFrontend* frontend = web_qa::RunningFrontend();
    if (!running || !frontend)
        return Answer(nullptr);
    nlohmann::json rects = nlohmann::json::array();
    for (const engine::UiDrawItem& item : engine::BuildUiDrawList(running->scene()))
        rects.push_back(PageRect(*frontend, item.position, item.size));
    const engine::ScreenRect strip = running->bannerStrip();
    rects.push_back(PageRect(*frontend, glm::vec2(strip.x, strip.y),
                             glm::vec2(strip.width, static_cast<float>(strip.height))));
    return Answer(rects);
}

// {"paused": whether the game holds for a hidden page, "pauses": the paused flags the advert
// mediation heard so far, oldest first, "screen": [width, height] of the game's frame,
// "insets": [top, right, bottom, left] of it kept clear (frame pixels), "time": the engine's
// unscaled seconds}.
EMSCRIPTEN_KEEPALIVE const char* spindle_qa_lifecycle() {
    engine::Engine* running = web_qa::RunningEngine();
    const engine::WebFrontend* frontend = web_qa::RunningFrontend();
    if (!running || !frontend)
        return Answer(nullptr);
    const engine::ScreenInsets& insets = running->screenInsets();
    return Answer({{"paused", frontend->paused()},
                   {"pauses", running->adMediation().pauses()},
                   {"screen", {running->screen().width, running->screen().height}},
                   {"insets", {insets.top, insets.right, insets.bottom, insets.left}},
                   {"time", running->time().unscaledTime}});
}
}
