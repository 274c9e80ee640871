/*
 * Resolves a store's path by following links one hop at a time, and renders paths for log lines.
 */
#include "engine/storage/store_path.h"

#include <string_view>
#include <system_error>

#include "engine/log/printable.h"

namespace engine::storage {
namespace fs = std::filesystem;

fs::path ThroughLinks(const fs::path& path) {
    // As many hops as the kernel follows before it gives up (ELOOP).
    constexpr int kMaxHops = 40;
    fs::path at = path;
    std::error_code ec;
    for (int hop = 0; hop < kMaxHops && fs::is_symlink(fs::symlink_status(at, ec)); ++hop) {
        fs::path target = fs::read_symlink(at, ec);
        if (ec)
            break;
        // A relative target counts from the link's own folder: /a/b pointing to c/d gives /a/c/d.
        // A target that does not exist ends the loop and is returned as it is.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at;
}

std::string PathText(const fs::path& path) {
    std::u8string text = path.u8string();
    return Printable(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

}  // namespace engine::storage
