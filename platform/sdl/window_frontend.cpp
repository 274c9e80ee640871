#include "platform/sdl/window_frontend.h"

#include <SDL_image.h>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui_draw_list.h"
#include "platform/sdl/screenshot.h"

namespace engine {

WindowFrontend::WindowFrontend(Engine& engine, std::unique_ptr<SdlWindow> window)
    : engine_(engine), window_(std::move(window)) {}

WindowFrontend::~WindowFrontend() {
    // GL objects go while their context is still there.
    ui_.reset();
    scene_.reset();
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
    if (!self->scene_->Init() || !self->ui_->Init()) {
        error = SdlWindow::OpenError::Failed;
        why = "the renderer's shaders do not build on this OpenGL ES driver";
        return nullptr;
    }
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
    scene_->Draw(engine_.scene(), pixels);
    ui_->Draw(BuildUiDrawList(engine_.scene()), pixels);
}

bool WindowFrontend::SaveScreenshot(const std::filesystem::path& file) const {
    return SaveFramebufferPng(file, window_->drawableSize());
}

}  // namespace engine
