// Turns the UI's pictures (SVG at the size drawn, or PNG) and texts (DejaVu Sans through SDL_ttf)
// into RGBA pixels. CPU only; a missing file is named in one log line and then skipped quietly.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/ui_draw_list.h"
#include "platform/gles/picture_files.h"

namespace engine {

class Resources;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
// Always SDL_PIXELFORMAT_RGBA32 (bytes R, G, B, A), straight alpha.
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The surface in RGBA32, or nullptr when it cannot be converted.
Surface ToRgba(SDL_Surface* surface);

class PictureSource {
  public:
    explicit PictureSource(const Resources& resources) : files_(resources) {}

    // The picture at a resource path ("Textures/UI/Play", ".svg" or ".png" found beside it).
    // An SVG is rasterised to cover `pixels` keeping its aspect (exactly `pixels` when the aspects
    // agree); {0, 0} gives its declared size. A PNG comes as stored. nullptr when missing or
    // unreadable.
    Surface Load(std::string_view path, glm::ivec2 pixels);
    // Width and height the picture was drawn at (SVG) or stored with (PNG); for keeping aspect.
    std::optional<glm::vec2> NaturalSize(std::string_view path);
    // Whether the picture is vector art, which is worth rasterising again at a new size.
    bool IsVector(std::string_view path);

  private:
    Surface Read(std::string_view path, const PictureFile& found, glm::ivec2 request);
    // The SVG's text as SDL_image is to read it, its declared size kept; nullopt (logged, the
    // picture forgotten) when it cannot be read or declares no size.
    std::optional<std::string> SvgText(std::string_view path, const PictureFile& found);
    void Unreadable(std::string_view path, const PictureFile& found, std::string_view why);

    PictureFiles files_;
    std::map<std::string, glm::vec2, std::less<>> naturalSizes_;
};

class TextRasterizer {
  public:
    static constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/dejavu";
    // The rounded face of titles and buttons (every bold text), from fonts-comfortaa; an empty
    // path keeps the text face's own bold.
    static constexpr const char* kDefaultDisplayFace =
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

    explicit TextRasterizer(std::filesystem::path fontDir = kDefaultFontDir,
                            std::filesystem::path displayFace = kDefaultDisplayFace);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // White text with antialiased alpha, `pixelSize` high per line, lines split at '\n' and aligned
    // among themselves. nullptr for empty text or without the font.
    Surface Render(std::string_view text, int pixelSize, bool bold, TextAlignment alignment);
    // Width in pixels of the widest line as Render would draw it; 0 without the font. Kept for
    // the texts measured lately: the layout asks again every frame.
    float Width(std::string_view text, int pixelSize, bool bold);
    // Widths kept at most; past that they are forgotten and measured afresh.
    static constexpr std::size_t kKeptWidths = 4096;
    std::size_t keptWidths() const { return widths_.size(); }
    bool hasFont() const { return !regularFile_.empty(); }

  private:
    TTF_Font* Font(int pixelSize, bool bold);
    float Measure(std::string_view text, int pixelSize, bool bold);

    std::filesystem::path regularFile_;
    std::filesystem::path boldFile_;  // the display face, else DejaVu's bold; empty: emboldened
    bool ttfReady_ = false;
    // One face per weight, set to each size as it is asked for: every open face keeps its own
    // copy of the font's layout tables.
    struct SizedFace {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
    };
    std::map<bool, SizedFace> fonts_;
    std::unordered_map<std::string, float> widths_;  // by text, size and weight
};

}  // namespace engine
