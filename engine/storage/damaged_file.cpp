/*
 * Moves a damaged database out of the way by renaming it, with its SQLite side files, to a
 * time-stamped name in the same folder. MoveAside gets that name from DamagedPath, which tries
 * numbered candidates until neither the name nor its side names are in use.
 */
#include "engine/storage/damaged_file.h"

#include <array>
#include <ctime>
#include <string_view>
#include <system_error>

#include "engine/storage/store_path.h"

namespace engine::storage {
namespace fs = std::filesystem;
namespace {

// Side files SQLite may keep next to the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kSideSuffixes = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    // Appends to the file name itself, where `/=` would add a path component: "a.db" becomes
    // "a.db-wal".
    result += std::string(suffix);
    return result;
}

bool Taken(const fs::path& path) {
    std::error_code ec;
    // symlink_status: a dangling link is still a name rename would replace.
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

std::string DamagedSuffix(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(".damaged-") + stamp;
}

fs::path DamagedPath(const fs::path& file, std::chrono::system_clock::time_point when) {
    fs::path base = WithSuffix(file, DamagedSuffix(when));
    for (int n = 1;; ++n) {
        // The first candidate has no number, so a second one within the same second ends in "-2".
        fs::path candidate = n == 1 ? base : WithSuffix(base, "-" + std::to_string(n));
        bool taken = Taken(candidate);
        for (const char* suffix : kSideSuffixes)
            taken = taken || Taken(WithSuffix(candidate, suffix));
        if (!taken)
            return candidate;
    }
}

std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    fs::path target = DamagedPath(file, std::chrono::system_clock::now());
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = "could not move it to " + PathText(target) + ": " + ec.message();
        return std::nullopt;
    }
    // The database has already moved by now and is not moved back, so nullopt from this loop does
    // not mean that `file` is still in place. The same `target` is the stem for each side file,
    // which keeps the set together.
    for (const char* suffix : kSideSuffixes) {
        fs::path side = WithSuffix(file, suffix);
        if (!Taken(side))
            continue;
        fs::rename(side, WithSuffix(target, suffix), ec);
        if (ec) {
            error = "moved to " + PathText(target) + " but could not move " + PathText(side) +
                    ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

}  // namespace engine::storage
