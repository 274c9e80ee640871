#include "platform/web/web_frontend.h"

#include <emscripten.h>

#include <cmath>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "platform/gles/frame_change.h"
#include "platform/gles/frame_fit.h"
#include "platform/gles/game_frame_io.h"
#include "platform/web/web_audio_backend.h"
#include "platform/web/web_page.h"

// clang-format off
// Android's vibrator pattern starts with a pause; the browser's with a buzz.
EM_JS(void, spindle_vibrate, (const long* pattern, int count), {
    // Browsers refuse (and complain) before the player has touched the page.
    if (!navigator.vibrate || (navigator.userActivation && !navigator.userActivation.hasBeenActive))
        return;
    const durations = [];
    for (let i = 0; i < count; i++)
        durations.push(HEAP32[(pattern >> 2) + i]);
    try {
        navigator.vibrate(durations);
    } catch (e) {
    }
});
// The page's env(safe-area-inset-*) over the canvas, in CSS pixels: top, right, bottom, left.
EM_JS(void, spindle_safe_insets, (const char* canvasSelector, double* out), {
    let probe = Module.spindleInsetProbe;
    if (!probe) {
        probe = Module.spindleInsetProbe = document.createElement("div");
        probe.style.cssText = "position: fixed; inset: 0; visibility: hidden; pointer-events: none; " +
            "padding: env(safe-area-inset-top, 0px) env(safe-area-inset-right, 0px) " +
            "env(safe-area-inset-bottom, 0px) env(safe-area-inset-left, 0px)";
        document.body.appendChild(probe);
    }
    const style = getComputedStyle(probe);
    const canvas = document.querySelector(UTF8ToString(canvasSelector));
    const box = canvas ? canvas.getBoundingClientRect() : { top: 0, left: 0, right: innerWidth, bottom: innerHeight };
    // What of each inset lies over the canvas.
    const over = [parseFloat(style.paddingTop) - box.top, parseFloat(style.paddingRight) - (innerWidth - box.right),
                  parseFloat(style.paddingBottom) - (innerHeight - box.bottom), parseFloat(style.paddingLeft) - box.left];
    for (let i = 0; i < 4; i++)
        HEAPF64[(out >> 3) + i] = Math.max(0, over[i] || 0);
});
// clang-format on

namespace engine {
namespace {

constexpr int kMultisamples = 4;
// Light, medium and heavy taps, as short buzzes.
constexpr long kImpactMilliseconds[] = {10, 20, 35};

void Vibrate(const HapticRequest& request) {
    std::vector<long> pattern;
    switch (request.kind) {
        case HapticRequestKind::Vibrate:
            pattern = {request.milliseconds};
            break;
        case HapticRequestKind::VibratePattern:
            pattern = request.pattern;
            if (!pattern.empty() && pattern.front() == 0)
                pattern.erase(pattern.begin());
            else
                pattern.insert(pattern.begin(), 0);  // the browser's pattern starts buzzing
            break;
        case HapticRequestKind::Cancel:
            pattern = {0};
            break;
        case HapticRequestKind::Impact:
            pattern = {kImpactMilliseconds[std::clamp(request.impact, 0, 2)]};
            break;
    }
    spindle_vibrate(pattern.data(), static_cast<int>(pattern.size()));
}

}  // namespace

WebFrontend::WebFrontend(Engine& engine)
    : engine_(engine),
      adOverlay_(engine.adMediation()),
      pictures_(engine.resources()),
      visibility_([this](bool hidden) { OnPageHidden(hidden); }) {
    // As in the window: adverts stay until the player closes them.
    engine_.adMediation().SetClosesByItself(false);
    auto buzz = [this](const HapticRequest& request) {
        Vibrate(request);
        if (request.kind != HapticRequestKind::Cancel)
            hapticCue_.Start(engine_.time().unscaledTime, LookOf(request));
    };
    engine_.androidVibrator().SetListener(buzz);
    engine_.iosHaptics().SetListener(buzz);
}

WebFrontend::~WebFrontend() {
    emscripten_set_touchstart_callback(kCanvas, nullptr, false, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, false, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, false, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, false, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, false, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
    engine_.ui().SetTextMeasure({});
    engine_.androidVibrator().SetListener({});
    engine_.iosHaptics().SetListener({});
    if (inFlight_)
        glDeleteSync(inFlight_);
    ui_.reset();
    scene_.reset();
    sceneCache_.reset();
    frame_.reset();
    if (context_)
        emscripten_webgl_destroy_context(context_);
}

std::unique_ptr<WebFrontend> WebFrontend::Open(Engine& engine) {
    std::unique_ptr<WebFrontend> self(new WebFrontend(engine));
    // The texts are measured by the browser's canvas 2D, which needs no WebGL.
    self->ui_ = std::make_unique<UiRenderer>(engine.resources());
    UiRenderer* ui = self->ui_.get();
    engine.ui().SetTextMeasure([ui](std::string_view text, float pixelSize, bool bold) {
        return ui->TextWidth(text, pixelSize, bold);
    });
    void* me = self.get();
    emscripten_set_touchstart_callback(kCanvas, me, false, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, me, false, OnTouch);
    emscripten_set_touchend_callback(kCanvas, me, false, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, me, false, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, me, false, OnMouse);
    // Moves and releases outside the canvas still belong to a press that began on it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, me, false, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, me, false, OnMouse);
    self->SyncCanvasSize();
    return self;
}

bool WebFrontend::StartRenderer(std::string& why, bool& noWebGl2) {
    noWebGl2 = false;
    if (context_)
        return true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    // The frame target multisamples the frame itself, as in the window.
    attributes.antialias = false;
    attributes.depth = true;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_LOW_POWER;
    // The renderer keeps to WebGL 2 itself; enabling every extension costs the start a wait
    // for the GPU process per extension.
    attributes.enableExtensionsByDefault = false;
    context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context_ <= 0) {
        why = "this browser has no WebGL 2";
        noWebGl2 = true;
        context_ = 0;
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    web_page::Reached("context");
    scene_ = std::make_unique<SceneRenderer>();
    frame_ = std::make_unique<FrameTarget>(kMultisamples);
    sceneCache_ = std::make_unique<SceneCache>();
    // The first resolve is checked at the frame after it: an error query holds the page up until
    // the GPU process has drawn everything sent so far, the whole first frame included.
    frame_->CheckResolveAtNextFrame();
    frame_->TrustCompleteness();
    if (!scene_->Init() || !ui_->Init(scene_->quadProgram()) || !sceneCache_->Init()) {
        why = "the renderer's shaders do not build on this browser's WebGL 2";
        return false;
    }
    return true;
}

void WebFrontend::SyncCanvasSize() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const glm::ivec2 drawable{std::max(1, static_cast<int>(std::lround(cssWidth * ratio))),
                              std::max(1, static_cast<int>(std::lround(cssHeight * ratio)))};
    if (drawable != drawable_) {
        emscripten_set_canvas_element_size(kCanvas, drawable.x, drawable.y);
        drawable_ = drawable;
    }
    cssSize_ = {cssWidth, cssHeight};
    pixelRatio_ = ratio;
    // A resolution the game asked for stays the frame's size, scaled to the canvas.
    glm::ivec2 size = drawable_;
    if (const auto& request = engine_.lastScreenResolutionRequest())
        size = {request->width, request->height};
    engine_.screen().width = size.x;
    engine_.screen().height = size.y;
    engine_.SetScreenDensity(FrameDensity(size, drawable_, static_cast<float>(ratio)));
    // The canvas spans the whole screen, notch and home bar too: the game keeps inside them.
    double css[4] = {};
    spindle_safe_insets(kCanvas, css);
    const double sx = cssWidth > 0.0 ? drawable_.x / cssWidth : ratio;
    const double sy = cssHeight > 0.0 ? drawable_.y / cssHeight : ratio;
    auto pixels = [](double points, double scale) {
        return static_cast<int>(std::ceil(points * scale - 1e-3));
    };
    const ScreenInsets canvasInsets{pixels(css[0], sy), pixels(css[1], sx), pixels(css[2], sy),
                                    pixels(css[3], sx)};
    engine_.SetScreenInsets(FrameInsets(canvasInsets, size, drawable_));
}

glm::vec2 WebFrontend::PagePointToPixels(double x, double y) const {
    const double sx = cssSize_.x > 0.0 ? drawable_.x / cssSize_.x : pixelRatio_;
    const double sy = cssSize_.y > 0.0 ? drawable_.y / cssSize_.y : pixelRatio_;
    return {static_cast<float>(x * sx), static_cast<float>((cssSize_.y - y) * sy)};
}

glm::vec2 WebFrontend::FrameToPage(glm::vec2 point) const {
    const glm::ivec2 frame{engine_.screen().width, engine_.screen().height};
    const FrameFit fit = FitFrame(frame, drawable_);
    const glm::vec2 scale = glm::vec2(fit.size) / glm::max(glm::vec2(frame), glm::vec2(1.0f));
    const glm::vec2 window = glm::vec2(fit.offset) + point * scale;
    const double sx = cssSize_.x > 0.0 ? cssSize_.x / drawable_.x : 1.0 / pixelRatio_;
    const double sy = cssSize_.y > 0.0 ? cssSize_.y / drawable_.y : 1.0 / pixelRatio_;
    return {static_cast<float>(window.x * sx), static_cast<float>(cssSize_.y - window.y * sy)};
}

EM_BOOL WebFrontend::OnTouch(int type, const EmscriptenTouchEvent* event, void* data) {
    auto* self = static_cast<WebFrontend*>(data);
    WebAudioBackend::Unlock();  // the browser lets sound start from a touch
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged)
            continue;
        const glm::vec2 at = self->PagePointToPixels(touch.targetX, touch.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                self->touches_.Press(touch.identifier, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                self->touches_.Move(touch.identifier, at);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                self->touches_.Release(touch.identifier, at);
                break;
            default:
                // The browser took this finger over (a system gesture): nothing is released,
                // and the other fingers stay down.
                self->touches_.Cancel(touch.identifier);
                break;
        }
    }
    // Taken: no page scroll, no zoom, no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL WebFrontend::OnMouse(int type, const EmscriptenMouseEvent* event, void* data) {
    auto* self = static_cast<WebFrontend*>(data);
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE)
        return EM_FALSE;
    const glm::vec2 at = self->PagePointToPixels(event->targetX, event->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            WebAudioBackend::Unlock();
            self->mouseDown_ = true;
            self->touches_.Press(TouchTracker::kMouse, at);
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            if (!self->mouseDown_)
                return EM_FALSE;
            self->touches_.Move(TouchTracker::kMouse, at);
            break;
        default:
            if (!self->mouseDown_)
                return EM_FALSE;
            self->mouseDown_ = false;
            self->touches_.Release(TouchTracker::kMouse, at);
            break;
    }
    return EM_TRUE;
}

void WebFrontend::OnPageHidden(bool hidden) {
    // A hidden page is a paused phone app; showing it again resumes it.
    if (hidden) {
        log::Info("page hidden: the game pauses");
        touches_.CancelAll();
        mouseDown_ = false;
        WebAudioBackend::HoldForHiddenPage(true);
        engine_.application().NotifyPause(true);
        return;
    }
    log::Info("page shown: the game resumes");
    WebAudioBackend::HoldForHiddenPage(false);
    engine_.application().NotifyPause(false);
    change_.Force();  // the browser may have let go of what the canvas showed
}

void WebFrontend::PumpEvents() {
    SyncCanvasSize();
    HandTouchesToGame(engine_, adOverlay_, driver_, touches_.TakeFrame(), drawable_);
}

std::vector<UiDrawItem> WebFrontend::FrameItems(glm::ivec2 pixels) {
    return FrameUiItems(engine_, adOverlay_, hapticCue_, pixels);
}

bool WebFrontend::PicturesDecoded(const std::vector<UiDrawItem>& items) {
    bool decoded = true;
    for (const UiDrawItem& item : items)
        if (!item.sprite.empty() && !pictures_.Decoded(item.sprite))
            decoded = false;
    return decoded;
}

void WebFrontend::AskForPictures() {
    PicturesDecoded(FrameItems({engine_.screen().width, engine_.screen().height}));
}

bool WebFrontend::Render() {
    if (!context_ || !scene_)
        return false;
    const glm::ivec2 pixels{engine_.screen().width, engine_.screen().height};
    const std::vector<UiDrawItem> items = FrameItems(pixels);
    // The canvas keeps showing the last frame as long as nothing is drawn into it.
    Fingerprint scene;
    scene.Add(pixels);
    scene.Add(drawable_);
    sceneFingerprint_.Add(scene, engine_.scene());
    Fingerprint ui;
    AddUi(ui, items);
    const FramePrint print{scene.value(), ui.value()};
    const FrameWork work = change_.Due(print);
    if (work == FrameWork::None)
        return false;
    // Drawn without a picture, the frame would not be redrawn when it comes: the canvas keeps
    // what it shows until every picture of the frame is decoded.
    if (!PicturesDecoded(items))
        return false;
    if (inFlight_) {
        if (glClientWaitSync(inFlight_, 0, 0) == GL_TIMEOUT_EXPIRED)
            return false;  // a later step draws what is newest by then
        glDeleteSync(inFlight_);
        inFlight_ = nullptr;
    }
    frame_->Begin(pixels);
    DrawSceneLayer(*frame_, *sceneCache_, *scene_, engine_.scene(), pixels, work,
                   change_.SceneWorthKeeping(print));
    ui_->Draw(items, pixels, true);
    frame_->Finish(drawable_);
    inFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    change_.Drawn(print);
    // A picture drawn from a near size is made at its own once it holds still; a first resolve
    // is checked by the next frame, drawn resolved offscreen should it have failed.
    if (ui_->sharpenNext() || frame_->resolveCheckDue())
        change_.ForceInterface();
    return true;
}

}  // namespace engine
