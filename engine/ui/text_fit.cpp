/*
 * Measures text by its widest line and its line count, and searches for a font size at which both
 * fit a box. The search uses the caller's measure when there is one and the character-count
 * estimate otherwise.
 */
#include "engine/ui/text_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

int CodePoints(std::string_view line) {
    // UTF-8 continuation bytes start with 10.
    return static_cast<int>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

}  // namespace

float EstimateTextWidth(std::string_view text, float pixelSize, bool bold) {
    int widest = 0;
    std::size_t start = 0;
    // Using <= lets an empty last line be visited too; start then becomes size + 1 and ends the
    // loop. "abc\nhello" at size 20 gives 5 * 20 * 0.6 = 60.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        widest = std::max(widest, CodePoints(text.substr(start, end - start)));
        start = end + 1;
    }
    return static_cast<float>(widest) * pixelSize * (bold ? 0.66f : 0.6f);
}

int TextLineCount(std::string_view text) {
    if (text.empty())
        return 0;
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

float FitFontSize(std::string_view text, float fontSize, float minFontSize, glm::vec2 box,
                  bool bold, const TextWidthMeasure& measure) {
    // Written as negated comparisons so that NaN is caught as well as zero and negative values;
    // there is nothing to fit then.
    if (text.empty() || !(fontSize > 0.0f) || !(box.x > 0.0f) || !(box.y > 0.0f))
        return fontSize;
    const float floor = std::clamp(minFontSize, 1.0f, fontSize);
    const float lines = static_cast<float>(TextLineCount(text));
    auto width = [&](float size) {
        return measure ? measure(text, size, bold) : EstimateTextWidth(text, size, bold);
    };
    auto fits = [&](float size) { return width(size) <= box.x && lines * size <= box.y; };
    if (fits(fontSize))
        return fontSize;
    // Widths grow about in proportion to the size: start near the answer, then step down, as a
    // font's hinting makes the last pixel uneven.
    const float w = width(fontSize);
    // Ten characters at size 40 estimate to 240 wide; in a box 160 by 100 this starts at 40 * 160
    // / 240, rounded down to 26.
    float size = std::floor(std::min(w > 0.0f ? fontSize * box.x / w : fontSize, box.y / lines));
    // The full size has already failed, so the start lies below it, unless the minimum is higher.
    size = std::clamp(size, floor, std::max(floor, std::floor(fontSize) - 1.0f));
    // Stops at the minimum even if the text still overflows there.
    while (size > floor && !fits(size))
        size = std::max(floor, size - 1.0f);
    // Recovers sizes the starting guess missed: for a fontSize of 20.5 the start is at most 19,
    // and 20 is still tried.
    while (size + 1.0f < fontSize && fits(size + 1.0f))
        size += 1.0f;
    return size;
}

}  // namespace engine
