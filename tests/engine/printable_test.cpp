/*
 * Table-driven checks of two text helpers and of the log path that uses the first. Printable must
 * turn control characters and bytes that form no valid UTF-8 into \xNN text while leaving tabs and
 * valid characters alone. Excerpt must bound the length without touching the bytes it keeps. The
 * middle test sends raw bytes through a warning and reads the captured line back.
 */
#include "engine/log/printable.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace {

// Both fields own their text as std::string, so a case can hold a zero byte or a megabyte of
// input.
struct PrintableCase {
    std::string input;
    std::string expected;
};

TEST(Printable, EscapesWhatIsNotUtf8AndKeepsWhatIs) {
    // Truncated, overlong, surrogate and out-of-range sequences are escaped byte by byte: \xE5\x85
    // becomes two escapes, not one replacement mark.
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
    // The raw bytes go in unescaped and the quotes come out unchanged, so the escaping happens
    // between this call and the captured text.
    engine::log::Warning("row 3: \"\xFE\xFF\"");
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, "row 3: \"\\xFE\\xFF\"");
}

// Text echoed into a log line keeps at most 200 characters and then says how long it was.
TEST(Excerpt, CutsLongTextAtACharacterAndGivesItsLength) {
    const std::string a200(200, 'a');
    const std::string han = "\xE5\x85\xB3";  // one character of three bytes
    std::string han200;
    for (int i = 0; i < 200; ++i)
        han200 += han;
    // The bound counts characters while the note counts bytes: 199 letters, one three-byte
    // character and "z" are 201 characters and 203 bytes, so only "z" is cut. A stray \xFF counts
    // as one character and stays raw here.
    const PrintableCase cases[] = {
        {"", ""},
        {"250", "250"},
        {a200, a200},  // exactly at the bound: whole
        {a200 + "b", a200 + " … (201 bytes)"},
        {std::string(1 << 20, 'x'), std::string(200, 'x') + " … (1048576 bytes)"},
        {han200, han200},
        {han200 + han, han200 + " … (603 bytes)"},  // never splits a character
        {std::string(199, 'a') + han + "z", std::string(199, 'a') + han + " … (203 bytes)"},
        {std::string(300, '\xFF'), std::string(200, '\xFF') + " … (300 bytes)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::Excerpt(c.input), c.expected) << c.input.size() << " bytes";
    // The second argument replaces the default bound of 200.
    EXPECT_EQ(engine::Excerpt("abcdef", 3), "abc … (6 bytes)");
}

}  // namespace
