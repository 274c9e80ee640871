// Draws the UI draw list over the scene: pictures, plain rectangles and texts in screen pixels,
// each cut to its clip, with their textures cached by what they show and the size they are drawn
// at.
#pragma once

#include <GLES3/gl3.h>

#include <cmath>
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_draw_list.h"
#include "platform/sdl/gl_program.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/ui_assets.h"
#else
#include "platform/sdl/ui_assets.h"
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

    // Needs the GL context current.
    bool Init();
    void Draw(const std::vector<UiDrawItem>& items, glm::ivec2 pixels);

    // Width in pixels of `text` as Draw would show it at a pixel size.
    float TextWidth(std::string_view text, float pixelSize, bool bold) {
        return texts_.Width(text, static_cast<int>(std::lround(pixelSize)), bold);
    }

    int cachedTextureCount() const { return static_cast<int>(textures_.size()); }

  private:
    struct Texture {
        GLuint id = 0;
        glm::ivec2 size{0};
        long long lastUsed = 0;
    };
    const Texture* Picture(const UiDrawItem& item, glm::ivec2 pixels);
    const Texture* Text(const UiDrawItem& item);
    const Texture* Remember(std::string key, Surface surface, bool mipmaps);
    void DrawQuad(const ClippedQuad& quad, GLuint texture, const Color& color);
    void DropUnused();

    PictureSource pictures_;
    TextRasterizer texts_;
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    GLint rectUniform_ = -1, colorUniform_ = -1, partUniform_ = -1;
    // By what they show; an entry without a texture id is one that could not be made.
    std::unordered_map<std::string, Texture> textures_;
    long long frame_ = 0;
};

}  // namespace engine
