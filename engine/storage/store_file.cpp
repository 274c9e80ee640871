/*
 * Turns a path into an open connection or a text saying why there is none. For writing, the path
 * goes through its links, the folder is made and OpenForWriting gives a verdict: a usable file is
 * returned, an unavailable one is left in place, and a damaged one is moved aside before a second
 * OpenForWriting at the same path. For reading only, the verdict is just reported.
 */
#include "engine/storage/store_file.h"

#include <system_error>
#include <utility>

#include "engine/log/log.h"
#include "engine/storage/damaged_file.h"
#include "engine/storage/store_path.h"

namespace engine::sqlite_file {
namespace fs = std::filesystem;

StoreFile OpenStore(const fs::path& given, Inspector inspect, Preparer prepare,
                    const StoreWords& words) {
    StoreFile store;
    if (given.empty()) {
        store.label = words.store;
        store.problem = "no path given";
        return store;
    }
    store.label = storage::PathText(given);
    store.path = storage::ThroughLinks(given);
    const std::string file(words.file);

    std::error_code ec;
    // A bare file name has an empty parent path and so no folder to make.
    if (fs::path folder = store.path.parent_path(); !folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            store.problem =
                "cannot create folder " + storage::PathText(folder) + ": " + ec.message();
            return store;
        }
    }
    // The error code is not looked at: a missing file counts as not existing and goes on to be
    // created. A folder or device stops here, before it could be judged and moved aside.
    fs::file_status status = fs::status(store.path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        store.problem = "cannot open " + file + ": not a regular file";
        return store;
    }

    Attempt found = OpenForWriting(store.path, inspect, prepare);
    if (found.inspection.verdict == Verdict::Usable) {
        store.db = found.db;
        return store;
    }
    if (found.inspection.verdict == Verdict::Unavailable) {
        store.problem = "cannot open " + file + " (" + found.inspection.reason + ")";
        return store;
    }
    std::string damage = file + " is damaged (" + found.inspection.reason + ")";
    std::string moveError;
    // The move has to succeed first, as a second open would otherwise meet the same damaged file.
    store.moved = storage::MoveAside(store.path, moveError);
    if (!store.moved) {
        store.problem = damage + "; " + moveError;
        return store;
    }
    damage += "; moved to " + storage::PathText(*store.moved);
    Attempt fresh = OpenForWriting(store.path, inspect, prepare);
    // When this fails too, `moved` stays set, so the caller can still tell where the old file
    // went.
    if (fresh.inspection.verdict != Verdict::Usable) {
        store.problem =
            damage + "; " + std::string(words.cannotStart) + " (" + fresh.inspection.reason + ")";
        return store;
    }
    // Logged only once the fresh file is open, for example "<label>: preference file is damaged
    // (<reason>); moved to <path>; starting with a fresh store".
    log::Error(store.label + ": " + damage + "; " + std::string(words.startedOver));
    store.db = fresh.db;
    return store;
}

StoreFile OpenStoreReadOnly(const fs::path& given, Inspector inspect, const StoreWords& words,
                            std::string& error) {
    StoreFile store;
    store.label = storage::PathText(given);
    store.path = storage::ThroughLinks(given);
    Attempt opened = OpenForReading(store.path, inspect);
    if (!opened.db) {
        error = store.label + ": " + Unreadable(words, opened.inspection);
        return store;
    }
    store.db = opened.db;
    // An empty database still yields a connection here, so the caller must check this flag before
    // querying its table.
    store.needsTable = opened.inspection.needsTable;
    return store;
}

std::string Unreadable(const StoreWords& words, const Inspection& inspection) {
    const std::string file(words.file);
    return (inspection.verdict == Verdict::Damaged ? file + " is damaged ("
                                                   : "cannot read " + file + " (") +
           inspection.reason + ")";
}

}  // namespace engine::sqlite_file
