// The window build of one frame: the window's events become the engine's touches and screen size,
// then the engine's scene and its UI are drawn. The executable and the benchmarks share it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/frame_target.h"
#include "platform/sdl/haptic_cue.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/ui_renderer.h"

namespace engine {

class Engine;

class WindowFrontend {
  public:
    // Opens the window and sets the engine's screen to its drawable size; nullptr with `error`
    // and `why` filled when there is no window to be had.
    static std::unique_ptr<WindowFrontend> Open(Engine& engine, const WindowConfig& config,
                                                SdlWindow::OpenError& error, std::string& why);
    ~WindowFrontend();

    // Before the engine steps: events in, touches for the frame set. False once closed.
    bool PumpEvents();
    // After the engine stepped: the scene, then the UI, into the back buffer.
    void Render();
    void Present() { window_->Present(); }
    // The last frame rendered, as the window shows it (edges smoothed), as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file) const;

    SdlWindow& window() { return *window_; }
    const SceneRenderer& sceneRenderer() const { return *scene_; }
    const UiRenderer& uiRenderer() const { return *ui_; }
    const FrameTarget& frameTarget() const { return *frame_; }
    const HapticCue& hapticCue() const { return hapticCue_; }

  private:
    WindowFrontend(Engine& engine, std::unique_ptr<SdlWindow> window);
    void SyncScreenSize();

    Engine& engine_;
    HapticCue hapticCue_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<FrameTarget> frame_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
};

}  // namespace engine
