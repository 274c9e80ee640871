// The desktop preference store's commit: every change held in memory written to the file in one
// durable transaction, or none of them.
#include <sqlite3.h>

#include "engine/prefs/preference_store.h"
#include "engine/storage/sqlite_file.h"
#include "engine/storage/sqlite_statement.h"

namespace engine {

using sqlite_file::BindText;
using sqlite_file::Exec;
using sqlite_file::ResetOnExit;

// Takes the result of binding so that callers can bind and run in one go: a failed bind skips the
// run and is reported in its place. Anything but SQLITE_DONE counts as a failure, and nullopt
// means success.
std::optional<std::string> PreferenceStore::Step(sqlite3_stmt* stmt, int bindResult) {
    ResetOnExit reset(stmt);
    if (!stmt)
        return std::string("the store is not open");
    int rc = bindResult == SQLITE_OK ? sqlite3_step(stmt) : bindResult;
    if (rc == SQLITE_DONE)
        return std::nullopt;
    return sqlite_file::WriteError(db_);
}

std::optional<std::string> PreferenceStore::WriteUnsaved() {
    // Must come first, or it would wipe the keys written below.
    if (deleteAllPending_) {
        if (auto error = Step(stmts_[kDeleteAll], SQLITE_OK))
            return error;
    }
    for (const auto& [key, change] : unsaved_) {
        // The empty alternative stands for a key to delete.
        if (std::holds_alternative<std::monostate>(change)) {
            sqlite3_stmt* stmt = stmts_[kDelete];
            if (auto error = Step(stmt, stmt ? BindText(stmt, 1, key) : SQLITE_OK))
                return error;
            continue;
        }
        sqlite3_stmt* stmt = stmts_[kSet];
        int rc = SQLITE_OK;
        if (stmt) {
            // monostate is alternative 0, so the value types start at 1: index 2 gives PrefType
            // value 1. The order of the variant's alternatives and of PrefType must stay in step.
            auto type = static_cast<PrefType>(change.index() - 1);
            rc = BindText(stmt, 1, key);
            if (rc == SQLITE_OK)
                rc = BindText(stmt, 2, ToString(type));
            if (rc == SQLITE_OK) {
                if (auto* i = std::get_if<int>(&change))
                    rc = sqlite3_bind_int64(stmt, 3, *i);
                else if (auto* f = std::get_if<float>(&change))
                    rc = sqlite3_bind_double(stmt, 3, *f);
                else
                    rc = BindText(stmt, 3, std::get<std::string>(change));
            }
        }
        if (auto error = Step(stmt, rc))
            return error;
    }
    // Takes run before posts, so for a tag in both lists the post comes last.
    for (const std::string& tag : taken_) {
        sqlite3_stmt* stmt = outboxStmts_[kTake];
        if (auto error = Step(stmt, stmt ? BindText(stmt, 1, tag) : SQLITE_OK))
            return error;
    }
    for (const OutboxMessage& message : posted_) {
        sqlite3_stmt* stmt = outboxStmts_[kPost];
        int rc = stmt ? BindText(stmt, 1, message.tag) : SQLITE_OK;
        if (stmt && rc == SQLITE_OK)
            rc = BindText(stmt, 2, message.payload);
        if (auto error = Step(stmt, rc))
            return error;
    }
    return std::nullopt;
}

bool PreferenceStore::Flush() {
    // True here doesn't mean written: the changes stay in memory while a transaction is open.
    if (openTransactions_ > 0)
        return true;
    if (!HasUnsavedChanges())
        return true;
    if (standIn_)
        hadWriteFailure_ = true;
    std::optional<std::string> error;
    if (!db_) {
        error = "the store is not open";
    } else if (Exec(db_, "BEGIN IMMEDIATE") != SQLITE_OK) {
        // BEGIN IMMEDIATE asks for the write lock at once, so another writer is met here, before
        // any change has been run.
        error = sqlite_file::WriteError(db_);
    } else {
        // Stops at the first failure, when earlier changes may already have run in the open
        // transaction; the rollback below undoes them.
        error = WriteUnsaved();
        // With synchronous=FULL the commit is on disk when it returns.
        if (!error && Exec(db_, "COMMIT") != SQLITE_OK)
            error = sqlite_file::WriteError(db_);
        // SQLite rolls some failures back itself; whatever is left open goes too, so the file
        // keeps its last committed state.
        if (error && !sqlite3_get_autocommit(db_))
            Exec(db_, "ROLLBACK");
    }
    // Reached on success too, with error empty.
    return FlushEnded(error, "the file");
}

}  // namespace engine
