/*
 * Passes valid, broken and control bytes through engine::Printable and compares exact results,
 * then logs a bad string to show that the log applies the same escaping. Valid UTF-8 and tabs
 * stay; the other bytes tried become \xNN with two upper-case hex digits.
 */
#include "engine/log/printable.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace {

struct PrintableCase {
    std::string input;
    std::string expected;
};

TEST(Printable, EscapesWhatIsNotUtf8AndKeepsWhatIs) {
    // The NUL case passes length 5 because a plain literal would stop at the zero byte and test
    // only "nul".
    const PrintableCase cases[] = {
        {"plain ascii", "plain ascii"},
        {"关卡数据错误", "关卡数据错误"},                    // valid three-byte sequences
        {"\xF0\x9F\x8E\xAF ring", "\xF0\x9F\x8E\xAF ring"},  // four bytes
        {"tab\tkept", "tab\tkept"},
        {"bad \xFF byte", "bad \\xFF byte"},
        {"lone \x80", "lone \\x80"},
        {"cut \xE5\x85", "cut \\xE5\\x85"},  // truncated sequence
        {"overlong \xC0\xAF", "overlong \\xC0\\xAF"},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80"},
        {"above max \xF4\x90\x80\x80", "above max \\xF4\\x90\\x80\\x80"},
        {"new\nline\r", "new\\x0Aline\\x0D"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"esc\x1b[31m", "esc\\x1B[31m"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::Printable(c.input), c.expected) << c.input;
}

TEST(Printable, EveryLogLineIsMadePrintable) {
    engine::LogCapture capture;
    engine::log::Warning("row 3: \"\xFE\xFF\"");
    // Asserting the count first keeps lines()[0] from indexing an empty list.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, "row 3: \"\\xFE\\xFF\"");
}

}  // namespace
