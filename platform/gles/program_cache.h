// The window's linked shader programs, kept in a file between launches. A launch that finds its
// programs there hands the driver their binaries instead of their sources, which spares it the
// compiler's start-up time and the memory that compiler takes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/program_cache_file.h"
#include "platform/gles/gl_program.h"

namespace engine {

class ProgramCache : public ProgramBinaries {
  public:
    // Reads `file`: a missing one is an empty cache, a damaged one is logged and rebuilt.
    explicit ProgramCache(std::filesystem::path file);

    GLuint Load(const char* vertexSource, const char* fragmentSource) override;
    void PrepareLink(GLuint program) override;
    void Keep(const char* vertexSource, const char* fragmentSource, GLuint program) override;

    // Writes the file when something changed, with only the programs this launch built; false
    // (logged) when it cannot be written. It is written beside and moved over, so a file is
    // never left half-written.
    bool Save();

    int loaded() const { return loaded_; }  // programs made from a kept binary
    int kept() const { return kept_; }      // binaries taken from freshly linked programs

  private:
    std::uint64_t Key(const char* vertexSource, const char* fragmentSource);

    std::filesystem::path file_;
    std::vector<CachedProgram> programs_;
    std::unordered_set<std::uint64_t> used_;  // keys loaded or kept by this launch
    std::string driver_;                      // read once a context is current
    bool changed_ = false;
    int loaded_ = 0;
    int kept_ = 0;
};

}  // namespace engine
