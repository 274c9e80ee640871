/*
 * Checks the functions that say why a text cannot serve as a path or a file name, and the one that
 * shortens a path for the log. The problem functions return an optional reason, with no value when
 * the text passes; the tests turn that into "" so one table can hold both outcomes. Name and path
 * lengths are tried on both sides of their limits, so a limit moved by one byte fails a case.
 */
#include "engine/resources/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// The parentheses matter: with braces the two values would be taken as a list of characters
// instead of a count and a fill.
std::string Bytes(std::size_t n, char c = 'a') {
    return std::string(n, c);
}

// What each check says of a path; "" where it takes the path.
struct NameCase {
    const char* what;
    std::string text;
    // Bytes held back for what is appended later. They come off the limit that is reported: 255 -
    // 5 = 250 for a name, 4095 - 100 = 3995 for a path.
    std::size_t suffixBytes;
    std::string path;      // PathProblem
    std::string fileName;  // FileNameProblem
};

TEST(FileNames, PathsAndNamesTheFileSystemCannotTakeAreNamedWithWhy) {
    // The path-length cases are nearly all slashes, so the total reaches the limit while the only
    // name is "ab". The text with a NUL passes its size of 6, since a string built from the
    // literal alone would stop at the NUL.
    const NameCase cases[] = {
        {"a plain name", "prefs.db", 0, "", ""},
        {"a path", "/tmp/spindle/prefs.db", 0, "", "holds a folder separator"},
        {"a name of 255 bytes", Bytes(255), 0, "", ""},
        {"a name of 256 bytes", Bytes(256), 0,
         "has a name of 256 bytes, more than the 255 it can have",
         "has a name of 256 bytes, more than the 255 it can have"},
        {"room for an extension", Bytes(250), 5, "", ""},
        {"no room for an extension", Bytes(251), 5,
         "has a name of 251 bytes, more than the 250 it can have",
         "has a name of 251 bytes, more than the 250 it can have"},
        // Only the last name gets the suffix.
        {"a long folder with room", Bytes(255) + "/x", 5, "", "holds a folder separator"},
        {"a long folder", "/" + Bytes(256) + "/x", 0,
         "has a name of 256 bytes, more than the 255 it can have", "holds a folder separator"},
        {"a path of 4095 bytes", Bytes(4095 - 2, '/') + "ab", 0, "", "holds a folder separator"},
        {"a path of 4096 bytes", Bytes(4096 - 2, '/') + "ab", 0,
         "has a length of 4096 bytes, more than the 4095 it can have", "holds a folder separator"},
        {"a path with no room for its side files", Bytes(4000, '/') + "ab", 100,
         "has a length of 4002 bytes, more than the 3995 it can have", "holds a folder separator"},
        {"empty", "", 0, "is empty", "is empty"},
        {"a NUL byte", std::string("pre\0fs", 6), 0, "holds a NUL byte", "holds a NUL byte"},
        {"dot", ".", 0, "", "is not a name but a folder"},
        {"dot dot", "..", 0, "", "is not a name but a folder"},
        {"dots inside a name", "a..b", 0, "", ""},
        {"a backslash", "a\\b", 0, "", "holds a folder separator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both functions get the same text, which shows where they part: "." passes as a path but
        // not as a name, and a separator is refused only in a name.
        EXPECT_EQ(PathProblem(c.text, c.suffixBytes).value_or(""), c.path);
        EXPECT_EQ(FileNameProblem(c.text, c.suffixBytes).value_or(""), c.fileName);
    }
}

TEST(FileNames, AResourcePathStaysUnderTheRootAndFitsWithItsExtension) {
    // The five bytes of ".json" count against the last name alone, so "Torus" with 251 bytes in
    // its place is told 250, while a folder of 256 bytes is told 255.
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {"Prefabs/Holder", ""},
        {"Prefabs/Skin/Torus/" + Bytes(250), ""},
        {"Prefabs/Skin/Torus/" + Bytes(251),
         "has a name of 251 bytes, more than the 250 it can have"},
        {Bytes(256) + "/Torus", "has a name of 256 bytes, more than the 255 it can have"},
        {"", "is empty"},
        {"/etc/passwd", "is absolute"},
        {"..\\Secret", "holds a backslash"},
        {"../Secret", "holds \".\" or \"..\" as a name"},
        {"Prefabs/../../Secret", "holds \".\" or \"..\" as a name"},
        {"Prefabs/./Holder", "holds \".\" or \"..\" as a name"},
        {"Prefabs/..", "holds \".\" or \"..\" as a name"},
        {"Prefabs/..x", ""},
        {"Prefabs/", "ends in a '/'"},
        {"Prefabs//Holder", ""},
        {std::string("Pre\0fabs", 8), "holds a NUL byte"},
    };
    for (const auto& c : cases) {
        // Keeps a failure message short for the 250-byte names; substr from 0 also takes the empty
        // path.
        SCOPED_TRACE(c.path.substr(0, 40));
        EXPECT_EQ(ResourcePathProblem(c.path, ".json").value_or(""), c.problem);
    }
}

TEST(FileNames, ALongPathIsCutInTheLogWithItsLengthAndNeverMidCharacter) {
    EXPECT_EQ(PathForLog("Prefabs/Holder"), "Prefabs/Holder");
    EXPECT_EQ(PathForLog(Bytes(48)), Bytes(48));
    EXPECT_EQ(PathForLog(Bytes(300)), Bytes(48) + "... (300 bytes)");
    // "é" is two bytes; the 48th byte would split the 24th.
    std::string accents;
    for (int i = 0; i < 30; ++i)
        accents += "\xC3\xA9";
    // 46 bytes are 23 whole accents. With the "a" in front that makes 47, one short of the 48
    // allowed, and the full length is 1 + 60 = 61.
    std::string shown = accents.substr(0, 46);
    EXPECT_EQ(PathForLog("a" + accents), "a" + shown + "... (61 bytes)");
    // A line break is written out as an escape, so a path cannot spread over two log lines.
    EXPECT_EQ(PathForLog(std::string("a\nb", 3)), "a\\x0Ab");
}

}  // namespace
}  // namespace engine
