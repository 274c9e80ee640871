/*
 * Checks the JSON reader at its edges: what text it refuses and with which message, how it bounds
 * the length of that message, and which numbers fit the type asked for. ParseJsonText returns an
 * optional value and fills the error string passed to it, so the tests look at both. JsonLimits
 * changes the size limit and the handling of comments for a single call.
 */
#include "engine/resources/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Depth counts the arrays around the inside text, so Nested(64, "7") is a 7 within 64 arrays.
std::string Nested(int depth, const std::string& inside = "") {
    return std::string(static_cast<std::size_t>(depth), '[') + inside +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(ParseJsonText, RefusesWhatNoDataFileNeedsWithTheReason) {
    // The syntax error case has 11 characters, so column 12 is the place just past the end, where
    // the text broke off.
    const struct {
        const char* what;
        std::string text;
        std::string reason;  // part of the error
    } cases[] = {
        {"a number past double", "[[1e400]]", "number overflow parsing '1e400' (at byte"},
        {"a negative one", "{\"length\": -1e999}", "number overflow"},
        {"arrays 100,000 deep", Nested(100'000), "nested deeper than 64 levels"},
        {"objects 100,000 deep",
         [] {
             // Balanced and well formed, so depth is the only ground for refusal.
             std::string text;
             for (int i = 0; i < 100'000; ++i)
                 text += "{\"a\":";
             return text + "1" + std::string(100'000, '}');
         }(),
         "nested deeper than 64 levels"},
        {"one level past the limit", Nested(65), "nested deeper than 64 levels"},
        {"a syntax error", "[[1,2],[2,1", "parse error at line 1, column 12"},
        {"text after the value", "[1] x", "parse error"},
        {"a comment", "[1] // two", "parse error"},
        {"bytes that are not UTF-8", "[\"\xff\"]", "ill-formed UTF-8"},
        {"nothing", "", "parse error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.text, error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The reader quotes the token it stopped in; a string left open on a megabyte of text would put
// all of it into one log line.
TEST(ParseJsonText, TheTokenAnErrorQuotesIsCutWithItsLength) {
    // The token begins at the quote, not at the bracket: 1 + 1048576 = 1048577 bytes. Of these the
    // error shows 200, the quote and 199 letters.
    const std::string open = "[\"" + std::string(1 << 20, 'a');
    const std::string bad = "[1, " + std::string(1000, '7') + "x]";
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {open, "last read: '\"" + std::string(199, 'a') + " … (1048577 bytes)'"},
        {bad, "number overflow parsing '" + std::string(200, '7') + " … (1000 bytes)'"},
        {"[1, tru]", "last read: '1, tru]'"},  // short: as it was
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.text, error).has_value());
        EXPECT_NE(error.find(c.quoted), std::string::npos) << error.substr(0, 500);
        // Bounds the whole message, not just the quoted part, even for a megabyte of input.
        EXPECT_LT(error.size(), 500u);
    }
}

TEST(ParseJsonText, ReadsSoundTextUpToTheLimits) {
    std::string error;
    auto deepest = ParseJsonText(Nested(64, "7"), error);
    ASSERT_TRUE(deepest.has_value()) << error;
    const nlohmann::json* inner = &*deepest;
    // Steps through one array per turn; after 64 turns only the number is left.
    for (int i = 0; i < 64; ++i)
        inner = &(*inner)[0];
    EXPECT_EQ(*inner, 7);

    auto level = ParseJsonText("[[1,2,1,2],[0,0,0,0]]", error);
    ASSERT_TRUE(level.has_value()) << error;
    EXPECT_EQ(level->size(), 2u);

    JsonLimits small;
    // The limit is inclusive: "[12]" is exactly 4 bytes and passes, "[123]" is 5 and does not.
    small.maxBytes = 4;
    EXPECT_TRUE(ParseJsonText("[12]", error, small).has_value());
    EXPECT_FALSE(ParseJsonText("[123]", error, small).has_value());
    EXPECT_EQ(error, "text of 5 bytes is over the limit of 4");

    JsonLimits comments;
    // The same text is refused under the default limits, as the first test shows.
    comments.ignoreComments = true;
    EXPECT_TRUE(ParseJsonText("[1] // two", error, comments).has_value());
}

TEST(JsonNumbers, ReadOnlyWhatTheTargetHolds) {
    using nlohmann::json;
    // The lowest int is written as a difference because 2147483648 does not fit an int, and its
    // negation would have a wider type.
    EXPECT_EQ(IntFromJson(json(-2147483648LL)), -2147483647 - 1);
    EXPECT_EQ(IntFromJson(json(2147483647)), 2147483647);
    // One past either end of int, then a value too large even for a signed 64-bit integer, then a
    // fraction and values that are no numbers. None is rounded, wrapped or converted.
    for (const json& bad : {json(2147483648LL), json(-2147483649LL), json(18446744073709551615ULL),
                            json(1.5), json("3"), json::array({1}), json(nullptr)})
        EXPECT_FALSE(IntFromJson(bad).has_value()) << bad.dump();

    EXPECT_EQ(FloatFromJson(json(3)), 3.0f);
    EXPECT_EQ(FloatFromJson(json(-0.25)), -0.25f);
    // 1e300 and -1e39 are fine as doubles but lie beyond the largest float, about 3.4e38.
    for (const json& bad : {json(1e300), json(-1e39), json("1"), json(true)})
        EXPECT_FALSE(FloatFromJson(bad).has_value()) << bad.dump();
}

TEST(JsonSnippet, CutsLongValuesWithoutSplittingACharacter) {
    EXPECT_EQ(JsonSnippet(nlohmann::json::array({1, 2})), "[1,2]");
    // The limit counts the bytes of the JSON text with its opening quote: one quote and nine
    // letters make 10, and the dots come on top.
    EXPECT_EQ(JsonSnippet(nlohmann::json(std::string(100, 'x')), 10), "\"xxxxxxxxx...");
    // "é" is two bytes; a cut through it backs off to the character before.
    EXPECT_EQ(JsonSnippet(nlohmann::json("\xc3\xa9\xc3\xa9"), 4), "\"\xc3\xa9...");
}

}  // namespace
}  // namespace engine
