// What the game's SQLite files (the preference store, the event store) share: judging a file
// without harming it, opening it for durable writes or for reading only, and starting afresh when
// it is damaged. Each store brings its own table check and its own preparation.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine::sqlite_file {

enum class Verdict { Usable, Damaged, Unavailable };

struct Inspection {
    Verdict verdict = Verdict::Usable;
    std::string reason;
    bool needsTable = false;  // an empty database: usable once the store's table is made
};

// An open connection (null unless usable) and the verdict on the file.
struct Attempt {
    sqlite3* db = nullptr;
    Inspection inspection;
};

// Judges an open file's tables, without writing.
using Inspector = Inspection (*)(sqlite3* db);
// Readies a usable file for the store's writes; the error text if it could not.
using Preparer = std::optional<std::string> (*)(sqlite3* db, bool needsTable);

// The verdict of a failed call: damage only when the bytes say so; busy, I/O and permission
// errors say nothing about them and must never get a file moved aside.
Inspection Failure(sqlite3* db);
// PRAGMA quick_check; nullopt when the file passes.
std::optional<Inspection> QuickCheck(sqlite3* db);
// SQLite takes a file shorter than a page for an empty database and would write over it, and it
// deletes a -journal it cannot parse; so anything without its header is judged here, untouched.
std::optional<Inspection> CheckHeader(const std::filesystem::path& path);
// WAL with synchronous=FULL: each commit is one append and one fsync of the log, so a returned
// write survives a crash or power cut.
std::optional<std::string> MakeDurable(sqlite3* db);

// Opens (creating) `path` for writes: judged by `inspect`, readied by `prepare`.
Attempt OpenForWriting(const std::filesystem::path& path, Inspector inspect, Preparer prepare);
// Opens an existing `path` for reading only, changing nothing in it or its folder.
Attempt OpenForReading(const std::filesystem::path& path, Inspector inspect);

// OpenForWriting, and for a damaged file: moved aside, then a fresh one opened in its place.
struct Recovery {
    Attempt found;                               // the file as it was found
    std::optional<std::filesystem::path> moved;  // where a damaged file went
    std::string moveError;                       // why it could not be moved
    Attempt fresh;                               // the file started in its place
};
Recovery OpenRecovering(const std::filesystem::path& path, Inspector inspect, Preparer prepare);

// How a store names its file in the lines OpenForStore writes.
struct StoreWords {
    std::string_view file;         // "preference file"
    std::string_view startedOver;  // "starting with a fresh store"
    std::string_view cannotStart;  // "cannot start a fresh store"
};
// OpenRecovering told in a store's words: the connection to use, or in `problem` why there is
// none; with a connection, a non-empty `problem` says that a damaged file was set aside.
struct Opened {
    sqlite3* db = nullptr;
    std::string problem;
    std::optional<std::filesystem::path> moved;
};
Opened OpenForStore(const std::filesystem::path& path, Inspector inspect, Preparer prepare,
                    const StoreWords& words);

// The game's two kinds of SQLite file, told apart by the table each keeps, so that neither store
// takes the other's file for a damaged one of its own and sets the player's data aside.
enum class StoreKind { Preferences, Events };
// "preference file", "event file".
const char* ToString(StoreKind kind);
// The kind of game store the open file holds, if it holds one (the preference table first).
std::optional<StoreKind> KindOf(sqlite3* db);
// The same for the file at `path`, read without changing or creating anything; nullopt for a
// missing or unreadable file, one that is not SQLite, or somebody else's database.
std::optional<StoreKind> KindOfFile(const std::filesystem::path& path);

// Where a store named `path` really lives: a symbolic link (or a chain of them) followed to its
// target, so that what is kept beside the store (its log, its lock, the event store, the shader
// cache) is kept beside the target, and a damaged target is what gets moved aside. `path` itself
// when it is no link.
std::filesystem::path ThroughLinks(const std::filesystem::path& path);

// Why a write failed, in the words of the last error on `db`. A file that reached the size limit
// set for the process (ulimit -f: EFBIG) is a full disk as far as the store is concerned.
std::string WriteError(sqlite3* db);

}  // namespace engine::sqlite_file
