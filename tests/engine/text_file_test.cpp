/*
 * Checks two bounded file readers against real files laid out in a temporary resource folder. One
 * returns the whole text or nothing, the other returns as much as the bound allows and tells
 * whether bytes remain. Both return an optional and take an error string, where a refusal by the
 * whole-text reader leaves its reason.
 */
#include "engine/resources/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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
    // The bound is inclusive: ten bytes pass at 10 and are refused at 9, with no shortened text
    // handed back.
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

// A FIFO would block the reader until someone writes (for ever, when nobody does), a device may
// never end: neither is read, whatever the path says.
TEST(ReadTextFile, OnlyARegularFileIsRead) {
    TempResources data;
    data.Write("Ten.json", "0123456789");
    const auto folder = data.root() / "Resources";
    const auto fifo = folder / "Pipe.json";
    // The test stops here if the pipe can't be made, since its row below would then meet a missing
    // path and fail for another reason.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    const struct {
        std::filesystem::path path;
        const char* error;
    } cases[] = {
        {fifo, "is a FIFO, not a regular file"},
        {"/dev/zero", "is a device, not a regular file"},
        {"/dev/null", "is a device, not a regular file"},
        {folder, "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadTextFile(c.path, 1 << 20, error).has_value()) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
        // Only the refusal is checked for this reader, not its wording. A reader that opened the
        // pipe first would hang here rather than fail.
        EXPECT_FALSE(ReadFileStart(c.path, 1 << 20, error).has_value()) << c.path;
    }
    // A link to a regular file is that file.
    std::filesystem::create_symlink(folder / "Ten.json", folder / "Link.json");
    std::string error;
    EXPECT_EQ(ReadTextFile(folder / "Link.json", 10, error), "0123456789") << error;
}

TEST(ReadFileStart, GivesTheBytesUpToTheBoundAndWhetherMoreFollow) {
    TempResources data;
    data.Write("Ten.json", "0123456789");
    const auto file = data.root() / "Resources" / "Ten.json";
    // A bound equal to the length leaves nothing over, so 10 gives false and 9 gives true. A bound
    // of 0 still succeeds, with no bytes and more to come.
    const struct {
        std::size_t bound;
        const char* bytes;
        bool more;
    } cases[] = {{20, "0123456789", false},
                 {10, "0123456789", false},
                 {9, "012345678", true},
                 {0, "", true}};
    for (const auto& c : cases) {
        std::string error;
        auto start = ReadFileStart(file, c.bound, error);
        ASSERT_TRUE(start.has_value()) << error;
        EXPECT_EQ(start->bytes, c.bytes) << c.bound;
        EXPECT_EQ(start->more, c.more) << c.bound;
    }
}

}  // namespace
}  // namespace engine
