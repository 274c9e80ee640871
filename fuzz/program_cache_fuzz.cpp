// Any bytes as the window's program cache file: refused or read, and what is read writes back to
// the very same bytes.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "engine/render/program_cache_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto programs = engine::ParseProgramCache(bytes);
    if (!programs)
        return 0;
    const auto written = engine::SerialiseProgramCache(*programs);
    if (!std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()))
        std::abort();
    return 0;
}
