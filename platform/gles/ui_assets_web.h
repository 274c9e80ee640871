// The browser build's UI pictures and texts, behind the window's classes: the browser draws them
// itself with its canvas 2D (SVG at the size shown, PNG as stored; texts in the fonts the page
// loaded), and hands back RGBA pixels. Canvas 2D rather than header-only rasterisers: it is on
// every phone already, draws SVG and text as well as the browser draws the page, and adds nothing
// to the download.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_draw_list.h"
#include "platform/gles/picture_files.h"

namespace engine {

class Resources;

// Rows top first, bytes R, G, B, A, straight alpha: what SDL_Surface holds in the window build.
struct PixelImage {
    PixelImage(int width, int height)
        : w(width),
          h(height),
          pitch(width * 4),
          bytes(static_cast<std::size_t>(pitch) * height),
          pixels(bytes.data()) {}
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    int w;
    int h;
    int pitch;
    std::vector<std::uint8_t> bytes;
    std::uint8_t* pixels;
};
using Surface = std::unique_ptr<PixelImage>;

// Lists every picture under the resources for the browser to decode (on its own time): first
// those a frame asks for (PictureSource::Decoded), then, from DecodeRemainingPictures on, the
// rest in the background (the page hears "pictures" once all are).
void ListPictures(const std::filesystem::path& resourcesRoot);
void DecodeRemainingPictures();

class PictureSource {
  public:
    explicit PictureSource(const Resources& resources) : files_(resources) {}

    // As in the window build: the picture at a resource path, an SVG covering `pixels` keeping
    // its aspect ({0, 0}: its declared size), a PNG as stored; nullptr when missing or unreadable.
    Surface Load(std::string_view path, glm::ivec2 pixels);
    std::optional<glm::vec2> NaturalSize(std::string_view path);
    bool IsVector(std::string_view path);
    // Whether the picture at a path can be drawn now: decoded, or missing or unreadable (drawn
    // without). When not, the browser starts decoding it if it had not.
    bool Decoded(std::string_view path);

  private:
    PictureFiles files_;
    std::map<std::string, bool, std::less<>> decoded_;
};

class TextRasterizer {
  public:
    // Kept for the window build's signature; the page loads the fonts (see page/index.html).
    static constexpr const char* kDefaultFontDir = "";

    explicit TextRasterizer(std::filesystem::path fontDir = kDefaultFontDir);

    // White text with antialiased alpha, `pixelSize` high per line, lines split at '\n' and
    // aligned among themselves. nullptr for empty text.
    Surface Render(std::string_view text, int pixelSize, bool bold, TextAlignment alignment);
    // Width in pixels of the widest line as Render would draw it.
    float Width(std::string_view text, int pixelSize, bool bold);
    bool hasFont() const { return true; }
};

}  // namespace engine
