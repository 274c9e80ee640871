// Opening a store's SQLite file, the same for every store: the path followed through links, its
// folders made, the file judged, a damaged one moved aside and a fresh one started in its place,
// and every line about it in the store's own words.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/sqlite_file.h"

namespace engine::sqlite_file {

// How a store names itself and its file in the lines opening it writes.
struct StoreWords {
    std::string_view store;        // "preference store": the label when no path is given
    std::string_view file;         // "preference file"
    std::string_view startedOver;  // "starting with a fresh store"
    std::string_view cannotStart;  // "cannot start a fresh store"
};

// A store's file as opening it found it.
struct StoreFile {
    sqlite3* db = nullptr;       // null when the file cannot be used
    std::filesystem::path path;  // the file, links followed
    std::string label;           // names the store in its lines: the path given, printable
    // Why there is no connection: the store falls back on memory, saying so after this.
    std::string problem;
    std::optional<std::filesystem::path> moved;  // where a damaged file went
    bool needsTable = false;                     // an empty database, opened for reading
};

// Opens (creating the file and any missing folders) the store at `given` for durable writes. A
// damaged file is moved aside and a fresh one started in its place, with one error line that says
// so; the connection is the fresh file's.
StoreFile OpenStore(const std::filesystem::path& given, Inspector inspect, Preparer prepare,
                    const StoreWords& words);
// Opens an existing store for reading only, creating, changing and moving nothing. Without a
// connection, `error` is one line that says why.
StoreFile OpenStoreReadOnly(const std::filesystem::path& given, Inspector inspect,
                            const StoreWords& words, std::string& error);
// Why a store cannot be read: "<file> is damaged (<reason>)", "cannot read <file> (<reason>)".
std::string Unreadable(const StoreWords& words, const Inspection& inspection);

}  // namespace engine::sqlite_file
