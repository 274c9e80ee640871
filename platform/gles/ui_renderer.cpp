/*
 * Turns a list of UI items into textured quads, blended over what is already in the framebuffer in
 * list order. Each frame goes through Draw, which sizes the texture cache, has DrawItems place,
 * clip and draw the items, then closes the cache's frame. Picture and Text look a texture up by a
 * key that describes its pixels, and on a miss rasterise it and hand it to Remember, which uploads
 * and caches it. Plain rectangles use a white pixel instead, so everything shares one shader and
 * one unit square. Init must have succeeded before a non-empty list is drawn.
 */
#include "platform/gles/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/gles/quad_shader.h"

namespace engine {
namespace {

// How far from its own size a picture may be drawn from another while its size changes.
constexpr float kNearSizeRatio = 1.25f;

// Multiplies colour by alpha in place, so it must run exactly once per surface. The blend function
// in DrawItems and linear filtering both need this form: with straight alpha, the colour hidden in
// transparent texels would bleed into the edges. Adding 127 rounds to nearest: 200 at alpha 128
// gives 25727 / 255 = 100.
void Premultiply(Surface::element_type& surface) {
    auto* row = static_cast<std::uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y, row += surface.pitch)
        for (int x = 0; x < surface.w; ++x) {
            std::uint8_t* p = row + x * 4;
            const unsigned a = p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>((p[c] * a + 127) / 255);
        }
}

}  // namespace

// The smaller of the two ratios decides, so the picture touches two opposite sides and is centred
// between the others. A 50x50 picture in a 200x100 rectangle scales by min(4, 2) = 2 and lands as
// 100x100, 50 pixels in from the left. An unknown natural size, passed as zero, fills the whole
// rectangle.
glm::vec4 FitPicture(glm::vec2 position, glm::vec2 size, glm::vec2 natural, bool preserveAspect) {
    if (!preserveAspect || natural.x <= 0.0f || natural.y <= 0.0f || size.x <= 0.0f ||
        size.y <= 0.0f)
        return {position, size};
    float scale = std::min(size.x / natural.x, size.y / natural.y);
    glm::vec2 fitted = natural * scale;
    return {position + (size - fitted) * 0.5f, fitted};
}

// A width of 100 starting at 0 becomes 94 starting at 3.
glm::vec4 PressedRect(glm::vec4 rect) {
    constexpr float kShrink = 0.94f;
    glm::vec2 centre = glm::vec2(rect.x, rect.y) + glm::vec2(rect.z, rect.w) * 0.5f;
    glm::vec2 size = glm::vec2(rect.z, rect.w) * kShrink;
    return {centre - size * 0.5f, size};
}

Color PressedColor(const Color& color) {
    return {color.r * 0.82f, color.g * 0.82f, color.b * 0.82f, color.a};
}

// Intersects the quad with the clip, then expresses the result as fractions of the uncut quad. A
// quad 100 wide at 0, clipped from 25 on, lands 75 wide and shows the part from 0.25 to 1.
std::optional<ClippedQuad> ClipQuad(glm::vec4 rect, const std::optional<UiRect>& clip) {
    // Written as a negated test so that NaN sizes are refused too; it also keeps the divisions by
    // size below from dividing by zero.
    if (!(rect.z > 0.0f && rect.w > 0.0f))
        return std::nullopt;
    if (!clip)
        return ClippedQuad{rect, {0.0f, 0.0f, 1.0f, 1.0f}};
    const glm::vec2 origin{rect.x, rect.y}, size{rect.z, rect.w};
    const glm::vec2 low = glm::max(origin, clip->min);
    const glm::vec2 high = glm::min(origin + size, clip->max);
    if (!(high.x > low.x && high.y > low.y))
        return std::nullopt;
    return ClippedQuad{{low, high - low}, {(low - origin) / size, (high - origin) / size}};
}

UiRenderer::UiRenderer(const Resources& resources, std::filesystem::path fontDir)
    : pictures_(resources), texts_(std::move(fontDir)) {}

// The names stay zero until Init makes them, so this body makes no GL call for a renderer that
// never got that far.
UiRenderer::~UiRenderer() {
    if (white_)
        glDeleteTextures(1, &white_);
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
}

// Fails before making any GL object. On success it keeps a pointer to the program, not a copy.
bool UiRenderer::Init(const GlProgram& quads) {
    if (!quads.id())
        return false;
    program_ = &quads;
    rectUniform_ = program_->Uniform("uRect");
    colorUniform_ = program_->Uniform("uColor");
    partUniform_ = program_->Uniform("uPart");
    // Two triangles covering the unit square; DrawQuad's count of 6 vertices must match.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so both must be bound before this
    // call.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without this the single-level texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Takes over the surface, which is freed on return. A null surface is cached as well, with id 0,
// so a missing picture or an empty text is not tried again on each frame while its entry is kept;
// callers get nullptr for it.
const UiRenderer::Texture* UiRenderer::Remember(const std::string& key, Surface surface,
                                                bool mipmaps, std::string_view family,
                                                glm::ivec2 shown) {
    Texture texture;
    if (surface) {
        Premultiply(*surface);
        texture.size = {surface->w, surface->h};
        texture.bytes = static_cast<std::size_t>(surface->w) * surface->h * 4;
        // The smaller levels add 1/4 + 1/16 + ..., about a third: 300x100 counts 120000 + 40000
        // bytes.
        if (mipmaps)
            texture.bytes += texture.bytes / 3;
        glGenTextures(1, &texture.id);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Counted in pixels, not bytes, so rows with padding upload correctly. This is
        // context-wide state, hence the reset after the upload.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, surface->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (mipmaps) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        }
    }
    const Texture* kept = textures_.Insert(key, texture, family, shown);
    return kept->id ? kept : nullptr;
}

// Vector art has one cache entry per size, under a family shared by all sizes of that path; other
// pictures have a single entry, stored with mipmaps because they may be shown smaller than they
// are.
const UiRenderer::Texture* UiRenderer::Picture(const UiDrawItem& item, glm::ivec2 pixels,
                                               bool reuseNearSizes) {
    const bool vector = pictures_.IsVector(item.sprite);
    // A plain fill is made once at its own size and stretched: the same pixels, a few bytes.
    if (vector && flatPictures_.IsFlat(item.sprite, pictures_))
        pixels = glm::ivec2(0);
    // Vector art is drawn at the size it is shown at, so it stays sharp at any window size.
    const std::string family = "picture\x1f" + item.sprite;
    std::string key = family;
    if (vector)
        key += "\x1f" + std::to_string(pixels.x) + "x" + std::to_string(pixels.y);
    if (const Texture* known = textures_.Find(key)) {
        if (vector)
            shownNow_.insert(key);
        return known->id ? known : nullptr;
    }
    if (vector) {
        // Recorded even when a near size stands in, so that a size that holds is found in
        // shownBefore_ on the next frame and rasterised then. A tween reaching 90 pixels may
        // borrow the 80 pixel texture once; if the next frame still asks for 90, it is made.
        shownNow_.insert(key);
        // A size that was not there a frame ago is one a tween is passing through.
        if (reuseNearSizes && !shownBefore_.contains(key))
            if (const Texture* near = textures_.Nearest(family, pixels, kNearSizeRatio)) {
                sharpenNext_ = true;
                return near;
            }
    }
    ++pictureRasterisations_;
    return Remember(key, pictures_.Load(item.sprite, pixels), !vector, family, pixels);
}

// Colour is left out of the key because the text is rendered white and tinted when drawn.
// Alignment is in it because it changes how the lines of one text sit within the texture.
const UiRenderer::Texture* UiRenderer::Text(const UiDrawItem& item) {
    const int size = static_cast<int>(std::lround(item.fontSize));
    std::string key = "text\x1f" + item.text + "\x1f" + std::to_string(size) +
                      (item.bold ? "b" : "r") + std::to_string(static_cast<int>(item.alignment));
    if (const Texture* known = textures_.Find(key))
        return known->id ? known : nullptr;
    ++textRasterisations_;
    return Remember(key, texts_.Render(item.text, size, item.bold, item.alignment), false);
}

// Relies on the program, vertex array and texture unit set up by DrawItems. It binds its own
// texture each time, since an upload in between changes the binding.
void UiRenderer::DrawQuad(const ClippedQuad& quad, GLuint texture, const Color& color) {
    glBindTexture(GL_TEXTURE_2D, texture);
    const glm::vec4& rect = quad.rect;
    glUniform4f(rectUniform_, rect.x, rect.y, rect.z, rect.w);
    glUniform4f(partUniform_, quad.part.x, quad.part.y, quad.part.z, quad.part.w);
    glUniform4f(colorUniform_, color.r, color.g, color.b, color.a);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void UiRenderer::Draw(const std::vector<UiDrawItem>& items, glm::ivec2 pixels,
                      bool reuseNearSizes) {
    sharpenNext_ = false;
    shownNow_.clear();
    // Four bytes per pixel: 450x800 gives 4 * 4 * 360000 = 5760000 bytes. Negative sizes are
    // raised to 0 first, as they would turn into huge unsigned values.
    textures_.SetBudget(static_cast<std::size_t>(kFramesOfTextures) * 4u *
                        static_cast<std::size_t>(std::max(0, pixels.x)) *
                        static_cast<std::size_t>(std::max(0, pixels.y)));
    DrawItems(items, pixels, reuseNearSizes);
    // Runs for an empty list too, so a picture that reappears after an empty frame counts as new.
    std::swap(shownNow_, shownBefore_);
    textures_.EndFrame();
}

void UiRenderer::DrawItems(const std::vector<UiDrawItem>& items, glm::ivec2 pixels,
                           bool reuseNearSizes) {
    if (items.empty())
        return;
    glViewport(0, 0, pixels.x, pixels.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The source factor is one because the textures already carry their alpha in their colour.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_->Use();
    glUniform1i(program_->Uniform("uKind"), static_cast<int>(QuadKind::Picture));
    glUniform2f(program_->Uniform("uViewport"), static_cast<float>(pixels.x),
                static_cast<float>(pixels.y));
    glUniform1i(program_->Uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);

    for (const UiDrawItem& item : items) {
        // Skipped before any lookup, so an invisible item costs no rasterisation and does not
        // count as shown.
        if (item.color.a <= 0.0f || item.size.x <= 0.0f || item.size.y <= 0.0f)
            continue;
        if (item.kind == UiDrawItem::Kind::Text) {
            const Texture* text = Text(item);
            if (!text)
                continue;
            // Text keeps its texture's size and is never scaled to the item. A centred text 140
            // wide in an item 100 wide starts 20 pixels to the left of it.
            glm::vec2 size{text->size};
            float x = item.position.x;  // Left
            if (item.alignment == TextAlignment::Center)
                x += (item.size.x - size.x) * 0.5f;
            else if (item.alignment == TextAlignment::Right)
                x += item.size.x - size.x;
            float y = item.position.y + (item.size.y - size.y) * 0.5f;
            // Whole pixels keep glyph edges crisp.
            if (auto quad = ClipQuad({std::round(x), std::round(y), size.x, size.y}, item.clip))
                DrawQuad(*quad, text->id, item.color);
            continue;
        }
        glm::vec4 rect{item.position, item.size};
        GLuint texture = white_;
        if (!item.sprite.empty()) {
            auto natural = item.preserveAspect ? pictures_.NaturalSize(item.sprite) : std::nullopt;
            rect = FitPicture(item.position, item.size, natural.value_or(glm::vec2(0.0f)),
                              item.preserveAspect);
        }
        Color color = item.color;
        // Applied after fitting, so the picture shrinks about its own centre, and before the size
        // is taken, so vector art is made for the pressed size.
        if (item.pressed) {
            rect = PressedRect(rect);
            color = PressedColor(color);
        }
        // Nothing to rasterise for a cell scrolled out of its view.
        const auto quad = ClipQuad(rect, item.clip);
        if (!quad)
            continue;
        if (!item.sprite.empty()) {
            // Taken from the uncut rectangle, so scrolling under a clip does not change the cache
            // key. At least 1, because zero would ask Load for the declared size.
            glm::ivec2 shown{std::max(1, static_cast<int>(std::lround(rect.z))),
                             std::max(1, static_cast<int>(std::lround(rect.w)))};
            const Texture* picture = Picture(item, shown, reuseNearSizes);
            if (!picture)
                continue;
            texture = picture->id;
        }
        DrawQuad(*quad, texture, color);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes must be back on, or a later depth clear would have no effect. The depth test
    // and culling stay off, and the viewport stays as set here.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
