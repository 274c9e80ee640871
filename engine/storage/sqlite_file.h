// One SQLite file of the game, whichever store keeps it: judging it without harming it, opening
// it for durable writes, for reading only or in memory, and telling why a write failed. Each store
// brings its own table check (an Inspector) and its own preparation (a Preparer); nothing here
// knows their tables.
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
// Whether the open file has a table of that name; nullopt when it cannot tell.
std::optional<bool> HasTable(sqlite3* db, const char* name);
// WAL with synchronous=FULL: each commit is one append and one fsync of the log, so a returned
// write survives a crash or power cut.
std::optional<std::string> MakeDurable(sqlite3* db);

// Opens (creating) `path` for writes: judged by `inspect`, readied by `prepare`.
Attempt OpenForWriting(const std::filesystem::path& path, Inspector inspect, Preparer prepare);
// Opens an existing `path` for reading only, changing nothing in it or its folder.
Attempt OpenForReading(const std::filesystem::path& path, Inspector inspect);
// A private in-memory database readied by `prepare` as an empty one; null, with why in `error`.
sqlite3* OpenInMemory(Preparer prepare, std::string& error);

// Opens an existing SQLite file for reading only, so that it also works on a read-only mount:
// with no log to replay it takes no locks and creates nothing beside the file, and it never
// folds a log in. Null, with why in `error`, when it cannot be opened.
sqlite3* OpenReadOnly(const std::filesystem::path& file, std::string& error);
// The SQLite URI of a file with `query`; every byte a URI could misread is percent-encoded.
std::string FileUri(const std::filesystem::path& path, std::string_view query);

// Why a write failed, in the words of the last error on `db`. A file that reached the size limit
// set for the process (ulimit -f: EFBIG) is a full disk as far as the store is concerned.
std::string WriteError(sqlite3* db);

}  // namespace engine::sqlite_file
