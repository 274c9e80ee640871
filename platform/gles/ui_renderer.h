// Draws the UI draw list over the scene: pictures, plain rectangles and texts in screen pixels,
// each cut to its clip, with their textures cached by what they show and the size they are drawn
// at (within a budget of bytes).
#pragma once

#include <GLES3/gl3.h>

#include <cmath>
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/ui/ui_draw_list.h"
#include "platform/gles/flat_picture.h"
#include "platform/gles/gl_program.h"
#include "platform/gles/texture_cache.h"
#ifdef __EMSCRIPTEN__
#include "platform/gles/ui_assets_web.h"
#else
#include "platform/gles/ui_assets.h"
#endif

namespace engine {

class Resources;

// Where a picture lands inside its rectangle: the whole rectangle, or with `preserveAspect` the
// largest centred rectangle of the picture's own aspect. x, y, width, height in pixels.
glm::vec4 FitPicture(glm::vec2 position, glm::vec2 size, glm::vec2 natural, bool preserveAspect);
// A held button shows darker and a little smaller about its centre.
glm::vec4 PressedRect(glm::vec4 rect);
Color PressedColor(const Color& color);

// The part of a quad (x, y, width, height in pixels) that its clip leaves: where it lands, and
// which part of its picture that is (x0, y0, x1, y1 from 0 to 1 across the whole quad, y up).
// None when nothing is left. Cut as geometry, the edge is exact to the sub-pixel and smoothed
// like any other, which a scissor box in whole pixels is not.
struct ClippedQuad {
    glm::vec4 rect;
    glm::vec4 part;
};
std::optional<ClippedQuad> ClipQuad(glm::vec4 rect, const std::optional<UiRect>& clip);

class UiRenderer {
  public:
    explicit UiRenderer(const Resources& resources,
                        std::filesystem::path fontDir = TextRasterizer::kDefaultFontDir);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Textures are kept up to this many full frames' worth of bytes (6 MB at 450x800, 33 MB
    // at 1080x1920): about every picture and text the game shows at that size.
    static constexpr int kFramesOfTextures = 4;

    // Needs the GL context current; draws with the scene renderer's quad program, which must
    // outlive it. False when that program was not built.
    bool Init(const GlProgram& quads);
    // With `reuseNearSizes`, a vector picture shown at a size it was not shown at in the last
    // frame (scaled by a tween) is drawn from one already made at a size close to it, rather
    // than rasterised anew each frame; sharpenNext() then asks for one more frame, which makes
    // it at its size once that holds. Without, every picture is made at the size it is shown.
    void Draw(const std::vector<UiDrawItem>& items, glm::ivec2 pixels, bool reuseNearSizes = false);
    // The last Draw showed a picture at a size close to its own.
    bool sharpenNext() const { return sharpenNext_; }

    // Width in pixels of `text` as Draw would show it at a pixel size.
    float TextWidth(std::string_view text, float pixelSize, bool bold) {
        return texts_.Width(text, static_cast<int>(std::lround(pixelSize)), bold);
    }

    int cachedTextureCount() const { return textures_.count(); }
    const TextureCache& textures() const { return textures_; }
    // How many times a picture or a text was turned into pixels.
    long long pictureRasterisations() const { return pictureRasterisations_; }
    long long textRasterisations() const { return textRasterisations_; }

  private:
    using Texture = TextureCache::Texture;
    const Texture* Picture(const UiDrawItem& item, glm::ivec2 pixels, bool reuseNearSizes);
    const Texture* Text(const UiDrawItem& item);
    const Texture* Remember(const std::string& key, Surface surface, bool mipmaps,
                            std::string_view family = {}, glm::ivec2 shown = glm::ivec2(0));
    void DrawItems(const std::vector<UiDrawItem>& items, glm::ivec2 pixels, bool reuseNearSizes);
    void DrawQuad(const ClippedQuad& quad, GLuint texture, const Color& color);

    PictureSource pictures_;
    FlatPictures flatPictures_;
    TextRasterizer texts_;
    const GlProgram* program_ = nullptr;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    GLint rectUniform_ = -1, colorUniform_ = -1, partUniform_ = -1;
    TextureCache textures_{0};
    // The vector pictures' keys shown in this frame and in the last.
    std::unordered_set<std::string> shownNow_, shownBefore_;
    bool sharpenNext_ = false;
    long long pictureRasterisations_ = 0;
    long long textRasterisations_ = 0;
};

}  // namespace engine
