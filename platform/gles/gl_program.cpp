/*
 * Builds a GL program from vertex and fragment source, or takes it from the given store of
 * binaries when that yields one. Otherwise both stages are compiled and linked, and a successful
 * link is handed to the store for keeping. Compile and link failures are logged with the driver's
 * message and end in false. The GL context must be current, for destruction too.
 */
#include "platform/gles/gl_program.h"

#include <vector>

#include "engine/log/log.h"

namespace engine {
namespace {

GLuint Compile(std::string_view name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL reports length 0 when there is no log; one zeroed byte still leaves a valid empty string
    // for the message.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log::Error(std::string("Renderer: the ") + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader of " + std::string(name) + " does not compile: " + text.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_)
        glDeleteProgram(program_);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                      ProgramBinaries* binaries) {
    if (binaries) {
        program_ = binaries->Load(vertexSource, fragmentSource);
        if (program_)
            return true;
    }
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Tested only after both compiles, so one attempt logs the errors of both stages.
    // glDeleteShader ignores the 0 of a failed one.
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    if (binaries)
        binaries->PrepareLink(program_);
    glLinkProgram(program_);
    // An attached shader lives as long as its program, with the driver's whole compiled form of
    // its source; the linked program no longer needs it.
    glDetachShader(program_, vs);
    glDetachShader(program_, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        if (binaries)
            binaries->Keep(vertexSource, fragmentSource, program_);
        return true;
    }
    char text[1024] = {};
    glGetProgramInfoLog(program_, sizeof text, nullptr, text);
    log::Error("Renderer: " + std::string(name) + " does not link: " + text);
    glDeleteProgram(program_);
    // Cleared so that the destructor does not delete the same name again.
    program_ = 0;
    return false;
}

}  // namespace engine
