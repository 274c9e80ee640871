/*
 * Reads files under a byte limit and checks the result or, when reading fails, the reason left in
 * an error string that the calls share.
 */
#include "engine/resources/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_resources.h"

namespace engine {
namespace {

TEST(ReadTextFile, ReadsUpToTheBoundAndSaysWhyNot) {
    TempResources data;
    data.Write("Ten.json", "0123456789");
    const auto file = data.root() / "Resources" / "Ten.json";
    std::string error;
    EXPECT_EQ(ReadTextFile(file, 10, error), "0123456789");
    // The limit is inclusive: ten bytes pass at 10, but at 9 the file is refused rather than cut
    // short.
    EXPECT_FALSE(ReadTextFile(file, 9, error).has_value());
    EXPECT_EQ(error, "the file is larger than 9 bytes");
    EXPECT_FALSE(ReadTextFile(data.root() / "Nope.json", 10, error).has_value());
    EXPECT_EQ(error, "cannot open the file");
    // A big file is read whole, past the reader's own buffer.
    data.Write("Big.json", std::string(200'000, 'b'));
    auto big = ReadTextFile(data.root() / "Resources" / "Big.json", 200'000, error);
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->size(), 200'000u);
}

}  // namespace
}  // namespace engine
