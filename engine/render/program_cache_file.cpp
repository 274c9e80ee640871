/*
 * Turns a list of linked shader programs into one byte buffer and back, and computes the key a
 * program is found by. The writer and the parser share the field order through Put and Get, so a
 * change to one needs the same change in the other. Parsing is all or nothing: the first check
 * that fails drops the programs already read. The same hash serves for keys and for the checksums
 * of the binaries.
 */
#include "engine/render/program_cache_file.h"

namespace engine {
namespace {

constexpr std::string_view kMagic = "SPNPROG1";
// Key, format, length and checksum: 24 bytes before each binary, at offsets 0, 8, 12 and 16 in the
// parser below.
constexpr std::size_t kEntryHeader = 8 + 4 + 4 + 8;

// FNV-1a, 64 bits: no attacker picks these bytes, it only has to notice damage.
struct Fnv {
    std::uint64_t value = 14695981039346656037ull;
    void Add(std::span<const std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) {
            value ^= b;
            value *= 1099511628211ull;
        }
    }
    void Add(std::string_view text) {
        Add({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        // A separator, so "ab"+"c" and "a"+"bc" differ.
        const std::uint8_t end = 0xff;
        Add({&end, 1});
    }
};

std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
    Fnv fnv;
    fnv.Add(bytes);
    return fnv.value;
}

template <typename T>
void Put(std::vector<std::uint8_t>& out, T value) {
    // Shifting fixes the byte order whatever the host's is: the u32 0x01020304 goes out as 04 03
    // 02 01.
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

template <typename T>
T Get(std::span<const std::uint8_t> bytes, std::size_t at) {
    // There is no bounds check here, so the caller must first know that sizeof(T) bytes follow
    // `at`.
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<T>(bytes[at + i]) << (8 * i));
    return value;
}

}  // namespace

std::uint64_t ProgramKey(std::string_view driver, std::string_view vertexSource,
                         std::string_view fragmentSource) {
    Fnv fnv;
    fnv.Add(driver);
    fnv.Add(vertexSource);
    fnv.Add(fragmentSource);
    return fnv.value;
}

std::optional<std::vector<CachedProgram>> ParseProgramCache(std::span<const std::uint8_t> bytes) {
    // The size test has to come before the magic is compared, since a shorter buffer would be read
    // past its end.
    if (bytes.size() > kMaxProgramCacheBytes || bytes.size() < kMagic.size() + 4 ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), kMagic.size()) != kMagic)
        return std::nullopt;
    std::size_t at = kMagic.size();
    const auto count = Get<std::uint32_t>(bytes, at);
    at += 4;
    if (count > kMaxCachedPrograms)
        return std::nullopt;
    std::vector<CachedProgram> programs;
    for (std::uint32_t i = 0; i < count; ++i) {
        // `at` never passes bytes.size(), so this subtraction cannot wrap; a sum of `at` and a
        // length from the file could, where size_t has 32 bits.
        if (bytes.size() - at < kEntryHeader)
            return std::nullopt;
        CachedProgram program;
        program.key = Get<std::uint64_t>(bytes, at);
        program.format = Get<std::uint32_t>(bytes, at + 8);
        const auto length = Get<std::uint32_t>(bytes, at + 12);
        const auto checksum = Get<std::uint64_t>(bytes, at + 16);
        at += kEntryHeader;
        if (bytes.size() - at < length)
            return std::nullopt;
        const auto binary = bytes.subspan(at, length);
        if (Checksum(binary) != checksum)
            return std::nullopt;
        program.binary.assign(binary.begin(), binary.end());
        at += length;
        programs.push_back(std::move(program));
    }
    // Bytes left over after the last program count as damage too.
    if (at != bytes.size())
        return std::nullopt;
    return programs;
}

std::vector<std::uint8_t> SerialiseProgramCache(std::span<const CachedProgram> programs) {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    Put(out, static_cast<std::uint32_t>(programs.size()));
    for (const CachedProgram& program : programs) {
        Put(out, program.key);
        Put(out, program.format);
        Put(out, static_cast<std::uint32_t>(program.binary.size()));
        Put(out, Checksum(program.binary));
        out.insert(out.end(), program.binary.begin(), program.binary.end());
    }
    return out;
}

}  // namespace engine
