// The memory a window costs before the game draws anything in it: an SDL2 OpenGL ES 3 window of
// the given size with the given multisampling that only clears and swaps, then prints its peak
// resident memory. What the game takes beyond this is its own share. With --shader it also
// draws one triangle through one small shader program each frame: what the driver takes for
// drawing with a shader at all, which no game can avoid.
//
//   spindle_empty_window [--size WxH] [--frames N] [--samples S] [--depth BITS] [--shader]
//
// Prints "peak_rss_kb K" (VmHWM of /proc/self/status); exit 1 when no window can be had.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Value in kB of a "Name:   123 kB" line of /proc/self/status, -1 when it is not there.
long StatusKb(std::string_view name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':')
            return std::stol(line.substr(name.size() + 1));
    return -1;
}

GLuint Program() {
    const char* vertex =
        "#version 300 es\nlayout(location = 0) in vec2 corner;\n"
        "void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n";
    const char* fragment =
        "#version 300 es\nprecision mediump float;\nout vec4 colour;\n"
        "void main() { colour = vec4(0.9, 0.5, 0.2, 1.0); }\n";
    GLuint program = glCreateProgram();
    for (auto [stage, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
        GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE ? program : 0;
}

bool Number(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

bool Size(std::string_view text, int& width, int& height) {
    auto x = text.find('x');
    return x != std::string_view::npos && Number(text.substr(0, x), width) &&
           Number(text.substr(x + 1), height) && width > 0 && height > 0;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 450, height = 800, frames = 60, samples = 4, depth = 24;
    bool shader = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        bool ok = false;
        if (arg == "--shader")
            ok = shader = true;
        else if (arg == "--size" && hasValue)
            ok = Size(argv[++i], width, height);
        else if (arg == "--frames" && hasValue)
            ok = Number(argv[++i], frames);
        else if (arg == "--samples" && hasValue)
            ok = Number(argv[++i], samples);
        else if (arg == "--depth" && hasValue)
            ok = Number(argv[++i], depth);
        if (!ok) {
            std::fprintf(stderr,
                         "usage: spindle_empty_window [--size WxH] [--frames N] [--samples S] "
                         "[--depth BITS] "
                         "[--shader]\n");
            return 2;
        }
    }

    // The window as a game that draws straight into it would open it: the hints and attributes
    // of SdlWindow, with the samples on the window itself.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "spindle_empty_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "spindle_empty_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    int got = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
    GLuint program = 0, buffer = 0, vertices = 0;
    if (shader) {
        program = Program();
        if (!program) {
            std::fprintf(stderr, "spindle_empty_window: the shader does not build\n");
            return 1;
        }
        const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
        glGenVertexArrays(1, &vertices);
        glBindVertexArray(vertices);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    for (int frame = 0; frame < frames; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClearDepthf(1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (program) {
            glUseProgram(program);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        SDL_GL_SwapWindow(window);
    }
    std::printf("peak_rss_kb %ld\nsamples %d\n", StatusKb("VmHWM"), got);
    if (program) {
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &vertices);
        glDeleteProgram(program);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
