#include "engine/services/event_store.h"

#include <sqlite3.h>

#include <iterator>
#include <utility>

#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/storage/sqlite_file.h"
#include "engine/storage/sqlite_statement.h"
#include "engine/storage/store_file.h"
#include "engine/storage/store_kind.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "time TEXT NOT NULL, service TEXT NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, "
    "value REAL, parameters TEXT NOT NULL)";
constexpr const char* kInsert =
    "INSERT INTO events (time, service, kind, name, value, parameters) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kSelect =
    "SELECT time, service, kind, name, value, parameters FROM events ORDER BY id";
// The tags of the preference store's outbox messages recorded here, so that a message delivered
// again after a kill is not recorded twice.
constexpr const char* kCreateDelivered =
    "CREATE TABLE IF NOT EXISTS delivered (tag TEXT NOT NULL PRIMARY KEY) WITHOUT ROWID";
constexpr const char* kDeliveredStatements[] = {
    "SELECT 1 FROM delivered WHERE tag = ?1",
    "INSERT INTO delivered (tag) VALUES (?1)",
    "DELETE FROM delivered WHERE tag = ?1",
};
enum DeliveredStmt { kIsDelivered, kMarkDelivered, kForget };

constexpr sqlite_file::StoreWords kWords = {
    "event store", "event file", "starting a fresh event store", "cannot start a fresh one"};

using sqlite_file::BindText;
using sqlite_file::Exec;
using sqlite_file::Failure;
using sqlite_file::Inspection;
using sqlite_file::Verdict;

// An empty result means the query failed, which callers must keep apart from a count of 0.
std::optional<long long> CountRows(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::optional<long long> count;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return count;
}

// Decides, without writing, whether the open file is an event store (or an empty database).
Inspection Inspect(sqlite3* db) {
    if (auto failed = sqlite_file::QuickCheck(db))
        return *failed;
    // The player's progress: never to be moved aside as a damaged event file.
    if (sqlite_file::KindOf(db) == sqlite_file::StoreKind::Preferences)
        return {Verdict::Unavailable, "it holds a preference file"};
    sqlite3_stmt* stmt = nullptr;

    auto tables = CountRows(
        db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'events'");
    auto objects = CountRows(db, "SELECT count(*) FROM sqlite_master");
    if (!tables || !objects)
        return Failure(db);
    if (*tables == 0) {
        // Somebody else's database: adding our table to it would be wrong.
        if (*objects > 0)
            return {Verdict::Damaged, "no events table"};
        return {Verdict::Usable, {}, true};
    }
    if (sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr) != SQLITE_OK) {
        Inspection failure = Failure(db);
        if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_ERROR)
            failure = {Verdict::Damaged, "events table has the wrong shape"};
        return failure;
    }
    sqlite3_finalize(stmt);
    // A file from before the outbox gets its table of delivered tags when it is readied.
    auto delivered = CountRows(
        db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'delivered'");
    if (!delivered)
        return Failure(db);
    for (const char* sql : kDeliveredStatements) {
        if (*delivered == 0)
            break;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_ERROR)
                return {Verdict::Damaged, "delivered table has the wrong shape"};
            return Failure(db);
        }
        sqlite3_finalize(stmt);
    }
    return {};
}

// Makes a usable file ready for writes; the first write lock also tells a locked file.
std::optional<std::string> Configure(sqlite3* db, bool fileBacked) {
    // Each event is then one append to the log, which a kill keeps; the log is synced only by a
    // checkpoint (SyncFile, and closing), as nothing the player earned waits on it and what the
    // outbox brought stays there until then.
    if (fileBacked) {
        if (auto error = sqlite_file::MakeDurable(db))
            return error;
        if (Exec(db, "PRAGMA synchronous=NORMAL") != SQLITE_OK)
            return sqlite3_errmsg(db);
    }
    if (Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK)
        return sqlite3_errmsg(db);
    if (Exec(db, kCreateTable) != SQLITE_OK || Exec(db, kCreateDelivered) != SQLITE_OK ||
        Exec(db, "COMMIT") != SQLITE_OK) {
        std::string error = sqlite3_errmsg(db);
        Exec(db, "ROLLBACK");
        return error;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

// A file's store, judged and readied for durable writes.
std::optional<std::string> PrepareFile(sqlite3* db, bool /*needsTable*/) {
    // The flag can be ignored because kCreateTable does nothing when the table is already there.
    return Configure(db, true);
}

std::optional<std::string> PrepareMemory(sqlite3* db, bool /*needsTable*/) {
    return Configure(db, false);
}

sqlite3* OpenMemoryDatabase() {
    std::string error;
    sqlite3* db = sqlite_file::OpenInMemory(PrepareMemory, error);
    if (!db)
        log::Error("in-memory event store: " + error);
    return db;
}

// One event through the prepared insert: SQLITE_DONE when it is in.
int Insert(sqlite3_stmt* insert, const StoredEvent& event) {
    int rc = BindText(insert, 1, event.time);
    if (rc == SQLITE_OK)
        rc = BindText(insert, 2, event.service);
    if (rc == SQLITE_OK)
        rc = BindText(insert, 3, event.kind);
    if (rc == SQLITE_OK)
        rc = BindText(insert, 4, event.name);
    if (rc == SQLITE_OK)
        rc = event.value ? sqlite3_bind_double(insert, 5, *event.value)
                         : sqlite3_bind_null(insert, 5);
    if (rc == SQLITE_OK)
        rc = BindText(insert, 6, event.parameters);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(insert);
    return rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    return std::string(sqlite_file::ColumnText(stmt, column));
}

}  // namespace

EventStore::EventStore(sqlite3* db, fs::path path, std::string label)
    : db_(db), path_(std::move(path)), label_(std::move(label)) {
    // On failure insert_ stays null: Flush then refuses every write, but Events can still read the
    // table.
    if (db_ && sqlite3_prepare_v3(db_, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) !=
                   SQLITE_OK) {
        log::Error(label_ + ": could not prepare the event statement: " + sqlite3_errmsg(db_));
        insert_ = nullptr;
    }
}

EventStore::~EventStore() {
    LetOutboxGo();
    if (!prunable_.empty() && !readOnly_)
        RecordDelivery({});
    if (!unsaved_.empty() && !readOnly_)
        Flush();
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

std::unique_ptr<EventStore> EventStore::OpenInMemory() {
    return std::unique_ptr<EventStore>(new EventStore(OpenMemoryDatabase(), {}, "event store"));
}

std::unique_ptr<EventStore> EventStore::Fallback(const std::string& label, std::string_view why) {
    log::Error(label + ": " + std::string(why) +
               "; using an in-memory event store, events will not be kept");
    return std::unique_ptr<EventStore>(
        new EventStore(OpenMemoryDatabase(), {}, label + " (in memory)"));
}

std::unique_ptr<EventStore> EventStore::Open(const fs::path& given) {
    sqlite_file::StoreFile file = sqlite_file::OpenStore(given, Inspect, PrepareFile, kWords);
    if (!file.db) {
        auto store = Fallback(file.label, file.problem);
        store->movedAside_ = std::move(file.moved);
        return store;
    }
    auto store = std::unique_ptr<EventStore>(new EventStore(file.db, file.path, file.label));
    store->movedAside_ = std::move(file.moved);
    return store;
}

std::unique_ptr<EventStore> EventStore::OpenReadOnly(const fs::path& given, std::string& error) {
    sqlite_file::StoreFile file = sqlite_file::OpenStoreReadOnly(given, Inspect, kWords, error);
    if (!file.db)
        return nullptr;
    // An empty database simply holds no events yet.
    std::unique_ptr<EventStore> store(
        new EventStore(file.needsTable ? nullptr : file.db, file.path, file.label));
    if (file.needsTable)
        sqlite3_close(file.db);
    store->readOnly_ = true;
    return store;
}

bool EventStore::Flush() {
    auto refuse = [&](const std::string& why) {
        if (!sqlite3_get_autocommit(db_))
            Exec(db_, "ROLLBACK");
        return FlushEnded(why);
    };
    if (!db_ || !insert_) {
        hadWriteFailure_ = true;
        return false;
    }
    // One event commits by itself; several held back by a refusal go in together or not at all.
    bool together = unsaved_.size() > 1;
    if (together && Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK)
        return refuse(sqlite_file::WriteError(db_));
    for (const StoredEvent& event : unsaved_) {
        int rc = Insert(insert_, event);
        std::string error = rc == SQLITE_DONE ? std::string() : sqlite_file::WriteError(db_);
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
        if (rc != SQLITE_DONE)
            return refuse(error);
    }
    if (together && Exec(db_, "COMMIT") != SQLITE_OK)
        return refuse(sqlite_file::WriteError(db_));
    return FlushEnded(std::nullopt);
}

std::optional<std::string> EventStore::RecordDelivery(
    const std::vector<std::pair<std::string, StoredEvent>>& messages) {
    if (messages.empty() && prunable_.empty())
        return std::nullopt;
    if (!db_ || !insert_)
        return std::string("the event store is not open");
    sqlite3_stmt* stmts[std::size(kDeliveredStatements)] = {};
    std::optional<std::string> error;
    auto fail = [&] {
        if (!error)
            error = sqlite_file::WriteError(db_);
    };
    // Runs a statement of one tag; whether it gave a row.
    auto step = [&](sqlite3_stmt* stmt, const std::string& tag) {
        int rc = BindText(stmt, 1, tag);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_ROW;
    };
    for (std::size_t i = 0; i < std::size(stmts) && !error; ++i)
        if (sqlite3_prepare_v2(db_, kDeliveredStatements[i], -1, &stmts[i], nullptr) != SQLITE_OK)
            fail();
    if (!error && Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK)
        fail();
    for (std::size_t i = 0; i < prunable_.size() && !error; ++i)
        step(stmts[kForget], prunable_[i]);
    for (std::size_t i = 0; i < messages.size() && !error; ++i) {
        const auto& [tag, event] = messages[i];
        if (step(stmts[kIsDelivered], tag) || error)
            continue;
        int rc = Insert(insert_, event);
        if (rc != SQLITE_DONE)
            fail();
        sqlite3_reset(insert_);
        sqlite3_clear_bindings(insert_);
        if (!error)
            step(stmts[kMarkDelivered], tag);
    }
    if (!error && Exec(db_, "COMMIT") != SQLITE_OK)
        fail();
    if (error && !sqlite3_get_autocommit(db_))
        Exec(db_, "ROLLBACK");
    for (sqlite3_stmt* stmt : stmts)
        sqlite3_finalize(stmt);
    if (!error)
        prunable_.clear();
    return error;
}

bool EventStore::SyncFile() {
    if (!db_)
        return false;
    if (path_.empty())
        return true;  // in memory: nothing to lose to a power cut that the run would survive
    // With synchronous=NORMAL a checkpoint syncs the log, copies it into the file and syncs
    // that; with a reader in the way only part may go in, and then the rest may not be synced.
    int logFrames = 0;
    int copied = 0;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) !=
        SQLITE_OK)
        return false;
    // A file that SQLite keeps without a log (-1) synced each commit itself.
    return logFrames == copied;
}

std::vector<StoredEvent> EventStore::Events() const {
    std::vector<StoredEvent> events;
    sqlite3_stmt* stmt = nullptr;
    if (db_ && sqlite3_prepare_v2(db_, kSelect, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            StoredEvent event;
            event.time = ColumnText(stmt, 0);
            event.service = ColumnText(stmt, 1);
            event.kind = ColumnText(stmt, 2);
            event.name = ColumnText(stmt, 3);
            // sqlite3_column_double gives 0.0 for NULL, so without this test an event without a
            // value would come back with the value 0.
            if (sqlite3_column_type(stmt, 4) != SQLITE_NULL)
                event.value = sqlite3_column_double(stmt, 4);
            event.parameters = ColumnText(stmt, 5);
            events.push_back(std::move(event));
        }
    }
    sqlite3_finalize(stmt);
    // What waits was added after everything stored, so appending it keeps the oldest first.
    events.insert(events.end(), unsaved_.begin(), unsaved_.end());
    return events;
}

}  // namespace engine
