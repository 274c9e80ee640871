/*
 * Reads the bound framebuffer into memory, turns it upright, makes it opaque and writes it out
 * through SDL_image.
 */
#include "platform/sdl/screenshot.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/log/printable.h"

namespace engine {

// Swaps rows from the outside in, so the middle one of an odd height stays put: of 3 rows, 0 and 2
// change places. A buffer too short for the stated size is left as it is.
void FlipRows(std::vector<std::uint8_t>& pixels, int width, int height, int bytesPerPixel) {
    const std::size_t stride = static_cast<std::size_t>(width) * bytesPerPixel;
    if (stride == 0 || height < 2 || pixels.size() < stride * height)
        return;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + top * stride, pixels.begin() + (top + 1) * stride,
                         pixels.begin() + bottom * stride);
}

// Reads whatever is bound to GL_READ_FRAMEBUFFER, so the caller binds the wanted image first.
bool SaveFramebufferPng(const std::filesystem::path& file, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) {
        log::Error("Screenshot: the window has no pixels to save");
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
    // Four-byte pixels make every row a multiple of 4, so this alignment adds no padding and the
    // rows stay tightly packed.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    FlipRows(pixels, size.x, size.y, 4);
    // Blending leaves partial alpha in the framebuffer; the picture on screen is opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    // The surface borrows `pixels` without copying, so the vector has to outlive it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size.x, size.y, 32,
                                                              size.x * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::Error(std::string("Screenshot: ") + SDL_GetError());
        return false;
    }
    if (file.has_parent_path()) {
        // The error is not examined: if the folder is missing, the save below fails and reports
        // it.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const bool saved = IMG_SavePNG(surface, file.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!saved)
        log::Error("Screenshot: cannot write " + Excerpt(file.string()) + ": " + IMG_GetError());
    return saved;
}

}  // namespace engine
