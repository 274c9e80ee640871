/*
 * Tells which store a database belongs to by looking for the table names in its schema. KindOfFile
 * screens the path and header first, then opens the file for reading only and leaves the answer to
 * KindOf.
 */
#include "engine/storage/store_kind.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <system_error>

#include "engine/storage/sqlite_file.h"

namespace engine::sqlite_file {
namespace fs = std::filesystem;

const char* ToString(StoreKind kind) {
    return kind == StoreKind::Preferences ? "preference file" : "event file";
}

// The comparison in ORDER BY is 1 for 'prefs' and 0 for 'events', so a file with both tables gives
// 'prefs' first and one step is enough. No row and a failed step both leave the result empty.
std::optional<StoreKind> KindOf(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                           "name IN ('prefs', 'events') ORDER BY name = 'prefs' DESC",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::optional<StoreKind> kind;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        kind =
            name && std::string_view(name) == "prefs" ? StoreKind::Preferences : StoreKind::Events;
    }
    sqlite3_finalize(stmt);
    return kind;
}

std::optional<StoreKind> KindOfFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(path, ec)) || CheckHeader(path))
        return std::nullopt;
    std::string ignored;
    sqlite3* db = OpenReadOnly(path, ignored);
    if (!db)
        return std::nullopt;
    std::optional<StoreKind> kind = KindOf(db);
    // KindOf has finalized its statement by now; sqlite3_close refuses a connection that still has
    // one.
    sqlite3_close(db);
    return kind;
}

}  // namespace engine::sqlite_file
