/*
 * Passes text to and from SQLite statements without copying it, so both directions depend on the
 * statement's state staying as it is while the text is used.
 */
#include "engine/storage/sqlite_statement.h"

#include <sqlite3.h>

#include <cstddef>

namespace engine::sqlite_file {

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A default-constructed string_view has no data; SQLite would bind that as NULL.
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text)
        return {};
    // The length is asked for after the text, since sqlite3_column_text may convert the value and
    // change its size.
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

ResetOnExit::~ResetOnExit() {
    if (stmt_) {
        sqlite3_reset(stmt_);
        // A reset keeps the bindings, so without this the statement would still point at the
        // caller's text.
        sqlite3_clear_bindings(stmt_);
    }
}

}  // namespace engine::sqlite_file
