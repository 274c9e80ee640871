/*
 * Works out the pixel size an SVG's text declares by scanning its first element, without a full
 * XML parse, and can append a given size to the text. RootSvg picks the raw attribute values out
 * of the tag, Pixels and ViewBoxSize turn them into numbers through Number, and SvgDeclaredSize
 * settles each side from the two. The values passed between them are views into the caller's
 * document, so that text must stay alive meanwhile. A size that cannot be settled comes back as
 * nullopt.
 */
#include "platform/gles/svg_document.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

namespace engine {
namespace {

constexpr std::string_view kSpace = " \t\n\r\v\f";

bool IsSpace(char c) {
    return kSpace.find(c) != std::string_view::npos;
}

// A number at the start of `text` (after blanks), and what follows it.
std::optional<std::pair<double, std::string_view>> Number(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    // from_chars reads a minus sign but refuses a plus, so one is dropped here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan"; isfinite turns those away.
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    // The rest starts right after the last character used: "1.5em" gives 1.5 and "em", since an
    // 'e' without digits after it is no exponent.
    return std::pair{value, text.substr(static_cast<std::size_t>(end - text.data()))};
}

// A length in pixels at 96 dpi; nullopt for a relative one (%, em, ex) or none.
std::optional<double> Pixels(std::string_view text) {
    auto number = Number(text);
    if (!number)
        return std::nullopt;
    // Blanks are dropped at the end only: "10px " is read, while "10 px" keeps its inner blank,
    // matches no unit and gives nullopt.
    std::string_view unit = number->second;
    while (!unit.empty() && IsSpace(unit.back()))
        unit.remove_suffix(1);
    // Pixels per unit. An inch is 72 points or 25.4 mm, so "72pt" and "25.4mm" both come to 96;
    // the empty name stands for a bare number.
    const struct {
        std::string_view name;
        double pixels;
    } units[] = {{"", 1.0},           {"px", 1.0},         {"pt", 96.0 / 72.0}, {"pc", 96.0 / 6.0},
                 {"mm", 96.0 / 25.4}, {"cm", 96.0 / 2.54}, {"in", 96.0}};
    for (const auto& u : units)
        if (unit == u.name)
            return number->first * u.pixels;
    return std::nullopt;
}

// The viewBox's width and height, when it has four numbers.
std::optional<glm::dvec2> ViewBoxSize(std::string_view text) {
    double values[4];
    for (double& value : values) {
        while (!text.empty() && (IsSpace(text.front()) || text.front() == ','))
            text.remove_prefix(1);
        auto number = Number(text);
        if (!number)
            return std::nullopt;
        value = number->first;
        text = number->second;
    }
    // "0 0 48 24" gives (48, 24). The origin is read only to get past it, and the range of the
    // sides is left for Usable to check.
    return glm::dvec2(values[2], values[3]);
}

struct RootAttributes {
    std::optional<std::string_view> width, height, viewBox;
};

// The attributes of the first element if it is <svg>: declarations, comments and processing
// instructions before it are passed over.
std::optional<RootAttributes> RootSvg(std::string_view text) {
    std::size_t at = 0;
    while (true) {
        at = text.find('<', at);
        if (at == std::string_view::npos)
            return std::nullopt;
        std::string_view rest = text.substr(at);
        if (rest.substr(0, 4) == "<!--") {
            at = text.find("-->", at + 4);
            if (at == std::string_view::npos)
                return std::nullopt;
            // `at` now stands on "-->", which holds no '<', so the next search goes on behind the
            // comment and tags inside it are not seen.
            continue;
        }
        if (rest.substr(0, 2) == "<?" || rest.substr(0, 2) == "<!") {
            at = text.find('>', at);
            if (at == std::string_view::npos)
                return std::nullopt;
            continue;
        }
        break;
    }
    std::string_view tag = text.substr(at + 1);
    // The name must end right after "svg", or "<svgfoo" would pass; the size test comes before
    // tag[3] is read.
    if (tag.substr(0, 3) != "svg" || tag.size() == 3 || !(IsSpace(tag[3]) || tag[3] == '>'))
        return std::nullopt;
    tag = tag.substr(0, tag.find('>'));
    RootAttributes found;
    std::size_t i = 3;
    // Each turn reads one name="value" pair and leaves `i` behind its closing quote. Text that is
    // no such pair, like the '/' in <svg width="8"/>, ends the loop, and what was found up to
    // there counts.
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=')
            ++i;
        const std::string_view name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            break;
        ++i;
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            break;
        // The value runs to the next quote of the same kind, so the other kind may stand inside
        // it.
        const char quote = tag[i++];
        const std::size_t close = tag.find(quote, i);
        if (close == std::string_view::npos)
            break;
        const std::string_view value = tag.substr(i, close - i);
        i = close + 1;
        // A name given twice makes the size a guess: declared, it is declared once.
        auto take = [&](std::optional<std::string_view>& slot) {
            if (slot)
                return false;
            slot = value;
            return true;
        };
        if ((name == "width" && !take(found.width)) || (name == "height" && !take(found.height)) ||
            (name == "viewBox" && !take(found.viewBox)))
            return std::nullopt;
    }
    return found;
}

bool Usable(double side) {
    return side > 0.0 && side < kMaxSvgSide;
}

}  // namespace

std::optional<glm::vec2> SvgDeclaredSize(std::string_view document) {
    if (document.find('\0') != std::string_view::npos)
        return std::nullopt;
    auto root = RootSvg(document);
    if (!root)
        return std::nullopt;
    std::optional<glm::dvec2> box = root->viewBox ? ViewBoxSize(*root->viewBox) : std::nullopt;
    // An attribute of 0 counts as missing and falls back to the viewBox, but a negative or too
    // large one gives nullopt without a fallback. With width="100%" height="12pt" viewBox="0 0 48
    // 24" the width is 48 from the box and the height 16 from the attribute.
    auto side = [&](const std::optional<std::string_view>& attribute,
                    int axis) -> std::optional<double> {
        if (auto pixels = attribute ? Pixels(*attribute) : std::nullopt; pixels && *pixels != 0.0)
            return Usable(*pixels) ? pixels : std::nullopt;
        if (box && Usable((*box)[axis]))
            return (*box)[axis];
        return std::nullopt;
    };
    auto width = side(root->width, 0);
    auto height = side(root->height, 1);
    if (!width || !height)
        return std::nullopt;
    return glm::vec2(static_cast<float>(*width), static_cast<float>(*height));
}

std::string SvgWithSize(std::string_view document, glm::vec2 size) {
    // The fixed text takes 33 characters and each number at most 15, so 128 is ample. Nine
    // significant digits carry a float over unchanged.
    char tail[128];
    // ">" ends a tag left open; "</defs>" leaves a <defs> the reader would skip the element in.
    std::snprintf(tail, sizeof tail, "></defs><svg width=\"%.9g\" height=\"%.9g\"/>",
                  static_cast<double>(size.x), static_cast<double>(size.y));
    std::string text(document);
    text += tail;
    return text;
}

}  // namespace engine
