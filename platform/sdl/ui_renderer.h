// Draws the UI draw list over the scene: pictures, plain rectangles and texts in screen pixels,
// with their textures cached by what they show and the size they are drawn at.
#pragma once

#include <GLES3/gl3.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui_draw_list.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/ui_assets.h"

namespace engine {

class Resources;

// Where a picture lands inside its rectangle: the whole rectangle, or with `preserveAspect` the
// largest centred rectangle of the picture's own aspect. x, y, width, height in pixels.
glm::vec4 FitPicture(glm::vec2 position, glm::vec2 size, glm::vec2 natural, bool preserveAspect);
// A held button shows darker and a little smaller about its centre.
glm::vec4 PressedRect(glm::vec4 rect);
Color PressedColor(const Color& color);
// The scissor box (x, y, width, height in whole framebuffer pixels, origin bottom-left) of a clip
// in screen pixels, inside a framebuffer of `pixels`; none when nothing of it is on screen.
std::optional<glm::ivec4> ScissorBox(const UiRect& clip, glm::ivec2 pixels);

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
    // False when the item's clip leaves nothing of `rect` to draw.
    bool ApplyClip(const UiDrawItem& item, glm::vec4 rect, glm::ivec2 pixels);
    void DrawQuad(glm::vec4 rect, GLuint texture, const Color& color);
    void DropUnused();

    PictureSource pictures_;
    TextRasterizer texts_;
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, white_ = 0;
    GLint rectUniform_ = -1, colorUniform_ = -1;
    // By what they show; an entry without a texture id is one that could not be made.
    std::unordered_map<std::string, Texture> textures_;
    long long frame_ = 0;
};

}  // namespace engine
