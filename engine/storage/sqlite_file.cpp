#include "engine/storage/sqlite_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "engine/storage/sqlite_statement.h"
#include "engine/storage/store_path.h"

namespace engine::sqlite_file {
namespace fs = std::filesystem;
namespace {

// Long enough to ride out a checkpoint by another connection, short enough not to hang a frame
// for long.
constexpr int kBusyTimeoutMs = 1000;

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += std::string(suffix);
    return result;
}

}  // namespace

Inspection Failure(sqlite3* db) {
    int code = sqlite3_extended_errcode(db) & 0xff;
    bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    return {damaged ? Verdict::Damaged : Verdict::Unavailable, sqlite3_errmsg(db)};
}

std::optional<Inspection> QuickCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK)
        return Failure(db);
    int rc = sqlite3_step(stmt);
    std::string first;
    if (rc == SQLITE_ROW)
        if (const unsigned char* text = sqlite3_column_text(stmt, 0))
            first = reinterpret_cast<const char*>(text);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return Failure(db);
    if (first != "ok")
        return Inspection{Verdict::Damaged, "quick_check: " + first};
    return std::nullopt;
}

std::optional<Inspection> CheckHeader(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return Inspection{Verdict::Unavailable, ec.message()};
    if (size == 0)
        return std::nullopt;
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    char header[sizeof kMagic] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Inspection{Verdict::Unavailable, "cannot read the file"};
    in.read(header, sizeof header);
    if (in.gcount() != sizeof header || !std::equal(header, header + sizeof header, kMagic))
        return Inspection{Verdict::Damaged, "not a SQLite database"};
    // The smallest page SQLite writes.
    if (size < 512)
        return Inspection{Verdict::Damaged, "truncated SQLite database"};
    return std::nullopt;
}

std::optional<bool> HasTable(sqlite3* db, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return std::nullopt;
    return rc == SQLITE_ROW;
}

std::optional<std::string> MakeDurable(sqlite3* db) {
    // If the file system refuses WAL, SQLite keeps the rollback journal, which is just as
    // durable with FULL.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return sqlite3_errmsg(db);
    // fullfsync: on Apple systems a plain fsync stops short of the drive; elsewhere a no-op.
    if (Exec(db, "PRAGMA synchronous=FULL") != SQLITE_OK ||
        Exec(db, "PRAGMA fullfsync=ON") != SQLITE_OK)
        return sqlite3_errmsg(db);
    return std::nullopt;
}

Attempt OpenForWriting(const fs::path& path, Inspector inspect, Preparer prepare) {
    if (auto verdict = CheckHeader(path))
        return {nullptr, *verdict};
    sqlite3* db = nullptr;
    std::u8string name = path.u8string();
    int rc = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return {nullptr, {Verdict::Unavailable, reason}};
    }
    sqlite3_extended_result_codes(db, 1);
    // The stores hold a few hundred bytes; SQLite's per-connection pool of small allocations
    // (about 120 kB) would be most of their memory.
    sqlite3_db_config(db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 0, 0);
    // Until the file is known good, closing must not checkpoint a log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    Inspection inspection = inspect(db);
    if (inspection.verdict == Verdict::Usable && sqlite3_db_readonly(db, "main") == 1)
        inspection = {Verdict::Unavailable, "the file is read-only"};
    if (inspection.verdict == Verdict::Usable) {
        if (auto error = prepare(db, inspection.needsTable))
            inspection = {Verdict::Unavailable, *error};
    }
    if (inspection.verdict != Verdict::Usable) {
        sqlite3_close(db);
        db = nullptr;
    }
    return {db, inspection};
}

Attempt OpenForReading(const fs::path& path, Inspector inspect) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status))
        return {nullptr, {Verdict::Unavailable, "no such file"}};
    if (!fs::is_regular_file(status))
        return {nullptr, {Verdict::Unavailable, "not a regular file"}};
    if (auto verdict = CheckHeader(path))
        return {nullptr, *verdict};
    std::string reason;
    sqlite3* db = OpenReadOnly(path, reason);
    if (!db)
        return {nullptr, {Verdict::Unavailable, reason}};
    Inspection inspection = inspect(db);
    if (inspection.verdict != Verdict::Usable) {
        sqlite3_close(db);
        db = nullptr;
    }
    return {db, inspection};
}

sqlite3* OpenInMemory(Preparer prepare, std::string& error) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
    if (sqlite3_open_v2(":memory:", &db, flags, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (auto failed = prepare(db, true)) {
        error = *failed;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

sqlite3* OpenReadOnly(const fs::path& given, std::string& error) {
    // The log of a linked file is beside its target.
    const fs::path file = storage::ThroughLinks(given);
    // Without a log to replay the main file holds everything: read as immutable it takes no
    // locks and needs no -shm beside it, so nothing appears in the folder, writable or not.
    std::error_code ec;
    std::uintmax_t logSize = fs::file_size(WithSuffix(file, "-wal"), ec);
    bool hasLog = !ec && logSize > 0;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(FileUri(file, hasLog ? "mode=ro" : "immutable=1").c_str(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // The game's own connection folds the log in; this one must not try.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

std::string FileUri(const fs::path& path, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    std::u8string name = (ec ? path : absolute).u8string();
    std::string uri = "file:";
    for (char8_t c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

std::string WriteError(sqlite3* db) {
    std::string message = sqlite3_errmsg(db);
    if ((sqlite3_extended_errcode(db) & 0xff) != SQLITE_IOERR)
        return message;
    // The errno is the failed file's own: the log's (or journal's) for a commit, else the
    // database's; the process's errno is long gone by now.
    int lastErrno = 0;
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods)
        log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &lastErrno);
    if (lastErrno != EFBIG)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &lastErrno);
    if (lastErrno == EFBIG || sqlite3_system_errno(db) == EFBIG)
        return "database or disk is full: the file reached the size limit of this process";
    return message;
}

}  // namespace engine::sqlite_file
