// The size an SVG document declares, read before SDL_image sees it, and the text SDL_image is
// given. SDL_image drops the parsed document of an SVG whose size it finds zero or negative
// without freeing it (16 bytes and more for every such picture), and the caller cannot free it;
// so only a document with a size we read is handed over, and it ends with that size declared
// again, which SDL_image's reader takes over anything before it.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Width and height of the outermost <svg> element in pixels at 96 dpi: its width and height
// attributes (px, pt, pc, mm, cm, in or none), each side from the viewBox where its attribute is
// missing or relative. nullopt when a side has no positive size below kMaxSvgSide, when the
// first element is not <svg>, or when the text holds a NUL byte (the reader would stop there).
inline constexpr float kMaxSvgSide = 1.0e6f;
std::optional<glm::vec2> SvgDeclaredSize(std::string_view document);

// `document` followed by an element that declares `size`, after closing anything the reader may
// still be inside (a tag, a <defs>), so that the reader ends on that size.
std::string SvgWithSize(std::string_view document, glm::vec2 size);

}  // namespace engine
