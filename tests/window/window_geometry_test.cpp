// Pixel arithmetic of the window: pointer positions, picture placement, the screenshot flip.
#include <gtest/gtest.h>

#include "platform/gles/ui_renderer.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_window.h"

namespace engine {
namespace {

// Window y runs down from the top, screen y up from the bottom. In the high-density row the scale
// is 2, so (100, 300) becomes x = 200 and y = 1600 - 600 = 1000. A window size of zero cannot give
// a scale, and the position is then only flipped: 800 - 10 = 790.
TEST(WindowToScreenPixels, FlipsYAndScalesToTheDrawable) {
    struct Row {
        glm::vec2 window;
        glm::ivec2 windowSize, drawable;
        glm::vec2 expected;
    } rows[] = {
        {{0, 0}, {450, 800}, {450, 800}, {0, 800}},      // top-left corner
        {{450, 800}, {450, 800}, {450, 800}, {450, 0}},  // bottom-right corner
        {{100, 300}, {450, 800}, {450, 800}, {100, 500}},
        {{100, 300}, {450, 800}, {900, 1600}, {200, 1000}},  // a high-density screen
        {{10, 10}, {0, 0}, {450, 800}, {10, 790}},           // a degenerate window size
    };
    for (const Row& r : rows) {
        glm::vec2 got = WindowToScreenPixels(r.window, r.windowSize, r.drawable);
        EXPECT_EQ(got, r.expected) << r.window.x << "," << r.window.y;
    }
}

// The smaller of the two ratios decides, and the spare room is halved. A 50 by 50 picture in a 200
// by 100 box could grow by 4 or by 2; it takes 2, becomes 100 by 100, and starts at x = 10 + 100 /
// 2 = 60. With no known size it fills the box even when asked to keep its aspect.
TEST(FitPicture, KeepsAspectOnlyWhenAskedAndCentres) {
    struct Row {
        glm::vec2 position, size, natural;
        bool preserve;
        glm::vec4 expected;
    } rows[] = {
        {{10, 20}, {200, 100}, {50, 50}, false, {10, 20, 200, 100}},
        {{10, 20}, {200, 100}, {50, 50}, true, {60, 20, 100, 100}},  // square in a wide box
        {{0, 0}, {100, 300}, {200, 100}, true, {0, 125, 100, 50}},   // wide in a tall box
        {{0, 0}, {100, 300}, {0, 0}, true, {0, 0, 100, 300}},        // size unknown
    };
    for (const Row& r : rows)
        EXPECT_EQ(FitPicture(r.position, r.size, r.natural, r.preserve), r.expected);
}

TEST(PressedButton, IsSmallerAboutItsCentreAndDarkerWithTheSameAlpha) {
    glm::vec4 rect{100, 200, 300, 100};
    glm::vec4 pressed = PressedRect(rect);
    EXPECT_LT(pressed.z, rect.z);
    EXPECT_LT(pressed.w, rect.w);
    // The centre stays where it was: 100 + 300 / 2 and 200 + 100 / 2 are both 250.
    EXPECT_FLOAT_EQ(pressed.x + pressed.z / 2, 250.0f);
    EXPECT_FLOAT_EQ(pressed.y + pressed.w / 2, 250.0f);
    // Both sides shrink by the same factor, so 300 to 100 remains 3 to 1.
    EXPECT_FLOAT_EQ(pressed.z / pressed.w, 3.0f);

    Color c = PressedColor({1.0f, 0.5f, 0.2f, 0.7f});
    EXPECT_LT(c.r, 1.0f);
    EXPECT_LT(c.g, 0.5f);
    EXPECT_LT(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 0.7f);
    EXPECT_FLOAT_EQ(c.r / c.g, 2.0f);  // the hue stays
}

TEST(ClipQuad, KeepsThePartInsideTheClipAndThatPartOfThePicture) {
    const glm::vec4 quad{100, 200, 200, 100};  // x 100..300, y 200..300
    struct Row {
        const char* what;
        std::optional<UiRect> clip;
        // The rect is a position and a size, but the part is two corners as fractions of the
        // picture. Clipped at x = 250 and y = 275, the quad keeps 150 of 200 and 75 of 100, so the
        // part ends at 0.75 both ways.
        glm::vec4 rect, part;
    } rows[] = {
        {"no clip", std::nullopt, quad, {0, 0, 1, 1}},
        {"inside the clip", UiRect{{0, 0}, {450, 800}}, quad, {0, 0, 1, 1}},
        {"left half cut off", UiRect{{200, 0}, {450, 800}}, {200, 200, 100, 100}, {0.5f, 0, 1, 1}},
        {"top and right cut",
         UiRect{{0, 0}, {250, 275}},
         {100, 200, 150, 75},
         {0, 0, 0.75f, 0.75f}},
        {"half a pixel", UiRect{{0, 0}, {100.5f, 800}}, {100, 200, 0.5f, 100}, {0, 0, 0.0025f, 1}},
    };
    for (const Row& r : rows) {
        auto got = ClipQuad(quad, r.clip);
        ASSERT_TRUE(got) << r.what;
        EXPECT_EQ(got->rect, r.rect) << r.what;
        EXPECT_EQ(got->part, r.part) << r.what;
    }
    // The first clip starts at x = 300, exactly where the quad ends: touching edges leave nothing
    // to draw. In the last one the left edge, 250, lies beyond the right one, 200.
    for (const UiRect outside : {UiRect{{300, 0}, {450, 800}}, UiRect{{0, 0}, {450, 150}},
                                 UiRect{{250, 250}, {200, 260}}})  // the last is nested to nothing
        EXPECT_FALSE(ClipQuad(quad, outside)) << outside.min.x << "," << outside.min.y;
    EXPECT_FALSE(ClipQuad({10, 10, 0, 50}, std::nullopt)) << "no area";
}

TEST(FlipRows, ReversesRowOrderAndKeepsEachRowIntact) {
    // 2 pixels wide, 3 rows, 2 bytes a pixel.
    std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // A row is 2 * 2 = 4 bytes. With three rows the middle one stays in place.
    FlipRows(pixels, 2, 3, 2);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}));
    std::vector<std::uint8_t> even = {1, 2, 3, 4};
    // An even number of rows has no middle one, and with one byte a row the flip is a plain
    // reversal.
    FlipRows(even, 1, 4, 1);
    EXPECT_EQ(even, (std::vector<std::uint8_t>{4, 3, 2, 1}));
}

}  // namespace
}  // namespace engine
