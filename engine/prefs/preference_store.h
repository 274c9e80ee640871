// The game's persistent key-value store: ints, floats and strings by key, kept in one SQLite
// file. A write is committed and on disk when the call returns, or with the other writes of its
// Transaction; a write the file refuses stays in memory and is retried; a damaged file is kept
// aside. Its outbox carries messages (the analytics events of a level pass) that must reach the
// disk in the same commit as the writes they belong with.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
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

    // A message posted to the outbox. The tag is unique, so that whoever takes the message can
    // tell a second delivery of it (after a kill between its delivery and its removal) from a new
    // one.
    struct OutboxMessage {
        std::string tag;
        std::string payload;
    };

    // Holds back the writes made while it lives, so that changes which belong together reach the
    // file in one durable transaction or not at all. Nested ones join the outermost, which
    // commits when it ends. Reads see the held-back values at once; messages posted meanwhile
    // travel in the same commit.
    class Transaction {
      public:
        explicit Transaction(PreferenceStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

      private:
        PreferenceStore& store_;
    };

    // Opens (creating the file and any missing parent folders) the store at `path`. A damaged
    // file is moved aside and replaced by a fresh store; a path that cannot be used gives an
    // in-memory store. A symbolic link is followed: the file and its side files live at its
    // target. Never returns null.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& path);
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    // Opens an existing store for reading only: nothing in the file or its folder is created,
    // changed or moved, so it also works on a read-only mount. Null, with `error` set to one
    // line, when the file cannot be read or is damaged. Writes to it are refused.
    static std::unique_ptr<PreferenceStore> OpenReadOnly(const std::filesystem::path& path,
                                                         std::string& error);

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The default when the key is absent, holds another type, or its row is unreadable.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // A stored int outside lowest..highest can only come from a damaged file: it reads as the
    // nearest bound, with one warning naming the key and the value.
    int GetIntInRange(std::string_view key, int defaultValue, int lowest, int highest) const;
    // A stored string that `problem` finds fault with (it says why, "is no skin's name") names
    // nothing the game has: it reads as the default, with one warning naming the key and why.
    std::string GetCheckedString(
        std::string_view key, std::string_view defaultValue,
        const std::function<std::optional<std::string>(std::string_view)>& problem) const;

    // Each write outside a Transaction is its own durable transaction. When the file refuses
    // it (a full disk, an I/O error), the file keeps its last committed state, one error line
    // says so, reads go on seeing the new value and every later write retries the unsaved ones
    // first; false until they are on disk. Inside a Transaction a write only queues and gives
    // true. NaN cannot be stored and is refused.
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

    // Posts `payload` to the outbox. Inside a Transaction it reaches the file in the same commit
    // as the transaction's writes, or not at all; outside one it is committed by itself. Like a
    // write, false when the file refused it for now (it is retried with the next write).
    bool Post(std::string payload);
    // The messages on disk that nobody has taken yet, oldest first. Posted ones still in memory
    // are not among them: their writes might never reach the file.
    std::vector<OutboxMessage> Outbox() const;
    // Removes the messages with these tags once they are safe elsewhere. On the desktop the
    // removal costs no disk sync of its own: it travels with the next commit (a write, a post,
    // the store's closing), and they are left out of Outbox() meanwhile; a kill before then
    // leaves them in the file, so whoever takes them must know them again by their tags. The
    // browser's store writes it at once. False when the store is read-only (or, in the browser,
    // refused the write).
    bool Take(const std::vector<std::string>& tags);
    // A Take of this tag has not reached the file yet.
    bool Taking(std::string_view tag) const { return taken_.find(tag) != taken_.end(); }
    // Called after each commit that brought posted messages to the file; empty for none. Its
    // owner must clear it before it goes.
    void SetOutboxListener(std::function<void()> listener) {
        outboxListener_ = std::move(listener);
    }
    bool InTransaction() const { return openTransactions_ > 0; }

    // True once any write of this store's life failed to reach its file, even if a retry saved
    // it later; also for every write to an in-memory stand-in for a file that could not be used.
    bool HadWriteFailure() const { return hadWriteFailure_; }
    // Writes that are only in memory: held back by a Transaction, refused by the file, or takes
    // waiting for the next commit.
    bool HasUnsavedChanges() const {
        return deleteAllPending_ || !unsaved_.empty() || !posted_.empty() || !taken_.empty();
    }
    // In memory in place of a file that could not be used: nothing written is kept.
    bool standIn() const { return standIn_; }

    // Empty for an in-memory store, including the fallback when a file could not be used.
    const std::filesystem::path& path() const { return path_; }
    // Where a damaged file was moved on open, if it was.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

  private:
    enum Stmt { kGet, kHas, kSet, kDelete, kDeleteAll, kEntries, kStmtCount };
    enum OutboxStmt { kPost, kTake, kList, kOutboxStmtCount };
    // Alternatives in PrefType order.
    using Value = std::variant<int, float, std::string_view>;
    // A write not yet on disk: the value, or monostate for a deletion.
    using Unsaved = std::variant<std::monostate, int, float, std::string>;

    PreferenceStore(sqlite3* db, std::filesystem::path path, std::string label);
    static std::unique_ptr<PreferenceStore> Create(sqlite3* db, std::filesystem::path path,
                                                   std::string label);
    static std::unique_ptr<PreferenceStore> Fallback(const std::string& label,
                                                     std::string_view why);
    bool Prepare();
    // The outbox's statements; a read-only store of a file written before there was an outbox
    // has none, and its outbox reads as empty.
    bool PrepareOutbox();
    // A tag no other message of any run shares.
    std::string NextTag();
    // Tells the listener that posted messages reached the file.
    void Delivered();
    bool Save(std::string_view key, Value value);
    // The key already holds exactly this value, of this type.
    bool Holds(std::string_view key, const Value& value) const;
    bool Refuse(std::string_view action, std::string_view why);
    // Writes every unsaved change in one transaction unless a Transaction is open; false when
    // the file refused them.
    bool Flush();
    // How a write of the unsaved changes ended: on success they are saved, on `error` they stay
    // in memory with one log line until writes succeed again (`keeper` names what still holds the
    // last saved state). Whether it succeeded.
    bool FlushEnded(const std::optional<std::string>& error, std::string_view keeper);
    // Runs the unsaved changes inside an open SQL transaction; the error text if one failed.
    std::optional<std::string> WriteUnsaved();
    std::optional<std::string> Step(sqlite3_stmt* stmt, int bindResult);
    const Unsaved* FindUnsaved(std::string_view key) const;
    void Forget(std::string_view key);
    void WarnOnce(std::string_view key, const std::string& line) const;
    // True when `key` holds a readable value of type `want`, left on the get statement.
    bool Lookup(std::string_view key, PrefType want) const;
    void WarnBadRow(std::string_view key, std::string_view why) const;

#ifndef __EMSCRIPTEN__
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmts_[kStmtCount] = {};
    sqlite3_stmt* outboxStmts_[kOutboxStmtCount] = {};
#endif
    std::filesystem::path path_;
    std::optional<std::filesystem::path> movedAside_;
    // Names the store in log lines: the file, or what an in-memory store stands in for.
    std::string label_;
    // Bad rows already reported, so a key read every frame warns once.
    mutable std::set<std::string, std::less<>> warnedKeys_;
    std::map<std::string, Unsaved, std::less<>> unsaved_;
    // A DeleteAll not on disk yet; it goes before the changes in unsaved_.
    bool deleteAllPending_ = false;
    // Outbox messages posted but not on disk yet, and tags taken but not removed on disk yet.
    std::vector<OutboxMessage> posted_;
    std::set<std::string, std::less<>> taken_;
    std::function<void()> outboxListener_;
    bool delivering_ = false;
    // Tags are this run's random prefix and a count.
    std::string tagPrefix_;
    unsigned long long tagCount_ = 0;
    int openTransactions_ = 0;
    // The last flush failed and said so; the next failures stay quiet until one succeeds.
    bool failing_ = false;
    bool hadWriteFailure_ = false;
    // In memory in place of a file that could not be used: nothing written is kept.
    bool standIn_ = false;
    bool readOnly_ = false;
#ifdef __EMSCRIPTEN__
    // The browser build keeps the file's part here, as its storage holds it.
    std::map<std::string, Unsaved, std::less<>> stored_;
    std::vector<OutboxMessage> storedOutbox_;
#endif
};

}  // namespace engine
