// Small helpers for running SQL on a store's connection: binding and reading text, and resetting
// a statement when the call that used it ends.
#pragma once

#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite_file {

// sqlite3_exec without callbacks; the SQLite result code.
int Exec(sqlite3* db, const char* sql);

// Binds `text` without copying it: the caller keeps it alive until the statement is reset and its
// bindings cleared. An empty view binds an empty text, never NULL.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text);
// The column's text, valid until the statement steps again or is reset; empty for NULL.
std::string_view ColumnText(sqlite3_stmt* stmt, int column);

// Resets a statement when the call that used it ends, so no read transaction stays open.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit();
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

}  // namespace engine::sqlite_file
