// The game's persistent key-value store: ints, floats and strings by key, kept in one SQLite
// file. Every write is committed and on disk when the call returns; a damaged file is kept aside.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefType { Int, Float, String };

// "int", "float", "string"; also the type tag written to the file.
const char* ToString(PrefType type);

class PreferenceStore {
  public:
    // `value` as text: ints in decimal, floats shortest round-trip, strings as stored.
    struct Entry {
        std::string key;
        PrefType type;
        std::string value;
    };

    // Opens (creating the file and any missing parent folders) the store at `path`. A damaged
    // file is moved aside and replaced by a fresh store; a path that cannot be used gives an
    // in-memory store. Never returns null.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path);
    static std::unique_ptr<PreferenceStore> OpenInMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The default when the key is absent, holds another type, or its row is unreadable.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // Each write is its own durable transaction; false (and an error line) if it failed.
    // NaN cannot be stored and is refused.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    // Deleting an absent key succeeds.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // Every readable entry, sorted by key (byte order); unreadable rows are left out with a
    // warning.
    std::vector<Entry> Entries() const;

    // Empty for an in-memory store, including the fallback when a file could not be used.
    const std::filesystem::path& path() const { return path_; }
    // Where a damaged file was moved on open, if it was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

  private:
    enum Stmt { kGet, kHas, kSet, kDelete, kDeleteAll, kEntries, kStmtCount };
    // Alternatives in PrefType order.
    using Value = std::variant<int, float, std::string_view>;

    PreferenceStore(sqlite3* db, std::filesystem::path path, std::string label);
    static std::unique_ptr<PreferenceStore> Create(sqlite3* db, std::filesystem::path path,
                                                   std::string label);
    static std::unique_ptr<PreferenceStore> Fallback(const std::string& label,
                                                     std::string_view why);
    bool Prepare();
    bool Save(std::string_view key, Value value);
    // Steps a write whose parameters are bound; false (and an error line naming the action and
    // key) if it failed.
    bool Commit(sqlite3_stmt* stmt, int bindResult, std::string_view action,
                std::optional<std::string_view> key);
    void Forget(std::string_view key);
    // True when `key` holds a readable value of type `want`, left on the get statement.
    bool Lookup(std::string_view key, PrefType want) const;
    void WarnBadRow(std::string_view key, std::string_view why) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmts_[kStmtCount] = {};
    std::filesystem::path path_;
    std::optional<std::filesystem::path> movedAside_;
    // Names the store in log lines: the file, or what an in-memory store stands in for.
    std::string label_;
    // Bad rows already reported, so a key read every frame warns once.
    mutable std::set<std::string, std::less<>> warnedKeys_;
};

// The first free name `<file>.damaged-<YYYYmmdd-HHMMSS>[-N]` (local time) in the file's folder;
// a name counts as taken if it or any of its -wal/-shm/-journal side files exists.
std::filesystem::path DamagedPreferencePath(const std::filesystem::path& file,
                                            std::chrono::system_clock::time_point when);

}  // namespace engine
