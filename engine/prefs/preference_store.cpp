#include "engine/prefs/preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/log/log.h"
#include "engine/prefs/sqlite_file.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Side files SQLite may keep next to the database; they belong to it and move with it.
constexpr std::array<const char*, 3> kSideSuffixes = {"-wal", "-shm", "-journal"};

// `value` has no declared type, so SQLite keeps each value exactly as bound: an int stays
// INTEGER, a float REAL and a string TEXT, whatever it looks like.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";

// Messages wait here until they are safe elsewhere; `id` keeps them in the order they were posted.
constexpr const char* kCreateOutbox =
    "CREATE TABLE outbox (id INTEGER PRIMARY KEY, tag TEXT NOT NULL UNIQUE, payload TEXT NOT NULL)";

constexpr const char* kOutboxStatements[] = {
    "INSERT INTO outbox (tag, payload) VALUES (?1, ?2)",
    "DELETE FROM outbox WHERE tag = ?1",
    "SELECT tag, payload FROM outbox ORDER BY id",
};

constexpr const char* kStatements[] = {
    "SELECT type, value FROM prefs WHERE key = ?1",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "SELECT key, type, value FROM prefs ORDER BY key",
};

// Long enough to ride out a checkpoint by another connection, short enough not to hang a frame
// for long.
constexpr int kBusyTimeoutMs = 1000;

std::string PathText(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Keys may hold any bytes; keep each log line on one line.
std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            out += '\\';
            out += 'x';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// A default-constructed string_view has no data; SQLite would bind that as NULL.
const char* DataOf(std::string_view text) {
    return text.data() ? text.data() : "";
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // Static: the statement is reset and its bindings cleared before the call returns.
    return sqlite3_bind_text64(stmt, index, DataOf(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string_view ColumnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text)
        return {};
    return {text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))};
}

// Resets a statement when the call that used it ends, so no read transaction stays open.
class ResetOnExit {
  public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        if (stmt_) {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

std::optional<PrefType> ParseType(std::string_view tag) {
    for (PrefType type : {PrefType::Int, PrefType::Float, PrefType::String}) {
        if (tag == ToString(type))
            return type;
    }
    return std::nullopt;
}

const char* SqlTypeName(int sqlType) {
    switch (sqlType) {
        case SQLITE_INTEGER:
            return "INTEGER";
        case SQLITE_FLOAT:
            return "REAL";
        case SQLITE_TEXT:
            return "TEXT";
        case SQLITE_BLOB:
            return "BLOB";
        default:
            return "NULL";
    }
}

// Checks the row's tag (column `tagColumn`) against its value (the next column). Returns why the
// row is unreadable, or nothing and the row's type.
std::optional<std::string> CheckRow(sqlite3_stmt* stmt, int tagColumn, PrefType& type) {
    std::optional<PrefType> parsed;
    if (sqlite3_column_type(stmt, tagColumn) == SQLITE_TEXT) {
        parsed = ParseType(ColumnText(stmt, tagColumn));
    }
    if (!parsed) {
        return "unknown type tag '" + Printable(ColumnText(stmt, tagColumn)) + "'";
    }
    type = *parsed;
    int valueColumn = tagColumn + 1;
    int sqlType = sqlite3_column_type(stmt, valueColumn);
    int expected = type == PrefType::Int     ? SQLITE_INTEGER
                   : type == PrefType::Float ? SQLITE_FLOAT
                                             : SQLITE_TEXT;
    if (sqlType != expected) {
        return std::string(ToString(type)) + " stored as " + SqlTypeName(sqlType);
    }
    if (type == PrefType::Int) {
        sqlite3_int64 value = sqlite3_column_int64(stmt, valueColumn);
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
            return "int " + std::to_string(value) + " does not fit in 32 bits";
        }
    } else if (type == PrefType::Float) {
        double value = sqlite3_column_double(stmt, valueColumn);
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
            return "float " + std::to_string(value) + " is out of range";
        }
    }
    return std::nullopt;
}

std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string IntText(int value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Whether the open file has a table of that name; nullopt when it cannot tell.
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

using sqlite_file::Attempt;
using sqlite_file::Failure;
using sqlite_file::Inspection;
using sqlite_file::Verdict;

// Decides, without writing anything, whether the open file is a store we can use.
Inspection Inspect(sqlite3* db) {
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

// Makes a usable connection ready for writes.
std::optional<std::string> Configure(sqlite3* db, bool fileBacked, bool needsTable) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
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

// A file's store, judged and readied for durable writes.
std::optional<std::string> PrepareFile(sqlite3* db, bool needsTable) {
    return Configure(db, true, needsTable);
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += std::string(suffix);
    return result;
}

bool Taken(const fs::path& path) {
    std::error_code ec;
    // symlink_status: a dangling link is still a name rename would replace.
    return fs::exists(fs::symlink_status(path, ec));
}

// Moves `file` and its side files to the next free damaged name; returns the new name, or why it
// could not. A side file left behind would be replayed into the fresh store, so that fails too.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    fs::path target = DamagedPreferencePath(file, std::chrono::system_clock::now());
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = "could not move it to " + PathText(target) + ": " + ec.message();
        return std::nullopt;
    }
    for (const char* suffix : kSideSuffixes) {
        fs::path side = WithSuffix(file, suffix);
        if (!Taken(side))
            continue;
        fs::rename(side, WithSuffix(target, suffix), ec);
        if (ec) {
            error = "moved to " + PathText(target) + " but could not move " + PathText(side) +
                    ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

// The SQLite URI of a file with `query`; every byte a URI could misread is percent-encoded.
std::string FileUri(const fs::path& path, std::string_view query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    std::string uri = "file:";
    for (char c : PathText(ec ? path : absolute)) {
        auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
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

std::string Describe(const Inspection& inspection) {
    return (inspection.verdict == Verdict::Damaged ? "preference file is damaged ("
                                                   : "cannot read preference file (") +
           inspection.reason + ")";
}

sqlite3* OpenMemoryDatabase() {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY;
    if (sqlite3_open_v2(":memory:", &db, flags, nullptr) != SQLITE_OK ||
        Configure(db, false, true)) {
        log::Error(std::string("in-memory preference store: ") +
                   (db ? sqlite3_errmsg(db) : "out of memory"));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    return db;
}

}  // namespace

fs::path DamagedPreferencePath(const fs::path& file, std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path base = WithSuffix(file, std::string(".damaged-") + stamp);
    for (int n = 1;; ++n) {
        fs::path candidate = n == 1 ? base : WithSuffix(base, "-" + std::to_string(n));
        bool taken = Taken(candidate);
        for (const char* suffix : kSideSuffixes)
            taken = taken || Taken(WithSuffix(candidate, suffix));
        if (!taken)
            return candidate;
    }
}

std::optional<fs::path> MoveDamagedFileAside(const fs::path& file, std::string& error) {
    return MoveAside(file, error);
}

sqlite3* OpenSqliteReadOnly(const fs::path& given, std::string& error) {
    // The log of a linked file is beside its target.
    const fs::path file = sqlite_file::ThroughLinks(given);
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

PreferenceStore::PreferenceStore(sqlite3* db, fs::path path, std::string label)
    : db_(db), path_(std::move(path)), label_(std::move(label)) {}

std::unique_ptr<PreferenceStore> PreferenceStore::Create(sqlite3* db, fs::path path,
                                                         std::string label) {
    std::unique_ptr<PreferenceStore> store(
        new PreferenceStore(db, std::move(path), std::move(label)));
    if (db && (!store->Prepare() || !store->PrepareOutbox())) {
        log::Error(store->label_ + ": could not prepare statements: " + sqlite3_errmsg(db));
    }
    return store;
}

bool PreferenceStore::Prepare() {
    for (int i = 0; i < kStmtCount; ++i) {
        if (sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &stmts_[i],
                               nullptr) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

bool PreferenceStore::PrepareOutbox() {
    for (int i = 0; i < kOutboxStmtCount; ++i) {
        if (sqlite3_prepare_v3(db_, kOutboxStatements[i], -1, SQLITE_PREPARE_PERSISTENT,
                               &outboxStmts_[i], nullptr) != SQLITE_OK) {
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
    for (sqlite3_stmt* stmt : stmts_)
        sqlite3_finalize(stmt);
    for (sqlite3_stmt* stmt : outboxStmts_)
        sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return Create(OpenMemoryDatabase(), {}, "in-memory preference store");
}

std::unique_ptr<PreferenceStore> PreferenceStore::Fallback(const std::string& label,
                                                           std::string_view why) {
    log::Error(label + ": " + std::string(why) +
               "; using an in-memory store, changes will not be saved");
    auto store = Create(OpenMemoryDatabase(), {}, label + " (in memory)");
    store->standIn_ = true;
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& given) {
    std::string label = PathText(given);
    if (given.empty())
        return Fallback("preference store", "no path given");
    const fs::path path = sqlite_file::ThroughLinks(given);

    std::error_code ec;
    fs::path folder = path.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            return Fallback(label,
                            "cannot create folder " + PathText(folder) + ": " + ec.message());
        }
    }
    fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return Fallback(label, "cannot open preference file: not a regular file");
    }

    sqlite_file::Opened opened = sqlite_file::OpenForStore(
        path, Inspect, PrepareFile,
        {"preference file", "starting with a fresh store", "cannot start a fresh store"});
    if (!opened.db) {
        auto store = Fallback(label, opened.problem);
        store->movedAside_ = std::move(opened.moved);
        return store;
    }
    if (!opened.problem.empty())
        log::Error(label + ": " + opened.problem);
    auto store = Create(opened.db, path, label);
    store->movedAside_ = std::move(opened.moved);
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const fs::path& given,
                                                               std::string& error) {
    std::string label = PathText(given);
    const fs::path path = sqlite_file::ThroughLinks(given);
    auto fail = [&](const Inspection& inspection) {
        error = label + ": " + Describe(inspection);
        return std::unique_ptr<PreferenceStore>();
    };
    Attempt opened = sqlite_file::OpenForReading(path, Inspect);
    if (!opened.db)
        return fail(opened.inspection);
    sqlite3* db = opened.db;
    const Inspection& inspection = opened.inspection;
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, path, label));
    store->readOnly_ = true;
    // An empty database has no table yet: it simply holds nothing.
    if (!inspection.needsTable && !store->Prepare())
        return fail({Verdict::Unavailable, sqlite3_errmsg(db)});
    // A file from before the outbox has none to list.
    if (!inspection.needsTable)
        store->PrepareOutbox();
    return store;
}

void PreferenceStore::WarnBadRow(std::string_view key, std::string_view why) const {
    WarnOnce(key, label_ + ": preference '" + Printable(key) + "' is unreadable (" +
                      std::string(why) + "); using the default");
}

bool PreferenceStore::Lookup(std::string_view key, PrefType want) const {
    sqlite3_stmt* stmt = stmts_[kGet];
    if (!stmt)
        return false;
    int rc = BindText(stmt, 1, key);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW) {
        log::Error(label_ + ": could not read preference '" + Printable(key) +
                   "': " + sqlite3_errmsg(db_));
        return false;
    }
    PrefType type = PrefType::Int;
    if (auto why = CheckRow(stmt, 0, type)) {
        WarnBadRow(key, *why);
        return false;
    }
    return type == want;
}

const PreferenceStore::Unsaved* PreferenceStore::FindUnsaved(std::string_view key) const {
    auto it = unsaved_.find(key);
    return it == unsaved_.end() ? nullptr : &it->second;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    if (const Unsaved* unsaved = FindUnsaved(key)) {
        const int* value = std::get_if<int>(unsaved);
        return value ? *value : defaultValue;
    }
    if (deleteAllPending_)
        return defaultValue;
    ResetOnExit reset(stmts_[kGet]);
    if (!Lookup(key, PrefType::Int))
        return defaultValue;
    return static_cast<int>(sqlite3_column_int64(stmts_[kGet], 1));
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    if (const Unsaved* unsaved = FindUnsaved(key)) {
        const float* value = std::get_if<float>(unsaved);
        return value ? *value : defaultValue;
    }
    if (deleteAllPending_)
        return defaultValue;
    ResetOnExit reset(stmts_[kGet]);
    if (!Lookup(key, PrefType::Float))
        return defaultValue;
    return static_cast<float>(sqlite3_column_double(stmts_[kGet], 1));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (const Unsaved* unsaved = FindUnsaved(key)) {
        const std::string* value = std::get_if<std::string>(unsaved);
        return value ? *value : std::string(defaultValue);
    }
    if (deleteAllPending_)
        return std::string(defaultValue);
    ResetOnExit reset(stmts_[kGet]);
    if (!Lookup(key, PrefType::String))
        return std::string(defaultValue);
    return std::string(ColumnText(stmts_[kGet], 1));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    if (const Unsaved* unsaved = FindUnsaved(key))
        return !std::holds_alternative<std::monostate>(*unsaved);
    if (deleteAllPending_)
        return false;
    sqlite3_stmt* stmt = stmts_[kHas];
    if (!stmt)
        return false;
    ResetOnExit reset(stmt);
    int rc = BindText(stmt, 1, key);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        log::Error(label_ + ": could not read preference '" + Printable(key) +
                   "': " + sqlite3_errmsg(db_));
    }
    return rc == SQLITE_ROW;
}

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
    if (deleteAllPending_) {
        if (auto error = Step(stmts_[kDeleteAll], SQLITE_OK))
            return error;
    }
    for (const auto& [key, change] : unsaved_) {
        if (std::holds_alternative<std::monostate>(change)) {
            sqlite3_stmt* stmt = stmts_[kDelete];
            if (auto error = Step(stmt, stmt ? BindText(stmt, 1, key) : SQLITE_OK))
                return error;
            continue;
        }
        sqlite3_stmt* stmt = stmts_[kSet];
        int rc = SQLITE_OK;
        if (stmt) {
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

std::vector<PreferenceStore::OutboxMessage> PreferenceStore::Outbox() const {
    std::vector<OutboxMessage> messages;
    sqlite3_stmt* stmt = outboxStmts_[kList];
    if (!stmt)
        return messages;
    ResetOnExit reset(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string tag(ColumnText(stmt, 0));
        if (taken_.find(tag) == taken_.end())
            messages.push_back({std::move(tag), std::string(ColumnText(stmt, 1))});
    }
    if (rc != SQLITE_DONE)
        log::Error(label_ + ": could not read the outbox: " + sqlite3_errmsg(db_));
    return messages;
}

bool PreferenceStore::Flush() {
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
        error = sqlite_file::WriteError(db_);
    } else {
        error = WriteUnsaved();
        // With synchronous=FULL the commit is on disk when it returns.
        if (!error && Exec(db_, "COMMIT") != SQLITE_OK)
            error = sqlite_file::WriteError(db_);
        // SQLite rolls some failures back itself; whatever is left open goes too, so the file
        // keeps its last committed state.
        if (error && !sqlite3_get_autocommit(db_))
            Exec(db_, "ROLLBACK");
    }
    return FlushEnded(error, "the file");
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::vector<Entry> entries;
    sqlite3_stmt* stmt = deleteAllPending_ ? nullptr : stmts_[kEntries];
    if (stmt) {
        ResetOnExit reset(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key(ColumnText(stmt, 0));
            PrefType type = PrefType::Int;
            if (auto why = CheckRow(stmt, 1, type)) {
                WarnBadRow(key, *why);
                continue;
            }
            std::string text;
            switch (type) {
                case PrefType::Int:
                    text = IntText(sqlite3_column_int(stmt, 2));
                    break;
                case PrefType::Float:
                    text = FloatText(static_cast<float>(sqlite3_column_double(stmt, 2)));
                    break;
                case PrefType::String:
                    text = std::string(ColumnText(stmt, 2));
                    break;
            }
            entries.push_back({std::move(key), type, std::move(text)});
        }
        if (rc != SQLITE_DONE) {
            log::Error(label_ + ": could not list preferences: " + sqlite3_errmsg(db_));
        }
    }
    if (unsaved_.empty())
        return entries;
    // Both lists are sorted by key; the unsaved change of a key wins.
    std::vector<Entry> merged;
    auto stored = entries.begin();
    for (const auto& [key, change] : unsaved_) {
        for (; stored != entries.end() && stored->key < key; ++stored)
            merged.push_back(std::move(*stored));
        if (stored != entries.end() && stored->key == key)
            ++stored;
        if (auto* i = std::get_if<int>(&change))
            merged.push_back({key, PrefType::Int, IntText(*i)});
        else if (auto* f = std::get_if<float>(&change))
            merged.push_back({key, PrefType::Float, FloatText(*f)});
        else if (auto* text = std::get_if<std::string>(&change))
            merged.push_back({key, PrefType::String, *text});
    }
    for (; stored != entries.end(); ++stored)
        merged.push_back(std::move(*stored));
    return merged;
}

}  // namespace engine
