/*
 * Checks ParseHolders against the engine's JSON route: a text goes through both, and the holders
 * and the error text must match. A fixed list supplies the edge cases and a seeded generator the
 * varied boards; both end in the same comparison, so no expected board is written out by hand.
 */
#include "core/level_data.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/resources/json_reader.h"
#include "puzzle/board_limits.h"

namespace {

// What the JSON reader makes of a text: ParseHolders must answer the same, reason included.
struct Answer {
    std::optional<HolderList> holders;
    std::string error;
};

Answer ThroughJson(std::string_view text) {
    Answer answer;
    // Either stage can refuse the text, and both write to the same error; if parsing fails,
    // holders stays empty.
    if (auto value = engine::ParseJsonText(text, answer.error))
        answer.holders = HoldersFromJson(*value, answer.error);
    return answer;
}

void ExpectSameAsJson(const std::string& text) {
    // Cut to 200 characters so that a long board doesn't swamp the failure message.
    SCOPED_TRACE(text.size() > 200 ? text.substr(0, 200) + "..." : text);
    const Answer want = ThroughJson(text);
    Answer got;
    got.holders = ParseHolders(text, got.error);
    EXPECT_EQ(got.holders, want.holders);
    EXPECT_EQ(got.error, want.error);
}

TEST(LevelData, BoardsReadAsTheJsonReaderReadsThem) {
    std::string tooManyHolders = "[";
    // The <= runs once more than the limit, giving MAX_HOLDERS + 1 holders, the smallest count
    // beyond it.
    for (int i = 0; i <= BoardLimits::MAX_HOLDERS; ++i)
        tooManyHolders += i ? ",[1]" : "[1]";
    tooManyHolders += "]";
    std::string tooManySlots = "[[";
    for (int i = 0; i <= BoardLimits::MAX_CAPACITY; ++i)
        tooManySlots += i ? ",1" : "1";
    tooManySlots += "]]";
    for (const std::string& text : std::vector<std::string>{
             "[[1,2,1,2],[2,1,2,1],[0,0,0,0]]", " [ [ 1 , 2 ] ,\t[0,0]\r\n] ", "[]", "[[]]",
             "[[],[3]]", "[[-1,5]]", "[[123456789]]",
             // Left to the JSON reader: still read, or refused with its reason.
             "[[1234567890]]", "[[2147483647]]", "[[2147483648]]", "[[-2147483648]]", "[[-0]]",
             "[[01]]", "[[1.0]]", "[[1e2]]", "[[1,]]", "[[1]", "[[1]]x", "[1]", "[[\"1\"]]", "",
             "  ", "[[1] [2]]", "\xEF\xBB\xBF[[1]]", "[[1,2],null]", "[[1]]]", "[[--1]]",
             tooManyHolders, tooManySlots})
        ExpectSameAsJson(text);
}

TEST(LevelData, RandomBoardsInAnySpacingReadAsTheJsonReaderReadsThem) {
    // The fixed seed repeats the boards on the next run, so a failure can be reproduced.
    std::mt19937 random(23);
    const char* spaces[] = {"", " ", "\n", "\t ", "\r\n"};
    auto space = [&] { return std::string(spaces[random() % 5]); };
    for (int board = 0; board < 300; ++board) {
        std::string text = space() + "[";
        // Ranges from 0 to MAX_HOLDERS + 1, so empty and oversized boards both can come up.
        const int holders = static_cast<int>(random() % (BoardLimits::MAX_HOLDERS + 2));
        for (int h = 0; h < holders; ++h) {
            text += (h ? "," : "") + space() + "[";
            const int slots = static_cast<int>(random() % (BoardLimits::MAX_CAPACITY + 2));
            // Slot values run from -3 to 36; the cast comes before the subtraction because
            // unsigned 0 - 3 would wrap.
            for (int s = 0; s < slots; ++s)
                text += (s ? "," : "") + space() +
                        std::to_string(static_cast<int>(random() % 40) - 3) + space();
            text += "]" + space();
        }
        text += "]" + space();
        ExpectSameAsJson(text);
    }
}

}  // namespace
