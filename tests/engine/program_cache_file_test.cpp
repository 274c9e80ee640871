/*
 * Checks the byte format that stores compiled programs between runs: lists are serialised and
 * parsed back, keys are compared for different inputs, and damaged copies of one good buffer must
 * make the parser return an empty result.
 */
#include "engine/render/program_cache_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// The 5-byte and 300-byte binaries differ in size, and 300 does not fit in one byte, so a length
// cut to its low byte would not read back.
std::vector<CachedProgram> TwoPrograms() {
    return {{ProgramKey("driver", "vs", "fs"), 0x8740, {1, 2, 3, 4, 5}},
            {ProgramKey("driver", "vs", "other fs"), 0x8740, std::vector<std::uint8_t>(300, 7)}};
}

TEST(ProgramCacheFile, WhatIsWrittenReadsBack) {
    // An empty list must also parse as a success holding no programs, which differs from the
    // failure result.
    for (const auto& programs : {std::vector<CachedProgram>{}, TwoPrograms()}) {
        const auto bytes = SerialiseProgramCache(programs);
        auto read = ParseProgramCache(bytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, programs);
    }
}

TEST(ProgramCacheFile, KeysTellDriversAndSourcesApart) {
    const auto key = ProgramKey("Mesa llvmpipe 22.3", "vs", "fs");
    EXPECT_EQ(key, ProgramKey("Mesa llvmpipe 22.3", "vs", "fs"));
    EXPECT_NE(key, ProgramKey("Mesa llvmpipe 23.0", "vs", "fs"));
    EXPECT_NE(key, ProgramKey("Mesa llvmpipe 22.3", "vs ", "fs"));
    EXPECT_NE(key, ProgramKey("Mesa llvmpipe 22.3", "fs", "vs"));
    // Where one source ends and the next begins is part of the key.
    EXPECT_NE(ProgramKey("d", "ab", "c"), ProgramKey("d", "a", "bc"));
}

TEST(ProgramCacheFile, DamageOfAnyKindIsRefused) {
    const auto whole = SerialiseProgramCache(TwoPrograms());
    using Bytes = std::vector<std::uint8_t>;
    // Each maker copies the buffer before changing it, so no damage carries over to the next case.
    // They hold it by reference and must run while it is in scope.
    const std::vector<std::pair<std::string, std::function<Bytes()>>> cases = {
        {"empty", [] { return Bytes{}; }},
        {"another file's header",
         [&] {
             Bytes b = whole;
             b[0] = 'X';
             return b;
         }},
        {"cut in the header", [&] { return Bytes(whole.begin(), whole.begin() + 10); }},
        {"cut in the last binary", [&] { return Bytes(whole.begin(), whole.end() - 1); }},
        {"a flipped bit in a binary",
         [&] {
             Bytes b = whole;
             // Lands in the second binary and turns a 7 into 0x17. Sizes and counts still agree,
             // so only a check on the content can notice.
             b[b.size() - 100] ^= 0x10;
             return b;
         }},
        {"bytes after the last program",
         [&] {
             Bytes b = whole;
             b.push_back(0);
             return b;
         }},
        {"a count past the limit",
         [&] {
             Bytes b = whole;
             // The count sits at offset 8, low byte first, so 2 becomes 0xffff, or 65535.
             b[8] = 0xff;
             b[9] = 0xff;
             return b;
         }},
        {"a length past the end",
         [&] {
             Bytes b = whole;
             // Offset 27: 8 header bytes, 4 of count, 12 of fields before the length, then its
             // fourth byte. A length of 5 becomes 0x7f000005, far beyond the buffer.
             b[8 + 4 + 12 + 3] = 0x7f;  // the first program's length, high byte
             return b;
         }},
    };
    for (const auto& [what, make] : cases)
        EXPECT_FALSE(ParseProgramCache(make())) << what;
}

}  // namespace
}  // namespace engine
