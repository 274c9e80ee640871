// The file that keeps the driver's linked shader programs between launches, so a launch loads
// them instead of compiling their sources again. Only the byte layout lives here; the GL side is
// the window's.
//
// Layout, little-endian: "SPNPROG1", a u32 count, then per program a u64 key, a u32 binary
// format, a u32 length, a u64 checksum of the binary and the binary's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct CachedProgram {
    std::uint64_t key = 0;     // ProgramKey of the driver and sources it was linked from
    std::uint32_t format = 0;  // the driver's binary format
    std::vector<std::uint8_t> binary;

    bool operator==(const CachedProgram&) const = default;
};

// What a program is found by: the driver that linked it and both its sources, so a driver update
// or a changed shader never loads a stale binary.
std::uint64_t ProgramKey(std::string_view driver, std::string_view vertexSource,
                         std::string_view fragmentSource);

// The programs of a whole file, or nullopt when it is damaged (wrong header, cut short, a
// checksum that does not match, more than the limits below).
std::optional<std::vector<CachedProgram>> ParseProgramCache(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> SerialiseProgramCache(std::span<const CachedProgram> programs);

// Far above what the game's few programs need; a bigger file is not one of ours.
inline constexpr std::size_t kMaxCachedPrograms = 64;
inline constexpr std::size_t kMaxProgramCacheBytes = 16u << 20;

}  // namespace engine
