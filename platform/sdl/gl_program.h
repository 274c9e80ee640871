// A linked GLSL ES program built from two sources, with uniform lookup by name.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace engine {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false (with the compiler's log in the engine log) on failure.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource);
    GLuint id() const { return program_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    void Use() const { glUseProgram(program_); }

  private:
    GLuint program_ = 0;
};

}  // namespace engine
