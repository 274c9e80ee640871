// The game's window: an SDL2 window with an OpenGL ES 3 context, whose events become the engine's
// touches, screen size and text input. Opening it is the only place that knows about displays.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/touch_tracker.h"

namespace engine {

struct WindowConfig {
    std::string title = "Spindle";
    int width = 450;  // window size in screen coordinates
    int height = 800;
    bool vsync = true;
    int multisamples = 4;  // samples per pixel of each frame, 0 for none
    // The file the linked shader programs are kept in between launches; empty for none.
    std::filesystem::path programCache;
};

// Whether a display server is there to open a window on: X11 or Wayland, or a video driver the
// user picked by hand. SDL alone would quietly fall back to an invisible offscreen driver.
bool DisplayAvailable();

// Window coordinates (origin top-left) to drawable pixels with the origin bottom-left.
glm::vec2 WindowToScreenPixels(glm::vec2 window, glm::ivec2 windowSize, glm::ivec2 drawableSize);

// One piece of typing: text (UTF-8), a backspace or a return.
struct KeyboardInput {
    enum class Kind { Text, Backspace, Return };
    Kind kind = Kind::Text;
    std::string text;
};

class SdlWindow {
  public:
    enum class OpenError { None, NoDisplay, Failed };

    // nullptr with the reason in `error` (and `why` for a log line) when no window can be had.
    static std::unique_ptr<SdlWindow> Open(const WindowConfig& config, OpenError& error,
                                           std::string& why);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles every pending event; false once the window has been closed.
    bool PumpEvents();
    // The touches gathered since the previous call, for the coming frame.
    std::vector<Touch> TakeTouches() { return touches_.TakeFrame(); }
    // The focus changes since the previous call, oldest first: true gained, false lost.
    std::vector<bool> TakeFocusChanges() { return std::exchange(focusChanges_, {}); }
    // Whether the window was shown, restored or uncovered since the previous call: what it showed
    // may be gone.
    bool TakeExposed() { return std::exchange(exposed_, false); }
    // Sleeps until an event comes or `seconds` have passed; the event stays for PumpEvents.
    // True when one came.
    bool WaitForEvent(double seconds);
    // Size of the framebuffer in pixels (may exceed the window size on high-density screens).
    glm::ivec2 drawableSize() const { return drawable_; }
    // Framebuffer pixels per window coordinate: 1, or 2 on a high-density display.
    float pixelsPerPoint() const;
    void Present();

    // What was typed since the previous call, for the UI's text fields.
    std::vector<KeyboardInput> TakeKeyboard() { return std::exchange(keyboard_, {}); }
    // Asks the system for typed text (the on-screen keyboard on a phone) while a field has focus.
    void SetTextInput(bool on);

  private:
    SdlWindow() = default;
    void RefreshDrawableSize();
    glm::vec2 MousePixels(int x, int y) const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    glm::ivec2 drawable_{0};
    glm::ivec2 windowSize_{0};  // window coordinates
    bool closed_ = false;
    TouchTracker touches_;
    std::vector<KeyboardInput> keyboard_;
    bool textInput_ = true;  // SDL starts with text input on
    std::vector<bool> focusChanges_;
    bool exposed_ = true;  // nothing drawn yet
};

}  // namespace engine
