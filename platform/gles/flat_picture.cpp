#include "platform/gles/flat_picture.h"

#include <cstdint>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include "platform/gles/ui_assets_web.h"
#else
#include "platform/gles/ui_assets.h"
#endif

namespace engine {
namespace {

// An SDL surface in the window, the browser's decoded image in the page: both RGBA rows.
template <class Image>
bool OneColour(const Image& surface) {
    if (surface.w <= 0 || surface.h <= 0)
        return false;
    const auto* pixels = static_cast<const std::uint8_t*>(surface.pixels);
    std::uint32_t first;
    std::memcpy(&first, pixels, sizeof first);
    for (int y = 0; y < surface.h; ++y) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch;
        for (int x = 0; x < surface.w; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, sizeof pixel);
            if (pixel != first)
                return false;
        }
    }
    return true;
}

}  // namespace

bool FlatPictures::IsFlat(std::string_view path, PictureSource& pictures) {
    if (auto it = known_.find(path); it != known_.end())
        return it->second;
    bool flat = false;
    if (pictures.IsVector(path)) {
        auto natural = pictures.NaturalSize(path);
        if (natural && natural->x <= kLargestJudged && natural->y <= kLargestJudged) {
            Surface own = pictures.Load(path, {0, 0});
            // The browser may not have decoded it yet: asked again at the next draw.
            if (!own)
                return false;
            flat = OneColour(*own);
        }
    }
    known_.emplace(std::string(path), flat);
    return flat;
}

}  // namespace engine
