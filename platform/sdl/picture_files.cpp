/*
 * Finds the file on disk behind a picture's resource path and remembers the answer, found or not.
 * Locate asks Find only on the first request for a path. SvgRequestSize separately chooses the
 * size to ask of a vector picture.
 */
#include "platform/sdl/picture_files.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/file_names.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

// With the error code, a path that cannot be examined counts as no file instead of throwing.
bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// An .svg wins over a .png of the same name. For "star.png" the first round tries "star.png.svg",
// the second the path as given.
std::optional<PictureFile> PictureFiles::Find(std::string_view path) const {
    // Either the bare resource path, or one that already names its format.
    for (const char* extension : {".svg", ".png"}) {
        bool named = EndsWith(path, extension);
        auto file = resources_.Resolve(path, named ? "" : extension);
        if (file && IsFile(*file))
            return PictureFile{*file, std::string_view(extension) == ".svg"};
    }
    return std::nullopt;
}

const PictureFile* PictureFiles::Locate(std::string_view path) {
    if (auto it = located_.find(path); it != located_.end())
        return it->second ? &*it->second : nullptr;
    std::optional<PictureFile> found = Find(path);
    if (!found)
        log::Warning("UI: picture \"" + PathForLog(path) + "\" not found under " +
                     resources_.root().string() + " (.svg or .png); drawing without it");
    // A miss is stored too, so it is logged once, and a file added later goes unnoticed.
    auto& slot = located_[std::string(path)];
    slot = std::move(found);
    return slot ? &*slot : nullptr;
}

glm::ivec2 SvgRequestSize(glm::ivec2 shown, glm::vec2 natural) {
    if (natural.x <= 0.0f || natural.y <= 0.0f || shown.x <= 0 || shown.y <= 0)
        return shown;
    const float byWidth = static_cast<float>(shown.x) / natural.x;
    const float byHeight = static_cast<float>(shown.y) / natural.y;
    if (std::abs(byWidth - byHeight) <= 1e-3f * std::max(byWidth, byHeight))
        return shown;
    // Names only the axis with the larger scale and leaves the other 0. For 200x100 shown and
    // 50x50 natural the scales are 4 and 2, giving (200, 0).
    return byWidth >= byHeight ? glm::ivec2(shown.x, 0) : glm::ivec2(0, shown.y);
}

}  // namespace engine
