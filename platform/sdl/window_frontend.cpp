/*
 * Runs the windowed game's frame in two halves around the engine's step. Beforehand, PumpEvents
 * turns window events into screen size, pause notices, touches and typing; afterwards,
 * RenderChanges has Gather read the engine into a Frame, and Draw puts that Frame on GL if its
 * prints call for it. change_ carries what was last drawn from one frame to the next. Open makes
 * the window before the renderers, which need its GL context.
 */
#include "platform/sdl/window_frontend.h"

#include <SDL_image.h>

#include <optional>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "platform/gles/frame_fit.h"
#include "platform/gles/game_frame_io.h"
#include "platform/gles/program_cache.h"
#include "platform/sdl/screenshot.h"

namespace engine {

WindowFrontend::WindowFrontend(Engine& engine, std::unique_ptr<SdlWindow> window)
    : engine_(engine), adOverlay_(engine.adMediation()), window_(std::move(window)) {
    // A window's adverts stay until the player closes them.
    engine_.adMediation().SetClosesByItself(false);
    // Both vibration APIs share this one cue, and it captures `this`, so the destructor has to
    // clear both listeners.
    auto cue = [this](const HapticRequest& request) {
        // Stopping a vibration is not one.
        if (request.kind != HapticRequestKind::Cancel)
            hapticCue_.Start(engine_.time().unscaledTime, LookOf(request));
    };
    engine_.androidVibrator().SetListener(cue);
    engine_.iosHaptics().SetListener(cue);
}

WindowFrontend::~WindowFrontend() {
    // The engine must outlive this object. Its callbacks point at this object and its UI renderer,
    // so they are cleared before either goes.
    engine_.ui().SetTextMeasure({});
    engine_.androidVibrator().SetListener({});
    engine_.iosHaptics().SetListener({});
    // GL objects go while their context is still there.
    ui_.reset();
    scene_.reset();
    sceneCache_.reset();
    frame_.reset();
    IMG_Quit();
    window_.reset();
}

std::unique_ptr<WindowFrontend> WindowFrontend::Open(Engine& engine, const WindowConfig& config,
                                                     SdlWindow::OpenError& error,
                                                     std::string& why) {
    auto window = SdlWindow::Open(config, error, why);
    if (!window)
        return nullptr;
    std::unique_ptr<WindowFrontend> self(new WindowFrontend(engine, std::move(window)));
    IMG_Init(IMG_INIT_PNG);
    self->scene_ = std::make_unique<SceneRenderer>();
    self->ui_ = std::make_unique<UiRenderer>(engine.resources());
    self->frame_ = std::make_unique<FrameTarget>(config.multisamples);
    self->sceneCache_ = std::make_unique<SceneCache>();
    std::optional<ProgramCache> programs;
    if (!config.programCache.empty())
        programs.emplace(config.programCache);
    // Points into a local that ends with Open, so it is good for the Init calls only.
    ProgramBinaries* binaries = programs ? &*programs : nullptr;
    // The order matters: the UI is given the scene renderer's quad program, which is asked for
    // only after the scene's Init succeeded.
    if (!self->scene_->Init(binaries) || !self->ui_->Init(self->scene_->quadProgram()) ||
        !self->sceneCache_->Init(binaries)) {
        error = SdlWindow::OpenError::Failed;
        why = "the renderer's shaders do not build on this OpenGL ES driver";
        return nullptr;
    }
    if (programs)
        programs->Save();
    UiRenderer* ui = self->ui_.get();
    engine.ui().SetTextMeasure([ui](std::string_view text, float pixelSize, bool bold) {
        return ui->TextWidth(text, pixelSize, bold);
    });
    self->SyncScreenSize();
    return self;
}

void WindowFrontend::SyncScreenSize() {
    // A requested resolution stays the frame's size until the next request, whatever the window
    // does; full screen is never taken on a desktop.
    glm::ivec2 size = window_->drawableSize();
    if (const auto& request = engine_.lastScreenResolutionRequest())
        size = {request->width, request->height};
    engine_.screen().width = size.x;
    engine_.screen().height = size.y;
    engine_.SetScreenDensity(
        FrameDensity(size, window_->drawableSize(), window_->pixelsPerPoint()));
}

bool WindowFrontend::PumpEvents() {
    bool open = window_->PumpEvents();
    // The events just pumped may have resized the window, so the size is renewed before touches
    // are handed on.
    SyncScreenSize();
    for (bool focused : window_->TakeFocusChanges()) {
        change_.Force();
        // Only a window that lost the focus comes back: opening it is no resume.
        if (focused == !paused_)
            continue;
        // From paused_ = false, a gain is skipped (true == !false), a loss notifies true, a second
        // loss is skipped (false == !true), and the next gain notifies false.
        paused_ = !focused;
        engine_.application().NotifyPause(paused_);
    }
    PumpTouches();
    UiSystem& ui = engine_.ui();
    for (const KeyboardInput& key : window_->TakeKeyboard()) {
        switch (key.kind) {
            case KeyboardInput::Kind::Text:
                ui.TypeText(key.text);
                break;
            case KeyboardInput::Kind::Backspace:
                ui.Backspace();
                break;
            case KeyboardInput::Kind::Return:
                ui.Submit();
                break;
        }
    }
    // Asked after the typing, which may have moved the focus. Repeating the same value each frame
    // costs nothing, as SetTextInput returns early.
    window_->SetTextInput(ui.focusedField() != nullptr);
    return open;
}

void WindowFrontend::PumpTouches() {
    HandTouchesToGame(engine_, adOverlay_, driver_, window_->TakeTouches(),
                      window_->drawableSize());
}

WindowFrontend::Frame WindowFrontend::Gather() {
    Frame frame;
    frame.pixels = {engine_.screen().width, engine_.screen().height};
    frame.ui = FrameUiItems(engine_, adOverlay_, hapticCue_, frame.pixels);
    Fingerprint scene;
    scene.Add(frame.pixels);
    // With a fixed requested resolution, frame.pixels stays the same when the window is resized;
    // adding the drawable size still changes the print.
    scene.Add(window_->drawableSize());
    sceneFingerprint_.Add(scene, engine_.scene());
    Fingerprint ui;
    AddUi(ui, frame.ui);
    frame.print = {scene.value(), ui.value()};
    return frame;
}

void WindowFrontend::Draw(const Frame& frame, FrameWork work, bool reuseNearSizes) {
    frame_->Begin(frame.pixels);
    // SceneWorthKeeping is asked before Drawn is told of this frame. Only a true result counts as
    // a scene pass, so scenePasses_ can lag behind framesDrawn_.
    if (DrawSceneLayer(*frame_, *sceneCache_, *scene_, engine_.scene(), frame.pixels, work,
                       change_.SceneWorthKeeping(frame.print)))
        ++scenePasses_;
    ui_->Draw(frame.ui, frame.pixels, reuseNearSizes);
    frame_->Finish(window_->drawableSize());
    change_.Drawn(frame.print);
    // A picture drawn from a near size is made at its own once it holds still.
    if (ui_->sharpenNext())
        change_.ForceInterface();
    ++framesDrawn_;
}

bool WindowFrontend::RenderChanges() {
    Frame frame = Gather();
    // Taken here rather than with the events: a scripted run pumps the window's events itself.
    if (window_->TakeExposed())
        change_.Force();
    // Due comes after the exposure check so that a forced redraw counts in this very frame; the
    // window starts out exposed, so the first call is forced.
    const FrameWork work = change_.Due(frame.print);
    if (work == FrameWork::None)
        return false;
    Draw(frame, work, true);
    return true;
}

void WindowFrontend::Render() {
    // The result is dropped on purpose: this whole draw already answers the exposure, and the next
    // RenderChanges need not repeat it.
    window_->TakeExposed();
    Draw(Gather(), FrameWork::Whole, false);
}

bool WindowFrontend::SaveScreenshot(const std::filesystem::path& file) const {
    // The frame as the window shows it; the back buffer may already be swapped away.
    frame_->BindForReading();
    const bool saved = SaveFramebufferPng(file, frame_->shownSize());
    // Unbound whether or not the file was written, so later reads do not come from the frame's
    // buffer.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return saved;
}

}  // namespace engine
