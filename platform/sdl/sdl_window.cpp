#include "platform/sdl/sdl_window.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/log/log.h"

#if defined(__SANITIZE_ADDRESS__)
// D-Bus keeps process-wide blocks until dbus_shutdown, which SDL 2.26 never calls; read by the
// leak checker of sanitized builds.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace engine {
namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

void SetContextAttributes() {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Frames are drawn and smoothed offscreen (FrameTarget); the window's own buffer only takes
    // the resolved image, which a multisampled buffer could not, and needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

// SDL unloads the GL driver and D-Bus when it shuts down; the leak checker then loses sight of
// the drivers' own globals and reports every block they still hold. Keeping the libraries that
// are loaded once the context exists resident until exit lets it see them.
void KeepLoadedLibrariesResident() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

bool DisplayAvailable() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER");
}

glm::vec2 WindowToScreenPixels(glm::vec2 window, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    glm::vec2 scale{1.0f};
    if (windowSize.x > 0 && windowSize.y > 0)
        scale = glm::vec2(drawableSize) / glm::vec2(windowSize);
    return {window.x * scale.x, static_cast<float>(drawableSize.y) - window.y * scale.y};
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowConfig& config, OpenError& error,
                                           std::string& why) {
    error = OpenError::None;
    if (!DisplayAvailable()) {
        error = OpenError::NoDisplay;
        why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    // EGL gives an ES context on X11 and Wayland alike, which the GLES library we link expects.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Fingers arrive as finger events; their mouse echo would press the first touch twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = OpenError::NoDisplay;
        why = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }

    std::unique_ptr<SdlWindow> self(new SdlWindow());
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SetContextAttributes();
    self->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (self->window_)
        self->context_ = SDL_GL_CreateContext(self->window_);
    if (!self->context_) {
        error = OpenError::Failed;
        why = std::string("cannot open an OpenGL ES 3.0 window: ") + SDL_GetError();
        return nullptr;
    }
    if (config.vsync && SDL_GL_SetSwapInterval(1) != 0)
        log::Info(std::string("Window: no vsync here (") + SDL_GetError() + ")");
    if (!config.vsync)
        SDL_GL_SetSwapInterval(0);
    self->RefreshDrawableSize();
    KeepLoadedLibrariesResident();
    return self;
}

SdlWindow::~SdlWindow() {
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL as a whole goes with the last of its users (the speakers may still be playing).
    if (SDL_WasInit(0) == 0)
        SDL_Quit();
    SDL_TLSCleanup();  // the thread's last error message, kept until now
}

void SdlWindow::RefreshDrawableSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    drawable_ = {w, h};
    SDL_GetWindowSize(window_, &w, &h);
    windowSize_ = {w, h};
}

float SdlWindow::pixelsPerPoint() const {
    if (windowSize_.x <= 0 || drawable_.x <= 0)
        return 1.0f;
    return static_cast<float>(drawable_.x) / static_cast<float>(windowSize_.x);
}

glm::vec2 SdlWindow::MousePixels(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return WindowToScreenPixels({static_cast<float>(x), static_cast<float>(y)}, {w, h}, drawable_);
}

bool SdlWindow::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    RefreshDrawableSize();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           e.window.event == SDL_WINDOWEVENT_SHOWN ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    exposed_ = true;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    touches_.CancelAll();
                    focusChanges_.push_back(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    focusChanges_.push_back(true);
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    closed_ = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    touches_.Press(TouchTracker::kMouse, MousePixels(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID)
                    touches_.Move(TouchTracker::kMouse, MousePixels(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    touches_.Release(TouchTracker::kMouse, MousePixels(e.button.x, e.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions come normalised to the window.
                glm::vec2 at{e.tfinger.x * static_cast<float>(drawable_.x),
                             (1.0f - e.tfinger.y) * static_cast<float>(drawable_.y)};
                if (e.type == SDL_FINGERDOWN)
                    touches_.Press(e.tfinger.fingerId, at);
                else if (e.type == SDL_FINGERMOTION)
                    touches_.Move(e.tfinger.fingerId, at);
                else
                    touches_.Release(e.tfinger.fingerId, at);
                break;
            }
            case SDL_TEXTINPUT:
                keyboard_.push_back({KeyboardInput::Kind::Text, e.text.text});
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    keyboard_.push_back({KeyboardInput::Kind::Backspace, {}});
                else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    keyboard_.push_back({KeyboardInput::Kind::Return, {}});
                break;
            default:
                break;
        }
    }
    return !closed_;
}

void SdlWindow::SetTextInput(bool on) {
    if (on == textInput_)
        return;
    textInput_ = on;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool SdlWindow::WaitForEvent(double seconds) {
    // Whole milliseconds, rounded up: waking early would only spin until the time comes.
    const int ms = static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000.0));
    return ms > 0 && SDL_WaitEventTimeout(nullptr, ms) == 1;
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
