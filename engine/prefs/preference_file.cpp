#include "engine/prefs/preference_file.h"

#include <sqlite3.h>

#include <cctype>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/sqlite_statement.h"
#include "engine/storage/store_kind.h"

namespace engine::preference_file {
namespace {

// `value` has no declared type, so SQLite keeps each value exactly as bound: an int stays
// INTEGER, a float REAL and a string TEXT, whatever it looks like.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";

// Messages wait here until they are safe elsewhere; `id` keeps them in the order they were posted.
constexpr const char* kCreateOutbox =
    "CREATE TABLE outbox (id INTEGER PRIMARY KEY, tag TEXT NOT NULL UNIQUE, payload TEXT NOT NULL)";

using sqlite_file::ColumnText;
using sqlite_file::Exec;
using sqlite_file::Failure;
using sqlite_file::HasTable;
using sqlite_file::Verdict;

// Makes a usable connection ready for writes.
std::optional<std::string> Configure(sqlite3* db, bool fileBacked, bool needsTable) {
    if (fileBacked) {
        if (auto error = sqlite_file::MakeDurable(db))
            return error;
    }
    if (needsTable && Exec(db, kCreateTable) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::optional<bool> outbox = HasTable(db, "outbox");
    if (!outbox || (!*outbox && Exec(db, kCreateOutbox) != SQLITE_OK))
        return sqlite3_errmsg(db);
    // Validation is over: let the last close fold the log back into the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

std::optional<std::string> PrepareMemory(sqlite3* db, bool needsTable) {
    return Configure(db, false, needsTable);
}

}  // namespace

sqlite_file::Inspection Inspect(sqlite3* db) {
    if (auto failed = sqlite_file::QuickCheck(db))
        return *failed;

    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr) != SQLITE_OK) {
        return Failure(db);
    }
    struct Column {
        std::string name, type;
        int notNull, pk;
    };
    std::vector<Column> columns;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string type(ColumnText(stmt, 2));
        for (char& c : type)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        columns.push_back({std::string(ColumnText(stmt, 1)), type, sqlite3_column_int(stmt, 3),
                           sqlite3_column_int(stmt, 5)});
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return Failure(db);

    if (columns.empty()) {
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr) !=
            SQLITE_OK) {
            return Failure(db);
        }
        rc = sqlite3_step(stmt);
        sqlite3_int64 objects = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW)
            return Failure(db);
        // The event store's file is the player's too: it must not be set aside as damaged.
        if (sqlite_file::KindOf(db) == sqlite_file::StoreKind::Events)
            return {Verdict::Unavailable, "it holds an event file"};
        // Somebody else's database: writing our table into it would be wrong too.
        if (objects > 0)
            return {Verdict::Damaged, "no prefs table"};
        return {Verdict::Usable, {}, true};
    }
    bool shapeOk = columns.size() == 3 && columns[0].name == "key" && columns[0].type == "TEXT" &&
                   columns[0].notNull && columns[0].pk == 1 && columns[1].name == "type" &&
                   columns[1].type == "TEXT" && columns[1].notNull && columns[1].pk == 0 &&
                   columns[2].name == "value" && columns[2].type.empty() && columns[2].notNull &&
                   columns[2].pk == 0;
    if (!shapeOk)
        return {Verdict::Damaged, "prefs table has the wrong shape"};
    std::optional<bool> outbox = HasTable(db, "outbox");
    if (!outbox)
        return Failure(db);
    // A file from before the outbox gets one when it is readied for writes.
    for (const char* sql : kOutboxStatements) {
        if (!*outbox)
            break;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_ERROR)
                return {Verdict::Damaged, "outbox table has the wrong shape"};
            return Failure(db);
        }
        sqlite3_finalize(stmt);
    }
    return {Verdict::Usable, {}};
}

std::optional<std::string> PrepareFile(sqlite3* db, bool needsTable) {
    return Configure(db, true, needsTable);
}

sqlite3* OpenMemoryDatabase() {
    std::string error;
    sqlite3* db = sqlite_file::OpenInMemory(PrepareMemory, error);
    if (!db)
        log::Error("in-memory preference store: " + error);
    return db;
}

}  // namespace engine::preference_file
