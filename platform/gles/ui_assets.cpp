/*
 * Loads pictures and draws texts into RGBA32 surfaces that the caller owns. For pictures, files_
 * says which file stands behind a path, Read decodes it, and naturalSizes_ keeps each size once
 * found; a file that fails to decode is logged and forgotten, so callers must look it up again
 * afterwards. For texts, Render and Measure share one open font per weight, which Font resizes on
 * demand. An empty regularFile_ is the one sign that texts are off, whatever the cause.
 */
#include "platform/gles/ui_assets.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_file.h"
#include "platform/gles/svg_document.h"

namespace engine {
namespace {

constexpr const char* kRegularFace = "DejaVuSans.ttf";
constexpr const char* kBoldFace = "DejaVuSans-Bold.ttf";
constexpr int kMaxTextPixels = 512;
constexpr int kMaxPicturePixels = 4096;
// Far beyond any picture of the UI; a bigger file is refused unread.
constexpr std::size_t kMaxSvgBytes = std::size_t{8} << 20;

// The error_code overload does not throw; a path that cannot be examined, or an empty one, counts
// as no file.
bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Makes a converted copy: the surface passed in still belongs to the caller, who has to free it.
Surface ToRgba(SDL_Surface* surface) {
    if (!surface)
        return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
}

bool PictureSource::IsVector(std::string_view path) {
    const PictureFile* found = files_.Locate(path);
    return found && found->vector;
}

// Besides returning the text, this fills naturalSizes_ for `path`; Read and NaturalSize look the
// size up there without a check once it has succeeded.
std::optional<std::string> PictureSource::SvgText(std::string_view path, const PictureFile& found) {
    std::string why;
    auto text = ReadTextFile(found.file, kMaxSvgBytes, why);
    auto size = text ? SvgDeclaredSize(*text) : std::nullopt;
    if (!size) {
        // Without text, `why` already holds the reader's reason; with text, the missing size is
        // what has to be explained.
        if (text)
            why = text->find('\0') != std::string::npos
                      ? "it holds a NUL byte"
                      : "it declares no size (width and height, or a viewBox)";
        Unreadable(path, found, why);
        return std::nullopt;
    }
    // The size kept is rounded up to whole pixels, 23.4 becoming 24, while the text gets the exact
    // one. emplace leaves a size kept earlier as it is.
    naturalSizes_.emplace(std::string(path), glm::ceil(*size));
    return SvgWithSize(*text, *size);
}

void PictureSource::Unreadable(std::string_view path, const PictureFile& found,
                               std::string_view why) {
    // Reported once: later draws find it remembered as missing.
    log::Warning("UI: picture \"" + Excerpt(path) + "\" (" + Excerpt(found.file.string()) +
                 ") cannot be read: " + std::string(why));
    files_.Forget(path);
}

Surface PictureSource::Read(std::string_view path, const PictureFile& found, glm::ivec2 request) {
    SDL_Surface* raw = nullptr;
    if (found.vector) {
        // SDL_image is only given documents whose size is known (see svg_document.h).
        auto text = SvgText(path, found);
        if (!text)
            return nullptr;
        // A request of {0, 0} means the declared size, held between 1 and 4096 on each side so
        // that a huge declaration cannot ask for a huge surface.
        if (request == glm::ivec2(0))
            request = glm::clamp(glm::ivec2(naturalSizes_.find(path)->second), glm::ivec2(1),
                                 glm::ivec2(kMaxPicturePixels));
        // The stream reads straight from `text` without a copy, so the string has to outlive it.
        // The 8 MiB limit on the file keeps the length well within an int.
        SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
        if (!rw)
            return nullptr;
        raw = IMG_LoadSizedSVG_RW(rw, request.x, request.y);
        // The SDL_image loaders called here leave the stream open, so it is closed in both
        // branches.
        SDL_RWclose(rw);
    } else {
        SDL_RWops* rw = SDL_RWFromFile(found.file.c_str(), "rb");
        if (!rw)
            return nullptr;
        raw = IMG_LoadPNG_RW(rw);
        SDL_RWclose(rw);
    }
    if (!raw) {
        Unreadable(path, found, IMG_GetError());
        return nullptr;
    }
    Surface rgba = ToRgba(raw);
    SDL_FreeSurface(raw);
    return rgba;
}

Surface PictureSource::Load(std::string_view path, glm::ivec2 pixels) {
    const PictureFile* found = files_.Locate(path);
    if (!found)
        return nullptr;
    // A PNG has only its stored size, so `pixels` plays no part.
    if (!found->vector)
        return Read(path, *found, {0, 0});
    // Each side is limited by itself: {5000, 300} becomes {4096, 300}. A request that is {0, 0}
    // after this skips the aspect step and lets Read use the declared size.
    glm::ivec2 request = glm::clamp(pixels, glm::ivec2(0), glm::ivec2(kMaxPicturePixels));
    if (request != glm::ivec2(0)) {
        auto natural = NaturalSize(path);
        if (!natural)
            return nullptr;
        request = SvgRequestSize(request, *natural);
        // NaturalSize may have found the file unreadable.
        found = files_.Locate(path);
        if (!found)
            return nullptr;
    }
    return Read(path, *found, request);
}

// Answers from naturalSizes_ when it can. Otherwise an SVG only has its text read, while a PNG is
// decoded in full and its pixels thrown away, which the kept size spares later calls.
std::optional<glm::vec2> PictureSource::NaturalSize(std::string_view path) {
    if (auto it = naturalSizes_.find(path); it != naturalSizes_.end())
        return it->second;
    const PictureFile* found = files_.Locate(path);
    if (!found)
        return std::nullopt;
    if (found->vector) {
        // The size it declares, read without drawing it.
        if (!SvgText(path, *found))
            return std::nullopt;
        return naturalSizes_.find(path)->second;
    }
    Surface natural = Read(path, *found, {0, 0});
    if (!natural || natural->w <= 0 || natural->h <= 0)
        return std::nullopt;
    glm::vec2 size{static_cast<float>(natural->w), static_cast<float>(natural->h)};
    naturalSizes_.emplace(std::string(path), size);
    return size;
}

TextRasterizer::TextRasterizer(std::filesystem::path fontDir, std::filesystem::path displayFace) {
    if (IsFile(fontDir / kRegularFace))
        regularFile_ = fontDir / kRegularFace;
    if (IsFile(fontDir / kBoldFace))
        boldFile_ = fontDir / kBoldFace;
    // The regular face is required, even for bold texts. Returning before TTF_Init leaves
    // ttfReady_ false, so the destructor does not call TTF_Quit.
    if (regularFile_.empty()) {
        log::Warning("UI: font " + std::string(kRegularFace) + " not found in " + fontDir.string() +
                     " (install fonts-dejavu-core); texts are not drawn");
        boldFile_.clear();
        return;
    }
    // The display face takes the place of the bold file found above; if it is missing, that file
    // stays, or failing that the regular face is emboldened in Font.
    if (IsFile(displayFace))
        boldFile_ = displayFace;
    else if (!displayFace.empty())
        log::Warning("UI: display font " + displayFace.string() +
                     " not found (install fonts-comfortaa); titles and buttons use " +
                     (boldFile_.empty() ? regularFile_ : boldFile_).filename().string());
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) {
        log::Warning(std::string("UI: SDL_ttf does not start (") + TTF_GetError() +
                     "); texts are not drawn");
        // With the path empty, Render and Width return early and hasFont is false, so SDL_ttf is
        // not called again.
        regularFile_.clear();
    }
}

TextRasterizer::~TextRasterizer() {
    // Fonts have to be closed while SDL_ttf is still running, so TTF_Quit comes last.
    for (auto& [bold, face] : fonts_)
        TTF_CloseFont(face.font);
    if (ttfReady_)
        TTF_Quit();
}

// The font returned is shared by all sizes of its weight: a later call with another size changes
// it in place, so it must be used before Font is called again.
TTF_Font* TextRasterizer::Font(int pixelSize, bool bold) {
    if (auto it = fonts_.find(bold); it != fonts_.end()) {
        SizedFace& face = it->second;
        if (face.pixelSize != pixelSize) {
            // On failure the recorded size stays as it was, so the next request for the new size
            // tries again.
            if (TTF_SetFontSize(face.font, pixelSize) != 0) {
                log::Warning("UI: the font cannot be set to " + std::to_string(pixelSize) +
                             " pixels: " + TTF_GetError() + "; that text is not drawn");
                return nullptr;
            }
            face.pixelSize = pixelSize;
        }
        return face.font;
    }
    const bool ownBoldFace = bold && !boldFile_.empty();
    TTF_Font* font = TTF_OpenFont((ownBoldFace ? boldFile_ : regularFile_).c_str(), pixelSize);
    if (!font) {
        log::Warning("UI: font " + (ownBoldFace ? boldFile_ : regularFile_).string() +
                     " cannot be opened: " + TTF_GetError() + "; texts are not drawn");
        // One face that fails to open turns off all texts, regular and bold, which also keeps the
        // warning from coming back every frame.
        regularFile_.clear();
        return nullptr;
    }
    if (bold && !ownBoldFace)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    return fonts_.emplace(bold, SizedFace{font, pixelSize}).first->second.font;
}

Surface TextRasterizer::Render(std::string_view text, int pixelSize, bool bold,
                               TextAlignment alignment) {
    if (text.empty() || regularFile_.empty() || pixelSize <= 0)
        return nullptr;
    // Sizes above 512 are drawn at 512; Measure applies the same cap, so widths match what is
    // drawn.
    TTF_Font* font = Font(std::min(pixelSize, kMaxTextPixels), bold);
    if (!font)
        return nullptr;
    // Set on every call, since the font is shared and still carries the alignment of the text
    // before.
    TTF_SetFontWrappedAlign(font, alignment == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : alignment == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_CENTER);
    std::string line(text);
    // A wrap length of 0 breaks lines only at '\n'.
    SDL_Surface* raw =
        TTF_RenderUTF8_Blended_Wrapped(font, line.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!raw)
        return nullptr;
    Surface rgba = ToRgba(raw);
    SDL_FreeSurface(raw);
    return rgba;
}

float TextRasterizer::Width(std::string_view text, int pixelSize, bool bold) {
    if (text.empty() || regularFile_.empty() || pixelSize <= 0)
        return 0.0f;
    // The letter ends the digits of the size, so keys cannot run together: size 1 with text "2"
    // gives "1r2", size 12 with an empty rest would give "12r".
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r");
    key += text;
    if (auto it = widths_.find(key); it != widths_.end())
        return it->second;
    const float width = Measure(text, pixelSize, bold);
    // A whole forgetting is enough: a screen measures a few dozen texts.
    if (widths_.size() >= kKeptWidths)
        widths_.clear();
    widths_.emplace(std::move(key), width);
    return width;
}

float TextRasterizer::Measure(std::string_view text, int pixelSize, bool bold) {
    TTF_Font* font = Font(std::min(pixelSize, kMaxTextPixels), bold);
    if (!font)
        return 0.0f;
    int widest = 0;
    std::size_t start = 0;
    // TTF_SizeUTF8 measures a single line, so the text is split here. For "ab\ncd" the lines start
    // at 0 and 3, and the next start, 6, is past the size of 5 and ends the loop. Empty lines add
    // nothing to the width.
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line(text.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        start = end + 1;
    }
    return static_cast<float>(widest);
}

}  // namespace engine
