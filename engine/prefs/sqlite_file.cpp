/*
 * Judges a SQLite file before letting a store use it: the raw header first, then the caller's
 * inspect on an open connection and, for writing, its prepare. Failures become verdicts, and only
 * Damaged lets OpenRecovering move the file aside and open a new one in its place; Unavailable
 * leaves it where it is. OpenForStore turns the outcome into a connection and a line of text. No
 * state is kept between calls: the caller owns a connection that is returned, and one that is not
 * usable is closed here.
 */
#include "engine/prefs/sqlite_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "engine/prefs/preference_store.h"

namespace engine::sqlite_file {
namespace fs = std::filesystem;
namespace {

// Long enough to ride out a checkpoint by another connection, short enough not to hang a frame
// for long.
constexpr int kBusyTimeoutMs = 1000;

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

}  // namespace

Inspection Failure(sqlite3* db) {
    // The low byte is the primary code: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff = 11,
    // SQLITE_CORRUPT. This reads the connection's last error, so it has to run before another call
    // on db replaces it.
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
    // The text was copied above because finalizing frees it. The error of a failed step stays on
    // db after this, so Failure can still read it.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return Failure(db);
    // A sound file yields the single row "ok"; otherwise the rows name problems, and the first is
    // enough for the verdict.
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
    // An empty file passes like a missing one, as SQLite can start a new database in it.
    if (size == 0)
        return std::nullopt;
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    char header[sizeof kMagic] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Inspection{Verdict::Unavailable, "cannot read the file"};
    in.read(header, sizeof header);
    // A 10-byte file fails here on gcount; a 100-byte file with the right header passes and is
    // caught as truncated by the size test.
    if (in.gcount() != sizeof header || !std::equal(header, header + sizeof header, kMagic))
        return Inspection{Verdict::Damaged, "not a SQLite database"};
    // The smallest page SQLite writes.
    if (size < 512)
        return Inspection{Verdict::Damaged, "truncated SQLite database"};
    return std::nullopt;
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
        // db is null if SQLite could not allocate the connection, so the text then comes from the
        // code. It is copied before the close, which a failed open needs too and which does
        // nothing for null.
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
    // SQLite can open a write-protected file read-only without an error even when asked for write
    // access, so this has to be asked. Coming after inspect, it does not hide damage.
    if (inspection.verdict == Verdict::Usable && sqlite3_db_readonly(db, "main") == 1)
        inspection = {Verdict::Unavailable, "the file is read-only"};
    if (inspection.verdict == Verdict::Usable) {
        // A failed preparation makes the file Unavailable, not Damaged, so a sound file is not
        // moved aside because, say, the disk is full.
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
    // Opening a named pipe for reading can block, so anything but a regular file is turned away
    // before CheckHeader opens it.
    if (!fs::is_regular_file(status))
        return {nullptr, {Verdict::Unavailable, "not a regular file"}};
    if (auto verdict = CheckHeader(path))
        return {nullptr, *verdict};
    std::string reason;
    sqlite3* db = OpenSqliteReadOnly(path, reason);
    if (!db)
        return {nullptr, {Verdict::Unavailable, reason}};
    // Nothing is prepared for a reader: an inspection with needsTable set is returned as it is,
    // and the caller has to expect the table to be absent.
    Inspection inspection = inspect(db);
    if (inspection.verdict != Verdict::Usable) {
        sqlite3_close(db);
        db = nullptr;
    }
    return {db, inspection};
}

Recovery OpenRecovering(const fs::path& path, Inspector inspect, Preparer prepare) {
    Recovery recovery;
    recovery.found = OpenForWriting(path, inspect, prepare);
    if (recovery.found.inspection.verdict != Verdict::Damaged)
        return recovery;
    recovery.moved = MoveDamagedFileAside(path, recovery.moveError);
    // The second open is not repeated, whatever its verdict. Without a move, fresh keeps its
    // defaults, a null db with the verdict Usable, so a caller must test moved before reading
    // fresh.
    if (recovery.moved)
        recovery.fresh = OpenForWriting(path, inspect, prepare);
    return recovery;
}

Opened OpenForStore(const fs::path& path, Inspector inspect, Preparer prepare,
                    const StoreWords& words) {
    Recovery recovery = OpenRecovering(path, inspect, prepare);
    const Inspection& found = recovery.found.inspection;
    if (found.verdict == Verdict::Usable)
        return {recovery.found.db, {}, std::nullopt};
    const std::string file(words.file);
    if (found.verdict == Verdict::Unavailable)
        return {nullptr, "cannot open " + file + " (" + found.reason + ")", std::nullopt};
    std::string damage = file + " is damaged (" + found.reason + ")";
    if (!recovery.moved)
        return {nullptr, damage + "; " + recovery.moveError, std::nullopt};
    // u8string gives char8_t, which does not convert to std::string, so the UTF-8 bytes are copied
    // over.
    std::u8string to = recovery.moved->u8string();
    damage += "; moved to " + std::string(to.begin(), to.end());
    const Attempt& fresh = recovery.fresh;
    // With the preference store's words, a wrong header gives: preference file is damaged (not a
    // SQLite database); moved to the new path; starting with a fresh store.
    if (fresh.inspection.verdict == Verdict::Usable)
        return {fresh.db, damage + "; " + std::string(words.startedOver), recovery.moved};
    // moved is passed on even without a connection, so the caller can still tell where the damaged
    // file went.
    return {nullptr,
            damage + "; " + std::string(words.cannotStart) + " (" + fresh.inspection.reason + ")",
            recovery.moved};
}

const char* ToString(StoreKind kind) {
    return kind == StoreKind::Preferences ? "preference file" : "event file";
}

std::optional<StoreKind> KindOf(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    // name = 'prefs' is 1 or 0, so DESC puts prefs first and a file with both tables counts as
    // Preferences. A failed query and a file with neither table both give nullopt.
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
    sqlite3* db = OpenSqliteReadOnly(path, ignored);
    if (!db)
        return std::nullopt;
    std::optional<StoreKind> kind = KindOf(db);
    sqlite3_close(db);
    return kind;
}

fs::path ThroughLinks(const fs::path& path) {
    // As many hops as the kernel follows before it gives up (ELOOP).
    constexpr int kMaxHops = 40;
    fs::path at = path;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a file not yet made is still followed.
    // A loop of links ends after 40 hops with whichever link was reached.
    for (int hop = 0; hop < kMaxHops && fs::is_symlink(fs::symlink_status(at, ec)); ++hop) {
        fs::path target = fs::read_symlink(at, ec);
        if (ec)
            break;
        // A relative target counts from the link's folder, not the working directory:
        // /game/prefs.db pointing to data/prefs.db gives /game/data/prefs.db.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at;
}

std::string WriteError(sqlite3* db) {
    // Copied first, because the calls below can replace the connection's error text. Only I/O
    // errors are looked into further: SQLITE_IOERR_WRITE is 778, and 778 & 0xff = 10,
    // SQLITE_IOERR.
    std::string message = sqlite3_errmsg(db);
    if ((sqlite3_extended_errcode(db) & 0xff) != SQLITE_IOERR)
        return message;
    // The errno is the failed file's own: the log's (or journal's) for a commit, else the
    // database's; the process's errno is long gone by now.
    int lastErrno = 0;
    sqlite3_file* log = nullptr;
    // sqlite3_file_control would put the errno question to the database file, so the log's own
    // xFileControl is called directly. pMethods is null while the log is not open.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log &&
        log->pMethods)
        log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &lastErrno);
    // Unless the log already reported the limit, the database file is asked in its turn;
    // sqlite3_system_errno is the last source.
    if (lastErrno != EFBIG)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &lastErrno);
    if (lastErrno == EFBIG || sqlite3_system_errno(db) == EFBIG)
        return "database or disk is full: the file reached the size limit of this process";
    return message;
}

}  // namespace engine::sqlite_file
