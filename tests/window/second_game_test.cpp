// A second game started in a window on a store that another game holds tells the player why in a
// message box, and ends with status 2 once the box is closed. The box is found and closed through
// the X server, as a window manager would. KEEP_BOX_SHOTS=1 keeps its picture.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "engine/storage/store_lock.h"
#include "platform/sdl/sdl_window.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The top-level window called `title`, if there is one now.
std::optional<Window> FindWindow(Display* display, const std::string& title) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count && !found; ++i) {
        // Whatever its encoding (SDL names its box in UTF-8), the bytes of an ASCII title match.
        XTextProperty name{};
        if (XGetWMName(display, children[i], &name) && name.value) {
            if (std::string(reinterpret_cast<const char*>(name.value), name.nitems) == title)
                found = children[i];
            XFree(name.value);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The window's pixels as a PNG; how many of them are light (its text, drawn on a dark face).
int SavePicture(Display* display, Window window, const fs::path& file) {
    XWindowAttributes attributes{};
    // An image of a window not on the screen yet is an X error.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 0;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int light = 0;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image->width, image->height, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const int luma =
                static_cast<int>(((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff)) /
                3;
            light += luma > 160;
            if (surface)
                static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] =
                    static_cast<Uint32>(pixel & 0xffffff);
        }
    }
    if (surface) {
        IMG_SavePNG(surface, file.c_str());
        SDL_FreeSurface(surface);
    }
    XDestroyImage(image);
    return light;
}

// Closes `window` the way a window manager's close button does.
void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

class SecondGameWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!engine::DisplayAvailable())
            GTEST_SKIP() << "no display (run inside xvfb-run)";
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            GTEST_SKIP() << "no X display (the box is looked for through X)";
        // A window that goes away while it is looked at is an X error, which by default ends the
        // process; here it only means "not found yet".
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        std::string pattern = (fs::temp_directory_path() / "second-game-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        home_ = pattern;
    }
    void TearDown() override {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        if (display_)
            XCloseDisplay(display_);
        std::error_code ignored;
        if (!home_.empty() && !std::getenv("KEEP_BOX_SHOTS"))
            fs::remove_all(home_, ignored);
        else if (!home_.empty())
            std::cout << "box pictures kept in " << home_ << "\n";
    }

    // Starts the game in a window on `prefs`, its output going to a file.
    void StartGame(const fs::path& prefs) {
        const std::string binary = SPINDLE_BIN_DIR "/spindle";
        const fs::path output = home_ / "output.txt";
        std::fflush(nullptr);
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            freopen(output.c_str(), "w", stdout);
            dup2(fileno(stdout), STDERR_FILENO);
            setenv("XDG_DATA_HOME", home_.c_str(), 1);
            execl(binary.c_str(), binary.c_str(), "--prefs", prefs.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // The exit status once it has ended, within `seconds`.
    std::optional<int> WaitForExit(double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    std::string Output() {
        std::ifstream in(home_ / "output.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    Display* display_ = nullptr;
    fs::path home_;
    pid_t child_ = -1;
};

TEST_F(SecondGameWindow, ShowsWhyInAMessageBoxAndEndsWithStatusTwoWhenItIsClosed) {
    const fs::path prefs = home_ / "prefs.db";
    // The first game, as far as the store is concerned.
    std::string refusal;
    auto first = engine::StoreLock::Take(prefs, refusal);
    ASSERT_TRUE(first && first->holds()) << refusal;

    StartGame(prefs);
    std::optional<Window> box;
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!box && Clock::now() < until && child_ > 0) {
        box = FindWindow(display_, "Spindle");
        if (!box)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(box) << "no window called Spindle appeared in 60 s; the game said:\n" << Output();
    // Drawn once it is mapped and exposed: wait until it shows its text.
    int light = 0;
    const auto drawnBy = Clock::now() + std::chrono::seconds(30);
    while ((light = SavePicture(display_, *box, home_ / "box.png")) < 200 && Clock::now() < drawnBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A line of text and a button's label: hundreds of light pixels.
    EXPECT_GE(light, 200) << "the box shows no text";
    EXPECT_FALSE(fs::exists(prefs)) << "the store was opened";

    AskToClose(display_, *box);
    std::optional<int> status = WaitForExit(30);
    ASSERT_TRUE(status) << "the game did not end within 30 s of its box being closed";
    EXPECT_EQ(*status, 2);
    EXPECT_EQ(Output(), "spindle: " + prefs.string() +
                            ": another running game holds this preference store; close it before "
                            "starting this one\n");
}

}  // namespace
