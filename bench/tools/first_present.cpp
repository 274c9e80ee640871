// Preloaded into a window run by spindle_run_probe: writes the steady clock at the end of the
// first buffer swap (the first frame the player sees) to the descriptor named by
// SPINDLE_FIRST_PRESENT_FD, then swaps as SDL would.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real)
        real(window);
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const char* fd = std::getenv("SPINDLE_FIRST_PRESENT_FD");
    if (!fd)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t ns = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (write(std::atoi(fd), &ns, sizeof ns) != static_cast<ssize_t>(sizeof ns))
        return;
}
