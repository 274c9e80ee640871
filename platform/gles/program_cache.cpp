/*
 * Keeps linked program binaries in memory, reads them from a file at construction and writes them
 * back in Save. A caller tries Load first; on 0 it builds from source, calling PrepareLink before
 * the link and Keep after it. Load and Keep both record their key in used_, and Save drops every
 * program whose key is not there. The GL calls need a current context, while the constructor and
 * Save make none.
 */
#include "platform/gles/program_cache.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/log/log.h"
#include "engine/log/printable.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string PathText(const fs::path& path) {
    std::u8string text = path.u8string();
    return Printable(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

// glGetString returns null on an error, and a std::string must not be built from null.
std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

}  // namespace

ProgramCache::ProgramCache(fs::path file) : file_(std::move(file)) {
    std::error_code ec;
    const auto size = fs::file_size(file_, ec);
    if (ec)
        return;  // none yet
    std::vector<std::uint8_t> bytes;
    // The size is checked before reading, so an oversized file is never pulled into memory; the
    // parser then gets no bytes.
    if (size <= kMaxProgramCacheBytes) {
        std::ifstream in(file_, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (auto programs = ParseProgramCache(bytes)) {
        programs_ = std::move(*programs);
        return;
    }
    log::Warning("Renderer: the program cache " + PathText(file_) +
                 " is damaged; the shaders are compiled again");
    // Makes Save replace the damaged file even if no program is kept in this launch.
    changed_ = true;
}

// The driver's strings are part of the key, so a binary made by another driver or version is not
// found. They are read on first use because the constructor may run before a context exists.
std::uint64_t ProgramCache::Key(const char* vertexSource, const char* fragmentSource) {
    if (driver_.empty())
        driver_ = GlString(GL_VENDOR) + '\n' + GlString(GL_RENDERER) + '\n' + GlString(GL_VERSION) +
                  '\n' + GlString(GL_SHADING_LANGUAGE_VERSION);
    return ProgramKey(driver_, vertexSource, fragmentSource);
}

// The caller owns the program it gets back.
GLuint ProgramCache::Load(const char* vertexSource, const char* fragmentSource) {
    const std::uint64_t key = Key(vertexSource, fragmentSource);
    auto found = std::find_if(programs_.begin(), programs_.end(),
                              [key](const CachedProgram& p) { return p.key == key; });
    if (found == programs_.end())
        return 0;
    GLuint program = glCreateProgram();
    glProgramBinary(program, found->format, found->binary.data(),
                    static_cast<GLsizei>(found->binary.size()));
    // A refused binary shows up as a failed link, just as bad sources would.
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        ++loaded_;
        used_.insert(key);
        return program;
    }
    // A driver that changed without saying so in its strings: the sources build it again.
    log::Info("Renderer: the driver refused a kept shader program; compiling it again");
    glDeleteProgram(program);
    // Bounded: a lost context repeats its error for ever.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Dropped so that it is not offered again; the caller's fresh build can put a new binary in
    // its place through Keep.
    programs_.erase(found);
    changed_ = true;
    return 0;
}

void ProgramCache::PrepareLink(GLuint program) {
    glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

// Gives up quietly when the driver offers no binary format or the binary is empty or too large;
// the program itself stays usable.
void ProgramCache::Keep(const char* vertexSource, const char* fragmentSource, GLuint program) {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (formats <= 0 || length <= 0 || static_cast<std::size_t>(length) > kMaxProgramCacheBytes)
        return;
    CachedProgram kept;
    kept.key = Key(vertexSource, fragmentSource);
    kept.binary.resize(static_cast<std::size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, kept.binary.data());
    if (written <= 0)
        return;
    kept.binary.resize(static_cast<std::size_t>(written));
    kept.format = format;
    // One entry per key. New ones go to the back, so at the limit the front one, the longest held,
    // makes room.
    std::erase_if(programs_, [&](const CachedProgram& p) { return p.key == kept.key; });
    if (programs_.size() >= kMaxCachedPrograms)
        programs_.erase(programs_.begin());
    used_.insert(kept.key);
    programs_.push_back(std::move(kept));
    changed_ = true;
    ++kept_;
}

// Call this once the launch has all its programs. If the file held A, B and C, and this launch
// loaded A and kept D, then A and D are written.
bool ProgramCache::Save() {
    // What this launch did not build belongs to shaders that have since changed.
    if (std::erase_if(programs_, [&](const CachedProgram& p) { return !used_.contains(p.key); }))
        changed_ = true;
    if (!changed_)
        return true;
    const std::vector<std::uint8_t> bytes = SerialiseProgramCache(programs_);
    if (bytes.size() > kMaxProgramCacheBytes) {
        log::Warning(
            "Renderer: the shader programs are too big to keep; the next launch "
            "compiles them again");
        return false;
    }
    // The side file is in the same directory, so the rename stays within one file system.
    fs::path side = file_;
    side += ".new";
    std::error_code ec;
    {
        std::ofstream out(side, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes, so a full disk is noticed here, before the rename; a failed open also
        // leaves the stream in a failed state.
        out.close();
        if (!out)
            ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec)
        fs::rename(side, file_, ec);
    if (ec) {
        fs::remove(side, ec);
        log::Warning("Renderer: the program cache " + PathText(file_) +
                     " cannot be written; the next launch compiles the shaders again");
        return false;
    }
    // Cleared only on success, so a later Save tries again after a failure.
    changed_ = false;
    return true;
}

}  // namespace engine
