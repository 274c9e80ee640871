// The preference store's SQLite file: its tables and statements, how a file is judged to hold a
// usable store, and how one is readied for writes. Only the desktop store (the preference_*.cpp
// files beside this one) uses it.
#pragma once

#include <optional>
#include <string>

#include "engine/storage/sqlite_file.h"
#include "engine/storage/store_file.h"

namespace engine::preference_file {

inline constexpr sqlite_file::StoreWords kWords = {"preference store", "preference file",
                                                   "starting with a fresh store",
                                                   "cannot start a fresh store"};

// In the order of PreferenceStore::Stmt.
inline constexpr const char* kStatements[] = {
    "SELECT type, value FROM prefs WHERE key = ?1",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "SELECT key, type, value FROM prefs ORDER BY key",
};

// In the order of PreferenceStore::OutboxStmt.
inline constexpr const char* kOutboxStatements[] = {
    "INSERT INTO outbox (tag, payload) VALUES (?1, ?2)",
    "DELETE FROM outbox WHERE tag = ?1",
    "SELECT tag, payload FROM outbox ORDER BY id",
};

// Decides, without writing anything, whether the open file is a store we can use.
sqlite_file::Inspection Inspect(sqlite3* db);
// A file's store, judged and readied for durable writes.
std::optional<std::string> PrepareFile(sqlite3* db, bool needsTable);
// An in-memory store's database, readied; null (with an error line) when none could be made.
sqlite3* OpenMemoryDatabase();

}  // namespace engine::preference_file
