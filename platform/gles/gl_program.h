// A linked GLSL ES program built from two sources, with uniform lookup by name.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace engine {

// Where linked programs are kept between launches (the window's program cache); the browser
// build has none.
class ProgramBinaries {
  public:
    virtual ~ProgramBinaries() = default;
    // A linked program made from the kept binary of these sources, or 0 when none is kept or
    // the driver refuses it.
    virtual GLuint Load(const char* vertexSource, const char* fragmentSource) = 0;
    // Called before linking a program that Keep will be given.
    virtual void PrepareLink(GLuint program) = 0;
    // Keeps the binary of a freshly linked program.
    virtual void Keep(const char* vertexSource, const char* fragmentSource, GLuint program) = 0;
};

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links, or loads what `binaries` kept of the same sources; false (with the
    // compiler's log in the engine log) on failure.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
               ProgramBinaries* binaries = nullptr);
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void Use() const { glUseProgram(program_); }

  private:
    GLuint program_ = 0;
};

}  // namespace engine
