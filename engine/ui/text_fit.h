// Shrinking a text to its box: a text that does not fit is drawn at the largest whole pixel size,
// down to its minimum, at which it does.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string_view>

namespace engine {

// The width in pixels of the widest line of `text` (lines split at '\n') at a pixel size.
using TextWidthMeasure = std::function<float(std::string_view text, float pixelSize, bool bold)>;

// Without a font at hand (headless): 0.6 of the size per character, 0.66 bold.
float EstimateTextWidth(std::string_view text, float pixelSize, bool bold);

// Lines of `text`: one more than its '\n's, 0 for empty text.
int TextLineCount(std::string_view text);

// The pixel size to draw `text` at inside `box` (pixels): `fontSize` when the widest line fits
// the width and the lines, `fontSize` high each, fit the height; otherwise the largest whole size
// below it that fits; never below `minFontSize` (or `fontSize`, when that is smaller).
float FitFontSize(std::string_view text, float fontSize, float minFontSize, glm::vec2 box,
                  bool bold, const TextWidthMeasure& measure);

}  // namespace engine
