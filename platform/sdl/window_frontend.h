// The window build of one frame: the window's events become the engine's touches, screen size
// and pause notices, then the engine's scene, its UI and the adverts on screen are drawn. The
// frame is drawn at the engine's screen size: the window's, unless the game asked for another
// resolution, which is then scaled to the window (as a phone scales its surface), touches mapped
// back into it. A frame is drawn only when it would look different from the one on screen
// (FrameChange), and one in which only the UI changed is drawn over the scene kept from the last
// (SceneCache). The executable and the benchmarks share it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/input/driving_finger.h"
#include "platform/gles/ad_overlay.h"
#include "platform/gles/frame_change.h"
#include "platform/gles/frame_target.h"
#include "platform/gles/haptic_cue.h"
#include "platform/gles/scene_cache.h"
#include "platform/gles/scene_renderer.h"
#include "platform/gles/ui_renderer.h"
#include "platform/sdl/sdl_window.h"

namespace engine {

class Engine;

class WindowFrontend {
  public:
    // Opens the window and sets the engine's screen to its drawable size; nullptr with `error`
    // and `why` filled when there is no window to be had.
    static std::unique_ptr<WindowFrontend> Open(Engine& engine, const WindowConfig& config,
                                                SdlWindow::OpenError& error, std::string& why);
    ~WindowFrontend();

    // Before the engine steps: events in, touches for the frame set (none reach the game while a
    // full-screen advert shows), the window's focus lost and regained told to the game as a
    // pause and a resume. False once closed.
    bool PumpEvents();
    // After the engine stepped: draws the scene, the UI and the adverts into the back buffer when
    // anything of them changed since the last frame drawn, or the window was uncovered, resized
    // or its focus changed; only the UI over the kept scene when the scene held still. True when
    // it drew: Present then shows the frame.
    bool RenderChanges();
    // Draws the frame whole whatever changed, every picture at the size it is shown
    // (screenshots).
    void Render();
    void Present() { window_->Present(); }
    // Frames drawn since the window opened, and how many of them drew the 3D scene.
    long long framesDrawn() const { return framesDrawn_; }
    long long scenePasses() const { return scenePasses_; }
    // The last frame rendered, as the window shows it (edges smoothed, at the window's size), as
    // a PNG.
    bool SaveScreenshot(const std::filesystem::path& file) const;

    SdlWindow& window() { return *window_; }
    const SceneRenderer& sceneRenderer() const { return *scene_; }
    const UiRenderer& uiRenderer() const { return *ui_; }
    const FrameTarget& frameTarget() const { return *frame_; }
    const SceneCache& sceneCache() const { return *sceneCache_; }
    const HapticCue& hapticCue() const { return hapticCue_; }

  private:
    // What a frame shows, gathered from the engine without touching GL.
    struct Frame {
        glm::ivec2 pixels{0};
        std::vector<UiDrawItem> ui;
        FramePrint print;
    };
    Frame Gather();
    void Draw(const Frame& frame, FrameWork work, bool reuseNearSizes);
    // The window's touches, in the frame's pixels, past the advert on screen.
    void PumpTouches();
    WindowFrontend(Engine& engine, std::unique_ptr<SdlWindow> window);
    void SyncScreenSize();

    Engine& engine_;
    HapticCue hapticCue_;
    AdOverlay adOverlay_;
    DrivingFinger driver_;
    bool paused_ = false;  // the focus was lost and not yet regained
    SceneFingerprint sceneFingerprint_;
    FrameChange change_;
    long long framesDrawn_ = 0;
    long long scenePasses_ = 0;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<FrameTarget> frame_;
    std::unique_ptr<SceneCache> sceneCache_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
};

}  // namespace engine
