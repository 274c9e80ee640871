#include "engine/ui/text_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Every character half the size wide: "ABCD" at 20 px is 40 px.
float HalfEm(std::string_view text, float pixelSize, bool) {
    return EstimateTextWidth(text, pixelSize, false) / 0.6f * 0.5f;
}

struct FitCase {
    std::string text;
    float fontSize;
    float minFontSize;
    glm::vec2 box;
    float expected;
};

class TextFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFitTable, DrawsAtTheLargestSizeThatFits) {
    const FitCase& c = GetParam();
    EXPECT_FLOAT_EQ(FitFontSize(c.text, c.fontSize, c.minFontSize, c.box, false, HalfEm),
                    c.expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, TextFitTable,
                         ::testing::Values(
                             // Fits as it is: untouched, fractional sizes too.
                             FitCase{"ABCD", 20.0f, 10.0f, {40.0f, 20.0f}, 20.0f},
                             FitCase{"ABCD", 20.5f, 10.0f, {100.0f, 40.0f}, 20.5f},
                             // Too wide: the largest whole size that fits.
                             FitCase{"ABCDEFGHIJ", 40.0f, 10.0f, {150.0f, 60.0f}, 30.0f},
                             FitCase{"ABCDEFGHIJ", 40.0f, 10.0f, {149.0f, 60.0f}, 29.0f},
                             // Too tall: two lines of 30 in a box 50 high.
                             FitCase{"AB\nCD", 30.0f, 10.0f, {200.0f, 50.0f}, 25.0f},
                             // The widest line decides.
                             FitCase{"A\nABCDEFGH", 20.0f, 5.0f, {60.0f, 100.0f}, 15.0f},
                             // Never below the minimum, even when that still overflows.
                             FitCase{"ABCDEFGHIJKLMNOPQRST", 40.0f, 16.0f, {100.0f, 60.0f}, 16.0f},
                             // A minimum above the size never grows the text.
                             FitCase{"ABCDEFGHIJ", 12.0f, 20.0f, {10.0f, 60.0f}, 12.0f},
                             // Nothing to fit, or no box: the size stays.
                             FitCase{"", 30.0f, 10.0f, {1.0f, 1.0f}, 30.0f},
                             FitCase{"ABCD", 30.0f, 10.0f, {0.0f, 0.0f}, 30.0f}));

TEST(TextFit, EstimateCountsCharactersNotBytes) {
    EXPECT_FLOAT_EQ(EstimateTextWidth("ab", 10.0f, false), 12.0f);
    EXPECT_FLOAT_EQ(EstimateTextWidth("\xE5\xBD\x93\xE5\x89\x8D", 10.0f, false), 12.0f);
    EXPECT_FLOAT_EQ(EstimateTextWidth("abcd\nab", 10.0f, true), 4 * 6.6f);
    EXPECT_EQ(TextLineCount(""), 0);
    EXPECT_EQ(TextLineCount("a\nb\nc"), 3);
}

}  // namespace
}  // namespace engine
