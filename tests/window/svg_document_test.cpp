/*
 * Checks, on plain strings with nothing drawn, the size read out of an SVG's text and the text
 * that results when a chosen size is put after it.
 */
#include "platform/gles/svg_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace engine {
namespace {

TEST(SvgDeclaredSize, ReadsTheOutermostSvgsWidthAndHeightOrItsViewBox) {
    using namespace std::string_literals;
    // Each dimension is settled by itself: width="100%" falls back to the viewBox's 50 while
    // height="10" stands, giving 50 by 10. Units come out in pixels at 96 to the inch, so 1in and
    // 72pt are both 96. The s suffix on the case with \0 keeps the bytes after it; as a plain
    // literal the string would end there, at a complete tag with a good size.
    const struct {
        std::string document;
        std::optional<glm::vec2> size;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 4 2">)",
         glm::vec2(40, 20)},
        {R"(<?xml version="1.0"?><!-- a <svg width="1" height="1"> in a comment -->)"
         R"(<!DOCTYPE svg><svg width='12px' height = '3.5'/>)",
         glm::vec2(12, 3.5f)},
        {"<svg\n\tviewBox=\"-5, -5 ,30 10\">", glm::vec2(30, 10)},
        {R"(<svg width="1in" height="72pt">)", glm::vec2(96, 96)},
        {R"(<svg width="100%" height="10" viewBox="0 0 50 25">)", glm::vec2(50, 10)},
        {R"(<svg width="0" height="0" viewBox="0 0 8 4">)", glm::vec2(8, 4)},
        // No size a reader could stand on: refused.
        {"", std::nullopt},
        {"this is not a picture", std::nullopt},
        {"<svg></svg>", std::nullopt},
        {R"(<svg width="10">)", std::nullopt},
        {R"(<svg width="-10" height="10" viewBox="0 0 10 10">)", std::nullopt},
        {R"(<svg width="10" height="10" width="-1">)", std::nullopt},
        {R"(<svg width="1e9" height="10">)", std::nullopt},
        {R"(<svg width="nan" height="10">)", std::nullopt},
        {R"(<svg viewBox="0 0 10">)", std::nullopt},
        {R"(<rect width="10" height="10"/><svg width="10" height="10">)", std::nullopt},
        {R"(<svgx width="10" height="10">)", std::nullopt},
        {R"(<svg width="10" height="10)", std::nullopt},
        {"<svg width=\"10\" height=\"10\">\0<rect/>"s, std::nullopt},
        {"<!-- never closed <svg width=\"10\" height=\"10\">", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        // Compared exactly, without tolerance; a refusal equals only nullopt, so a size of 0 by 0
        // would fail.
        EXPECT_EQ(SvgDeclaredSize(c.document), c.size);
    }
}

TEST(SvgWithSize, EndsTheDocumentWithItsSizeWhateverTheDocumentLeftOpen) {
    EXPECT_EQ(SvgWithSize("<svg width=\"4\" height=\"2\"></svg>", {4, 2}),
              "<svg width=\"4\" height=\"2\"></svg>></defs><svg width=\"4\" height=\"2\"/>");
    // Cut off inside an attribute's value, the document still gets the same tail, and its own
    // bytes stay as they were. Fractions are written without padding zeros.
    EXPECT_EQ(SvgWithSize("<svg><defs><rect fill=\"#f", {33.25f, 0.5f}),
              "<svg><defs><rect fill=\"#f></defs><svg width=\"33.25\" height=\"0.5\"/>");
}

}  // namespace
}  // namespace engine
