// The browser build of one frame, as WindowFrontend is the window's: the page's touches and mouse
// become the engine's touches, the canvas follows the page's size and pixel ratio, and the scene,
// its UI and the adverts are drawn into the WebGL 2 canvas by the window's renderer (the UI alone
// over the kept scene when only it changed).
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/driving_finger.h"
#include "engine/input/touch_tracker.h"
#include "platform/gles/ad_overlay.h"
#include "platform/gles/frame_change.h"
#include "platform/gles/frame_target.h"
#include "platform/gles/haptic_cue.h"
#include "platform/gles/scene_cache.h"
#include "platform/gles/scene_renderer.h"
#include "platform/gles/ui_renderer.h"
#include "platform/web/page_visibility.h"

namespace engine {

class Engine;

class WebFrontend {
  public:
    static constexpr const char* kCanvas = "#canvas";

    // The page's touches, mouse and canvas size for the engine, and the browser's text measure;
    // no drawing until StartRenderer.
    static std::unique_ptr<WebFrontend> Open(Engine& engine);
    // The WebGL 2 context on the page's canvas and the renderer's programs; false with `why`
    // when the browser has no WebGL 2 (`noWebGl2`) or the programs do not build. Made after the
    // scene is loaded: making the first context waits for the browser's GPU process to start,
    // and the scene is loaded meanwhile rather than after.
    bool StartRenderer(std::string& why, bool& noWebGl2);
    ~WebFrontend();
    WebFrontend(const WebFrontend&) = delete;
    WebFrontend& operator=(const WebFrontend&) = delete;

    // Before the engine steps: the canvas sized, the touches of the frame handed over.
    void PumpEvents();
    // After the engine stepped: the frame into the canvas, unless it would show exactly what the
    // canvas shows already, or a picture of it is not decoded yet (then a later frame draws it);
    // whether it was drawn. Nothing is drawn before StartRenderer.
    bool Render();
    // Starts decoding the pictures the scene shows now, ahead of the frame that draws them.
    void AskForPictures();

    // Whether the page is hidden: the game is paused, draws nothing and its sound is held.
    bool paused() const { return visibility_.hidden(); }

    // The canvas in device pixels, origin bottom-left, and CSS pixels per device pixel.
    glm::ivec2 drawableSize() const { return drawable_; }
    double pixelRatio() const { return pixelRatio_; }
    // A point of the game's frame (pixels, origin bottom-left) as a CSS point of the canvas
    // (origin top-left), where a finger would touch it.
    glm::vec2 FrameToPage(glm::vec2 point) const;

  private:
    explicit WebFrontend(Engine& engine);
    void SyncCanvasSize();
    // What the UI draws this frame: the scene's UI, the banner, the haptic cue and the advert.
    std::vector<UiDrawItem> FrameItems(glm::ivec2 pixels);
    // Whether every picture of `items` is decoded; starts decoding those that are not.
    bool PicturesDecoded(const std::vector<UiDrawItem>& items);
    glm::vec2 PagePointToPixels(double x, double y) const;
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    // The application's pause when the page is hidden, its resume when shown again.
    void OnPageHidden(bool hidden);

    Engine& engine_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    HapticCue hapticCue_;
    AdOverlay adOverlay_;
    DrivingFinger driver_;
    TouchTracker touches_;
    bool mouseDown_ = false;
    SceneFingerprint sceneFingerprint_;
    FrameChange change_;  // the fingerprint of the frame the canvas shows
    glm::ivec2 drawable_{0};
    glm::dvec2 cssSize_{0.0};
    double pixelRatio_ = 1.0;
    // Signalled once the GPU has drawn the last frame sent: a slow one (software WebGL on a busy
    // phone) is never handed a second frame to catch up on meanwhile, so what it draws is the
    // newest frame, and a page that reloads or closes waits for one frame at the most.
    GLsync inFlight_ = nullptr;
    std::unique_ptr<FrameTarget> frame_;
    std::unique_ptr<SceneCache> sceneCache_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    PictureSource pictures_;     // asks whether a frame's pictures are decoded yet
    PageVisibility visibility_;  // last: it calls into the rest
};

}  // namespace engine
