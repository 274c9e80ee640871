// The local record of what the analytics and social stand-ins were sent: one SQLite file (beside
// the preference file by default), each event committed before Add returns, so that a kill keeps
// it. Nothing the player earned is kept here, so the file is synced to the disk every so many
// events and at closing rather than at each one. An event sent while the preference store holds
// a transaction open travels in that store's outbox instead and is recorded here once the
// transaction is on disk, so that a level's pass and its events reach the disk as one unit: after
// a kill at any moment each is recorded once, with its pass. The outbox lets those go only once
// this file has been synced, so a power cut in between leaves them there to be recorded again,
// once. A damaged file is moved aside as the preference store's is; a file that cannot be used
// (locked, read-only, the preference file) gives an in-memory store for the run. The game goes on
// either way.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct StoredEvent {
    std::string time;     // wall-clock UTC, ISO 8601 with milliseconds
    std::string service;  // "analytics" or "social"
    std::string kind;     // "progression:start|complete|fail", "design" or "app"
    std::string name;
    std::optional<double> value;
    std::string parameters = "{}";  // a JSON object, compact
};

// The current wall-clock time as StoredEvent::time writes it: "2026-12-24T21:05:09.042Z".
std::string UtcTimestampNow();

class PreferenceStore;

class EventStore {
  public:
    // Creates the file and any missing folders. Never returns null.
    static std::unique_ptr<EventStore> Open(const std::filesystem::path& path);
    static std::unique_ptr<EventStore> OpenInMemory();
    // Reads an existing store without creating, changing or moving anything; null with `error`
    // set to one line when the file cannot be read or is damaged.
    static std::unique_ptr<EventStore> OpenReadOnly(const std::filesystem::path& path,
                                                    std::string& error);

    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Records `event` stamped now. `parameters` must be an object (null for none).
    bool Add(std::string_view service, std::string_view kind, std::string_view name,
             std::optional<double> value, const nlohmann::ordered_json& parameters = nullptr);
    // Records `event` as given. In the file when it returns true (synced with the next sync);
    // when the file refuses it one line says so, it stays in memory and the next Add retries it
    // first.
    bool Add(StoredEvent event);
    // Every event, oldest first, the unsaved ones last.
    std::vector<StoredEvent> Events() const;

    // From now on an event sent inside a transaction of `prefs` waits in its outbox, and is
    // recorded here after each commit that brings some; what an earlier run left there is
    // recorded now. `prefs` must outlive this store.
    void UseOutbox(PreferenceStore& prefs);
    // Records the events waiting in the outbox, each exactly once even when an earlier delivery
    // was cut short by a kill, and takes them out of it once they are synced here. False when
    // this file refused them: they stay in the outbox, and the next delivery tries again.
    bool Deliver();
    // Recorded outbox messages that wait for a sync of this file before the outbox lets them go.
    std::size_t unsyncedDeliveries() const { return unsynced_.size(); }

    bool HadWriteFailure() const { return hadWriteFailure_; }
    // Empty for an in-memory store.
    const std::filesystem::path& path() const { return path_; }
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

  private:
    EventStore(sqlite3* db, std::filesystem::path path, std::string label);
    static std::unique_ptr<EventStore> Fallback(const std::string& label, std::string_view why);
    bool Flush();
    // Records the messages not recorded before, marking each as delivered, and forgets the marks
    // of messages the outbox no longer holds (prunable_), in one commit; the error if it failed.
    std::optional<std::string> RecordDelivery(
        const std::vector<std::pair<std::string, StoredEvent>>& messages);
    // Brings everything recorded in this file to the disk; whether it is all there.
    bool SyncFile();
    // Syncs this file, and the outbox lets go of the messages recorded here.
    void TakeSynced();
    // TakeSynced once enough waits for a sync.
    void SyncNowAndThen();
    // Marks of messages whose removal from the outbox reached its file may go (prunable_).
    void ReleaseTaken();
    // At closing: the last recorded messages synced, taken and their marks forgotten.
    void LetOutboxGo();
    // How a write ended: one line for the first of a row of failures and one when writes work
    // again. Whether it succeeded.
    bool Recorded(const std::optional<std::string>& error);
    // How a write of the unsaved events ended: on success they are recorded, on `error` they stay
    // in memory with one log line until writes succeed again. Whether it succeeded.
    bool FlushEnded(const std::optional<std::string>& error);

#ifndef __EMSCRIPTEN__
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
#endif
    std::filesystem::path path_;
    std::optional<std::filesystem::path> movedAside_;
    std::string label_;
    std::vector<StoredEvent> unsaved_;
    PreferenceStore* outbox_ = nullptr;
    // Tags of delivered messages that the outbox no longer holds: their marks can go.
    std::vector<std::string> prunable_;
    // Tags of messages recorded without a sync, still in the outbox, and of messages the outbox
    // is taking but has not yet removed in its file.
    std::vector<std::string> unsynced_;
    std::vector<std::string> taking_;
    // Events added directly since the last sync.
    std::size_t unsyncedEvents_ = 0;
#ifdef __EMSCRIPTEN__
    // The browser's storage has no disk sync to save: messages are taken at once.
    static constexpr std::size_t kUnsyncedMessages = 1;
#else
    // Events and outbox messages between two syncs of this file: about sixty levels' worth.
    static constexpr std::size_t kUnsyncedMessages = 256;
#endif
    bool failing_ = false;
    bool hadWriteFailure_ = false;
    bool readOnly_ = false;
#ifdef __EMSCRIPTEN__
    // The browser build's count of events in its storage; each is one value of its own.
    long long storedCount_ = 0;
    // The tags of the outbox messages recorded here, kept with the count.
    std::vector<std::string> delivered_;
#endif
};

// One line of `spindle events`, without its newline: the six fields joined by TABs, each made
// printable so that no TAB or newline inside a field breaks the line.
std::string EventLine(const StoredEvent& event);

// An event as one JSON text (an outbox message, a value of the browser's storage), and back;
// nullopt for a text that is not one.
std::string EventPayload(const StoredEvent& event);
std::optional<StoredEvent> EventFromPayload(std::string_view text);

}  // namespace engine
