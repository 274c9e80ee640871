/*
 * Counts GL draw calls by defining the draw functions in the program itself: each adds one to a
 * shared total, then forwards its arguments unchanged to the driver's function of the same name.
 */
#include "bench/gl_draw_count.h"

#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <atomic>

namespace {

// Runs from program start and is not reset, so a caller measures a stretch by subtracting two
// readings. Atomic, so draws from several threads are all counted.
std::atomic<std::int64_t> drawCalls{0};

// The driver's own entry point of that name, found past this program's definition.
template <typename Function>
Function Driver(const char* name) {
    // RTLD_NEXT skips this program's own definition; finding that one would make the wrapper call
    // itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

std::int64_t GlDrawCalls() {
    return drawCalls.load();
}

extern "C" {

GL_APICALL void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    // Looked up on the first call and kept, so later draws skip the search.
    static const auto driver = Driver<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    ++drawCalls;
    driver(mode, first, count);
}

GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type,
                                           const void* indices) {
    static const auto driver =
        Driver<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    ++drawCalls;
    driver(mode, count, type, indices);
}

GL_APICALL void GL_APIENTRY glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count,
                                                  GLsizei instances) {
    static const auto driver =
        Driver<void (*)(GLenum, GLint, GLsizei, GLsizei)>("glDrawArraysInstanced");
    // Counts the call, not the copies: 100 instances add one.
    ++drawCalls;
    driver(mode, first, count, instances);
}

GL_APICALL void GL_APIENTRY glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type,
                                                    const void* indices, GLsizei instances) {
    static const auto driver =
        Driver<void (*)(GLenum, GLsizei, GLenum, const void*, GLsizei)>("glDrawElementsInstanced");
    ++drawCalls;
    driver(mode, count, type, indices, instances);
}

}  // extern "C"
