// Where the UI's pictures are on disk, for both builds' picture readers: a resource path
// ("Textures/UI/Play") names an .svg or a .png beside it, looked up once each. A missing picture
// is named in one log line.
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources;

struct PictureFile {
    std::filesystem::path file;
    bool vector = false;  // an SVG
};

class PictureFiles {
  public:
    explicit PictureFiles(const Resources& resources) : resources_(resources) {}

    // The picture's file, looked up on first asking; nullptr (logged once) when there is none or
    // it was found unreadable.
    const PictureFile* Locate(std::string_view path);
    // The file as it is on disk now: neither kept nor logged.
    std::optional<PictureFile> Find(std::string_view path) const;
    // A file that would not read: later asks find it missing, with no second log line.
    void Forget(std::string_view path) { located_[std::string(path)] = std::nullopt; }

  private:
    const Resources& resources_;
    std::map<std::string, std::optional<PictureFile>, std::less<>> located_;
};

// What to ask the SVG reader for so that a picture of `natural` size, which it scales evenly,
// covers `shown` in both directions: one side fixed, the other 0 (follow the aspect).
glm::ivec2 SvgRequestSize(glm::ivec2 shown, glm::vec2 natural);

}  // namespace engine
