// The desktop preference store's life: opening its file (or standing in memory for one that
// cannot be used), preparing its statements, and the last save when it closes.
#include "engine/prefs/preference_store.h"

#include <sqlite3.h>

#include <utility>

#include "engine/log/log.h"
#include "engine/prefs/preference_file.h"
#include "engine/storage/store_file.h"

namespace engine {
namespace fs = std::filesystem;
using preference_file::kWords;

// Takes over the connection, which the destructor closes. The statements stay null until Prepare
// and PrepareOutbox fill them.
PreferenceStore::PreferenceStore(sqlite3* db, fs::path path, std::string label)
    : db_(db), path_(std::move(path)), label_(std::move(label)) {}

// Returns a store even when `db` is null or preparing fails. Reads test for a null statement, so
// such a store answers with defaults and an empty outbox instead of crashing.
std::unique_ptr<PreferenceStore> PreferenceStore::Create(sqlite3* db, fs::path path,
                                                         std::string label) {
    std::unique_ptr<PreferenceStore> store(
        new PreferenceStore(db, std::move(path), std::move(label)));
    if (db && (!store->Prepare() || !store->PrepareOutbox())) {
        log::Error(store->label_ + ": could not prepare statements: " + sqlite3_errmsg(db));
    }
    return store;
}

// The index serves as both the Stmt value and the position in kStatements, so the enum and the
// array must change together. Statements prepared before a failure stay in stmts_ for the
// destructor to finalize.
bool PreferenceStore::Prepare() {
    for (int i = 0; i < kStmtCount; ++i) {
        if (sqlite3_prepare_v3(db_, preference_file::kStatements[i], -1, SQLITE_PREPARE_PERSISTENT,
                               &stmts_[i], nullptr) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

// All or nothing: when one statement fails, those already prepared are dropped and nulled, so
// Outbox() sees a null kList and reports no messages.
bool PreferenceStore::PrepareOutbox() {
    for (int i = 0; i < kOutboxStmtCount; ++i) {
        if (sqlite3_prepare_v3(db_, preference_file::kOutboxStatements[i], -1,
                               SQLITE_PREPARE_PERSISTENT, &outboxStmts_[i], nullptr) != SQLITE_OK) {
            for (sqlite3_stmt*& stmt : outboxStmts_) {
                sqlite3_finalize(stmt);
                stmt = nullptr;
            }
            return false;
        }
    }
    return true;
}

PreferenceStore::~PreferenceStore() {
    // Last chance for changes the file refused earlier.
    if (HasUnsavedChanges() && !readOnly_)
        Flush();
    // Statements go after the flush that uses them and before the close: sqlite3_close refuses
    // with SQLITE_BUSY while any are left, and the connection would leak. Finalizing a null one
    // does nothing.
    for (sqlite3_stmt* stmt : stmts_)
        sqlite3_finalize(stmt);
    for (sqlite3_stmt* stmt : outboxStmts_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

// Has no path and leaves standIn_ false: memory was asked for here, not put in place of a file
// that failed.
std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return Create(preference_file::OpenMemoryDatabase(), {}, "in-memory preference store");
}

std::unique_ptr<PreferenceStore> PreferenceStore::Fallback(const std::string& label,
                                                           std::string_view why) {
    log::Error(label + ": " + std::string(why) +
               "; using an in-memory store, changes will not be saved");
    auto store = Create(preference_file::OpenMemoryDatabase(), {}, label + " (in memory)");
    store->standIn_ = true;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& given) {
    sqlite_file::StoreFile file = sqlite_file::OpenStore(given, preference_file::Inspect,
                                                         preference_file::PrepareFile, kWords);
    // A null connection means the file could not be used, and `problem` then says why. Otherwise
    // the new store owns the connection.
    auto store =
        file.db ? Create(file.db, file.path, file.label) : Fallback(file.label, file.problem);
    store->movedAside_ = std::move(file.moved);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const fs::path& given,
                                                               std::string& error) {
    sqlite_file::StoreFile file =
        sqlite_file::OpenStoreReadOnly(given, preference_file::Inspect, kWords, error);
    if (!file.db)
        return nullptr;
    // Built directly and not through Create, which would log a failed preparation and carry on;
    // here the failure goes back to the caller.
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(file.db, file.path, file.label));
    store->readOnly_ = true;
    // An empty database has no table yet: it simply holds nothing.
    if (!file.needsTable && !store->Prepare()) {
        // The message is composed before the return, because destroying `store` closes the
        // connection that sqlite3_errmsg reads from.
        error = file.label + ": " +
                sqlite_file::Unreadable(
                    kWords, {sqlite_file::Verdict::Unavailable, sqlite3_errmsg(file.db)});
        return nullptr;
    }
    // A file from before the outbox has none to list.
    if (!file.needsTable)
        store->PrepareOutbox();
    return store;
}

}  // namespace engine
