#include "platform/sdl/window_frontend.h"

#include <SDL_image.h>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "platform/sdl/screenshot.h"

namespace engine {

WindowFrontend::WindowFrontend(Engine& engine, std::unique_ptr<SdlWindow> window)
    : engine_(engine), window_(std::move(window)) {
    auto cue = [this](const HapticRequest& request) {
        // Stopping a vibration is not one.
        if (request.kind != HapticRequestKind::Cancel)
            hapticCue_.Start(engine_.time().unscaledTime);
    };
    engine_.androidVibrator().SetListener(cue);
    engine_.iosHaptics().SetListener(cue);
}

WindowFrontend::~WindowFrontend() {
    engine_.ui().SetTextMeasure({});
    engine_.androidVibrator().SetListener({});
    engine_.iosHaptics().SetListener({});
    // GL objects go while their context is still there.
    ui_.reset();
    scene_.reset();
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
    if (!self->scene_->Init() || !self->ui_->Init()) {
        error = SdlWindow::OpenError::Failed;
        why = "the renderer's shaders do not build on this OpenGL ES driver";
        return nullptr;
    }
    UiRenderer* ui = self->ui_.get();
    engine.ui().SetTextMeasure([ui](std::string_view text, float pixelSize, bool bold) {
        return ui->TextWidth(text, pixelSize, bold);
    });
    self->SyncScreenSize();
    return self;
}

void WindowFrontend::SyncScreenSize() {
    glm::ivec2 size = window_->drawableSize();
    engine_.screen().width = size.x;
    engine_.screen().height = size.y;
}

bool WindowFrontend::PumpEvents() {
    bool open = window_->PumpEvents();
    SyncScreenSize();
    auto touches = window_->TakeTouches();
    // Frames without a finger down leave the engine's own touches (a scripted finger) alone.
    if (!touches.empty())
        engine_.input().SetTouches(std::move(touches));
    return open;
}

void WindowFrontend::Render() {
    const glm::ivec2 pixels = window_->drawableSize();
    frame_->Begin(pixels);
    scene_->Draw(engine_.scene(), pixels);
    std::vector<UiDrawItem> items = BuildUiDrawList(engine_.scene());
    hapticCue_.AppendTo(items, pixels, engine_.time().unscaledTime);
    ui_->Draw(items, pixels);
    frame_->Finish();
}

bool WindowFrontend::SaveScreenshot(const std::filesystem::path& file) const {
    // The resolved frame, as the window shows it; the back buffer may already be swapped away.
    frame_->BindForReading();
    const bool saved = SaveFramebufferPng(file, window_->drawableSize());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return saved;
}

}  // namespace engine
