/*
 * Returns the first reason to refuse a pair of store paths, or nothing. The paths are compared
 * before the contents are looked at, so one file given twice is reported as a clash, not as a file
 * of the wrong kind. The comparisons and the messages use the paths as ThroughLinks returns them,
 * not as given.
 */
#include "app/store_paths.h"

#include <array>
#include <system_error>

#include "engine/storage/store_kind.h"
#include "engine/storage/store_path.h"

namespace {

namespace fs = std::filesystem;
using engine::sqlite_file::StoreKind;

std::string Text(const fs::path& path) {
    // u8string gives UTF-8 on every platform, but as char8_t in C++20, so the bytes are copied
    // into a plain string.
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// One file under two names: the same file when both exist (hard links too), else the same place.
bool Same(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    // Reached also when a file does not exist yet. With /g as the current directory, p.db and
    // x/../p.db both become /g/p.db.
    fs::path fullA = fs::absolute(a, ec).lexically_normal();
    if (ec)
        return a.lexically_normal() == b.lexically_normal();
    fs::path fullB = fs::absolute(b, ec).lexically_normal();
    return !ec && fullA == fullB;
}

fs::path WithSuffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    // Appends to the name itself, p.db to p.db-wal, where the / operator would add a path
    // component.
    result += suffix;
    return result;
}

// Files a store keeps beside its own, which the other store must not be either.
constexpr std::array<const char*, 4> kSideSuffixes = {"-wal", "-shm", "-journal", ".lock"};

}  // namespace

std::optional<std::string> RefuseStorePaths(const fs::path& prefsGiven,
                                            const fs::path& eventsGiven) {
    const fs::path prefs = engine::storage::ThroughLinks(prefsGiven);
    const fs::path events = engine::storage::ThroughLinks(eventsGiven);
    const std::string ownFiles = "; each needs a file of its own (--prefs, --events)";
    if (Same(prefs, events))
        return "the preference file and the event file would both be " + Text(prefs) + ownFiles;
    // Tested both ways for each suffix: p.db as one store and p.db-wal as the other is refused
    // whichever is which.
    for (const char* suffix : kSideSuffixes) {
        if (Same(events, WithSuffix(prefs, suffix)))
            return "the event file " + Text(events) + " is a side file of the preference file " +
                   Text(prefs) + ownFiles;
        if (Same(prefs, WithSuffix(events, suffix)))
            return "the preference file " + Text(prefs) + " is a side file of the event file " +
                   Text(events) + ownFiles;
    }
    // Only a file recognised as the other store's kind is refused here; any other answer passes.
    if (engine::sqlite_file::KindOfFile(events) == StoreKind::Preferences)
        return "the event file " + Text(events) +
               " holds a preference file, not events; not starting, so that the progress in it "
               "stays as it is";
    if (engine::sqlite_file::KindOfFile(prefs) == StoreKind::Events)
        return "the preference file " + Text(prefs) +
               " holds an event file, not preferences; not starting, so that the events in it "
               "stay as they are";
    return std::nullopt;
}
