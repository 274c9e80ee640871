#include "platform/gles/ui_assets_web.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/log/log.h"
#include "engine/resources/resources.h"

// clang-format off
// Every picture file under the root, by path, waiting to be decoded: those a frame shows are
// decoded first (spindle_picture_wanted), the rest a few at a time after the first frame, so
// that decoding them all does not hold the start up.
EM_JS(void, spindle_list_pictures, (const char* root), {
    const pictures = Module.spindlePictures = Module.spindlePictures ||
        { images: {}, waiting: [], decoding: new Set(), background: false };
    const walk = (folder) => {
        for (const name of FS.readdir(folder)) {
            if (name === "." || name === "..")
                continue;
            const path = folder + "/" + name;
            if (FS.isDir(FS.stat(path).mode))
                walk(path);
            else if (name.endsWith(".svg") || name.endsWith(".png"))
                pictures.waiting.push(path);
        }
    };
    walk(UTF8ToString(root));
    // Readies one picture; once it is, the next waiting one follows in the background.
    pictures.decode = (path) => {
        const at = pictures.waiting.indexOf(path);
        if (at < 0)
            return;
        pictures.waiting.splice(at, 1);
        const blob = new Blob([FS.readFile(path)],
                              { type: path.endsWith(".svg") ? "image/svg+xml" : "image/png" });
        const url = URL.createObjectURL(blob);
        const image = new Image();
        pictures.decoding.add(path);
        const settle = (ok) => {
            pictures.images[path] = ok ? image : null;
            pictures.decoding.delete(path);
            URL.revokeObjectURL(url);
            if (pictures.background && pictures.waiting.length > 0)
                pictures.decode(pictures.waiting[0]);
            else if (pictures.waiting.length === 0 && pictures.decoding.size === 0 && Module.spindlePage)
                Module.spindlePage("pictures", "");
        };
        image.onload = () => settle(true);
        image.onerror = () => settle(false);
        image.src = url;
    };
});

EM_JS(void, spindle_decode_remaining_pictures, (), {
    const pictures = Module.spindlePictures;
    if (!pictures || pictures.background)
        return;
    pictures.background = true;
    // Once the first frame is on the screen (two animation frames on): decoding holds up the
    // animation frames that put it there. Two at a time keeps each frame's share small.
    requestAnimationFrame(() => requestAnimationFrame(() => {
        for (const path of pictures.waiting.slice(0, 2))
            pictures.decode(path);
    }));
});

// 1 when the picture file is decoded (or could not be, or is no picture of the list); else 0,
// and its decoding starts now if it had not.
EM_JS(int, spindle_picture_wanted, (const char* file), {
    const pictures = Module.spindlePictures;
    const path = UTF8ToString(file);
    if (!pictures || path in pictures.images)
        return 1;
    if (pictures.decoding.has(path))
        return 0;
    if (!pictures.waiting.includes(path))
        return 1;
    pictures.decode(path);
    return 0;
});

// Width and height the picture declares, into out[0..1]; 0 when it is missing or unreadable.
EM_JS(int, spindle_picture_size, (const char* file, int* out), {
    const image = Module.spindlePictures && Module.spindlePictures.images[UTF8ToString(file)];
    if (!image || !image.naturalWidth || !image.naturalHeight)
        return 0;
    HEAP32[out >> 2] = image.naturalWidth;
    HEAP32[(out >> 2) + 1] = image.naturalHeight;
    return 1;
});

EM_JS(int, spindle_draw_picture, (const char* file, int width, int height, unsigned char* into), {
    const image = Module.spindlePictures && Module.spindlePictures.images[UTF8ToString(file)];
    if (!image)
        return 0;
    const canvas = Module.spindleScratch = Module.spindleScratch || document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d", { willReadFrequently: true });
    context.clearRect(0, 0, width, height);
    context.drawImage(image, 0, 0, width, height);
    HEAPU8.set(context.getImageData(0, 0, width, height).data, into);
    return 1;
});

// Texts: white on clear, one line per '\n', each `size` pixels high as the font's own ascent and
// descent make it (the page loads both faces before the game starts). Measures into out[0..1]
// when `into` is null, else draws.
EM_JS(void, spindle_text, (const char* text, int size, int bold, int align, int width, int height,
                           unsigned char* into, int* out), {
    const canvas = Module.spindleScratch = Module.spindleScratch || document.createElement("canvas");
    const font = bold ? size + "px SpindleDisplay, SpindleText, sans-serif"
                      : size + "px SpindleText, sans-serif";
    let context = canvas.getContext("2d", { willReadFrequently: true });
    context.font = font;
    const lines = UTF8ToString(text).split("\n");
    const probe = context.measureText("Hg");
    const ascent = probe.fontBoundingBoxAscent || size * 0.93;
    const descent = probe.fontBoundingBoxDescent || size * 0.24;
    const lineHeight = Math.ceil(ascent + descent);
    if (!into) {
        let widest = 0;
        for (const line of lines)
            widest = Math.max(widest, context.measureText(line).width);
        HEAP32[out >> 2] = Math.ceil(widest);
        HEAP32[(out >> 2) + 1] = lineHeight * lines.length;
        return;
    }
    canvas.width = width;
    canvas.height = height;
    context = canvas.getContext("2d", { willReadFrequently: true });
    context.font = font;
    context.clearRect(0, 0, width, height);
    context.fillStyle = "#ffffff";
    context.textBaseline = "alphabetic";
    context.textAlign = align === 0 ? "left" : align === 2 ? "right" : "center";
    const x = align === 0 ? 0 : align === 2 ? width : width / 2;
    lines.forEach((line, i) => context.fillText(line, x, i * lineHeight + ascent));
    HEAPU8.set(context.getImageData(0, 0, width, height).data, into);
});
// clang-format on

namespace engine {
namespace {

constexpr int kMaxTextPixels = 512;
constexpr int kMaxPicturePixels = 4096;

}  // namespace

void ListPictures(const std::filesystem::path& resourcesRoot) {
    spindle_list_pictures(resourcesRoot.c_str());
}

void DecodeRemainingPictures() {
    spindle_decode_remaining_pictures();
}

bool PictureSource::Decoded(std::string_view path) {
    if (auto it = decoded_.find(path); it != decoded_.end() && it->second)
        return true;
    // A missing picture is told of where it is drawn (Locate); here it only holds nothing up.
    const std::optional<PictureFile> found = files_.Find(path);
    const bool decoded = !found || spindle_picture_wanted(found->file.c_str());
    decoded_[std::string(path)] = decoded;
    return decoded;
}

bool PictureSource::IsVector(std::string_view path) {
    const PictureFile* found = files_.Locate(path);
    return found && found->vector;
}

std::optional<glm::vec2> PictureSource::NaturalSize(std::string_view path) {
    const PictureFile* found = files_.Locate(path);
    if (!found)
        return std::nullopt;
    int size[2] = {0, 0};
    if (!spindle_picture_size(found->file.c_str(), size)) {
        log::Warning("UI: picture \"" + std::string(path) + "\" (" + found->file.string() +
                     ") cannot be read by the browser");
        files_.Forget(path);
        return std::nullopt;
    }
    return glm::vec2(static_cast<float>(size[0]), static_cast<float>(size[1]));
}

Surface PictureSource::Load(std::string_view path, glm::ivec2 pixels) {
    const PictureFile* found = files_.Locate(path);
    if (!found)
        return nullptr;
    const std::filesystem::path file = found->file;
    const bool vector = found->vector;
    auto natural = NaturalSize(path);
    if (!natural)
        return nullptr;
    glm::ivec2 size = glm::ivec2(glm::round(*natural));
    glm::ivec2 request = glm::clamp(pixels, glm::ivec2(0), glm::ivec2(kMaxPicturePixels));
    if (vector && request != glm::ivec2(0)) {
        // One side as asked, the other following the picture's aspect.
        request = SvgRequestSize(request, *natural);
        if (request.x == 0)
            request.x =
                std::max(1, static_cast<int>(std::lround(request.y * natural->x / natural->y)));
        if (request.y == 0)
            request.y =
                std::max(1, static_cast<int>(std::lround(request.x * natural->y / natural->x)));
        size = request;
    }
    size = glm::clamp(size, glm::ivec2(1), glm::ivec2(kMaxPicturePixels));
    auto image = std::make_unique<PixelImage>(size.x, size.y);
    if (!spindle_draw_picture(file.c_str(), size.x, size.y, image->pixels))
        return nullptr;
    return image;
}

TextRasterizer::TextRasterizer(std::filesystem::path) {}

float TextRasterizer::Width(std::string_view text, int pixelSize, bool bold) {
    if (text.empty() || pixelSize <= 0)
        return 0.0f;
    int size[2] = {0, 0};
    spindle_text(std::string(text).c_str(), std::min(pixelSize, kMaxTextPixels), bold, 0, 0, 0,
                 nullptr, size);
    return static_cast<float>(size[0]);
}

Surface TextRasterizer::Render(std::string_view text, int pixelSize, bool bold,
                               TextAlignment alignment) {
    if (text.empty() || pixelSize <= 0)
        return nullptr;
    const std::string line(text);
    const int pixels = std::min(pixelSize, kMaxTextPixels);
    int size[2] = {0, 0};
    spindle_text(line.c_str(), pixels, bold, 0, 0, 0, nullptr, size);
    if (size[0] <= 0 || size[1] <= 0)
        return nullptr;
    auto image = std::make_unique<PixelImage>(size[0], size[1]);
    const int align = alignment == TextAlignment::Left    ? 0
                      : alignment == TextAlignment::Right ? 2
                                                          : 1;
    spindle_text(line.c_str(), pixels, bold, align, size[0], size[1], image->pixels, nullptr);
    return image;
}

}  // namespace engine
