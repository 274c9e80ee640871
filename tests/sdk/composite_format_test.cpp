/*
 * Runs a formatter for numbered items in braces through two tables, one of formats it fills and
 * one of formats it refuses. A success returns the text; a refusal returns nothing and puts the
 * reason in the error argument. Positions in the reasons count from zero in the format.
 */
#include "sdk/logging/composite_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Formatted {
    const char* format;
    std::vector<std::string> args;
    const char* expected;
};

TEST(CompositeFormat, FillsItemsAlignsAndUnescapesBraces) {
    // Doubled braces are read in pairs from the left, so "{{{0}}}" is a literal brace, the item,
    // then a literal brace. A positive width pads on the left, a negative one on the right, and
    // longer text is never cut. Width counts characters, not bytes: the two-byte letter in width 3
    // gets two spaces. Whatever follows a colon is dropped, and unused texts are no error.
    const std::vector<Formatted> cases = {
        {"", {}, ""},
        {"plain text", {"unused"}, "plain text"},
        {"{0}", {"a"}, "a"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"Sending {0}_games_played event to Analytics.",
         {"5"},
         "Sending 5_games_played event to Analytics."},
        {"{{0}}", {"a"}, "{0}"},
        {"{{{0}}}", {"a"}, "{a}"},
        {"}}{{", {}, "}{"},
        {"[{0,5}]", {"ab"}, "[   ab]"},
        {"[{0,-5}]", {"ab"}, "[ab   ]"},
        {"[{0 , -4 }]", {"ab"}, "[ab  ]"},
        {"[{0,2}]", {"abcd"}, "[abcd]"},
        {"[{0,3}]", {"\xC3\xA9"}, "[  \xC3\xA9]"},  // one character, two bytes
        {"{0:x8}|{0:}", {"7"}, "7|7"},
        {"{0}", {""}, ""},
        {"{10}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"Facebook\xEF\xBC\x9A{0}",
         {"\xE5\x88\x9D\xE5\xA7\x8B\xE5\x8C\x96"},
         "Facebook\xEF\xBC\x9A\xE5\x88\x9D\xE5\xA7\x8B\xE5\x8C\x96"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto text = FormatComposite(c.format, c.args, error);
        // Stops before an empty result is dereferenced, and prints the reason.
        ASSERT_TRUE(text.has_value()) << c.format << ": " << error;
        EXPECT_EQ(*text, c.expected) << c.format;
    }
}

struct Refused {
    const char* format;
    std::vector<std::string> args;
    const char* reason;
};

TEST(CompositeFormat, RefusesWhatDoesNotFitWithTheReason) {
    // In "{0}}" the item takes up 0 to 2, so the lone brace is at 3. Index and width must both
    // stay below 1000000, so a number of twenty digits is refused with a reason and cannot
    // overflow.
    const std::vector<Refused> cases = {
        {"{1}", {"a"}, "the item at 0 names text 1 but the list holds 1"},
        {"x{0}", {}, "the item at 1 names text 0 but the list holds 0"},
        {"{", {"a"}, "the item at 0 has no index"},
        {"a}b", {}, "a lone '}' at 1"},
        {"{0}}", {"a"}, "a lone '}' at 3"},
        {"{0", {"a"}, "the item at 0 is not closed"},
        {"{0 x}", {"a"}, "the item at 0 is not closed"},
        {"{a}", {"a"}, "the item at 0 has no index"},
        {"{ 0}", {"a"}, "the item at 0 has no index"},
        {"{-1}", {"a"}, "the item at 0 has no index"},
        {"{0,}", {"a"}, "the item at 0 has no alignment width after ','"},
        {"{0,-}", {"a"}, "the item at 0 has no alignment width after ','"},
        {"{0:a{b}", {"a"}, "the item at 0 has a '{' in its format"},
        {"{0:abc", {"a"}, "the item at 0 is not closed"},
        {"{99999999999999999999}", {"a"}, "the item at 0 has an index of 1000000 or more"},
        {"{0,1000000}", {"a"}, "the item at 0 is aligned to 1000000 characters or more"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto text = FormatComposite(c.format, c.args, error);
        EXPECT_FALSE(text.has_value()) << c.format << " gave " << text.value_or("");
        EXPECT_EQ(error, c.reason) << c.format;
    }
}

}  // namespace
