// The preference store's outbox and its delivery into the event store: a message reaches the
// preference file with the writes it was posted with, and is recorded in the event file exactly
// once, whatever refuses or dies in between.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/event_store.h"
#include "support/sqlite_faults.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Keeps the order Outbox() returns and drops the tags, so a test can compare the whole outbox with
// a plain list of texts.
std::vector<std::string> Payloads(const PreferenceStore& store) {
    std::vector<std::string> payloads;
    for (const auto& message : store.Outbox())
        payloads.push_back(message.payload);
    return payloads;
}

// Keeps the order Events() returns, which lets the tests check the order of recording as well as
// the presence of an event.
std::vector<std::string> Names(const EventStore& store) {
    std::vector<std::string> names;
    for (const StoredEvent& event : store.Events())
        names.push_back(event.name);
    return names;
}

// The fields other than the name are fixed and there is no value, so the name alone tells one
// event from another in these tests.
StoredEvent Design(std::string name) {
    return {"2026-12-24T10:00:00.000Z", "analytics", "design", std::move(name), std::nullopt, "{}"};
}

// A private folder for a preference file and an event file, removed afterwards.
class StoreFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X characters in place, so it needs a mutable
        // string, and folder_ may be taken from that string only after the call.
        std::string pattern = (fs::temp_directory_path() / "outbox-test-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail a test that has passed.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path prefs() const { return folder_ / "prefs.db"; }
    fs::path events() const { return folder_ / "events.db"; }

    // The outbox as a later run finds it.
    std::vector<std::string> OnDisk() { return Payloads(*PreferenceStore::Open(prefs())); }

    // Being a member, it captures from before the test body opens a store until after the body's
    // stores are closed.
    LogCapture log_;
    fs::path folder_;
};

// Checks the outbox from two sides: through the open store, and through OnDisk(), which opens the
// same file a second time and so sees only what has been committed.
TEST_F(StoreFolder, AMessageReachesTheFileWithTheWritesOfItsTransactionOrByItself) {
    auto store = PreferenceStore::Open(prefs());
    int commits = 0;
    // Counts the calls made for commits that bring messages, not the messages themselves.
    store->SetOutboxListener([&] { ++commits; });

    EXPECT_TRUE(store->Post("alone"));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(OnDisk(), std::vector<std::string>{"alone"});
    {
        // The transaction commits when pass goes out of scope, so the checks before the closing
        // brace see the state ahead of the commit.
        PreferenceStore::Transaction pass(*store);
        store->SetInt("Level", 2);
        EXPECT_TRUE(store->Post("complete"));
        EXPECT_TRUE(store->Post("GameCount"));
        EXPECT_EQ(Payloads(*store), std::vector<std::string>{"alone"}) << "not on disk yet";
        EXPECT_EQ(commits, 1);
    }
    // The first post made one call, and the transaction made one more for its two messages: 2
    // calls for 3 messages.
    EXPECT_EQ(commits, 2) << "one call for the commit that brought both";
    EXPECT_EQ(OnDisk(), (std::vector<std::string>{"alone", "complete", "GameCount"}));
    // Writes that bring no message call nobody.
    store->SetInt("Level", 3);
    EXPECT_EQ(commits, 2);
    // The listener refers to commits, which is declared after store and so is destroyed before it.
    // Removing the listener keeps the closing store from reaching a dead variable.
    store->SetOutboxListener({});
}

// Messages are taken by tag, not by payload or position, and the removal has to hold when the file
// is opened again.
TEST_F(StoreFolder, TakenMessagesAreGoneForGoodAndClearingTheStoreKeepsTheOthers) {
    {
        auto store = PreferenceStore::Open(prefs());
        for (const char* payload : {"a", "b", "c"})
            store->Post(payload);
        auto messages = store->Outbox();
        // A fatal check, because the lines below index up to messages[2].
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_NE(messages[0].tag, messages[1].tag);
        // Takes the first and the third and leaves the middle one, so a Take that removed
        // everything up to a given tag would fail here.
        EXPECT_TRUE(store->Take({messages[0].tag, messages[2].tag}));
        EXPECT_EQ(Payloads(*store), std::vector<std::string>{"b"});
        // The debug panel's wipe is of preferences only.
        EXPECT_TRUE(store->DeleteAll());
    }
    // The store was closed at the end of the block, so this reads the file afresh, after both the
    // Take and the wipe.
    EXPECT_EQ(OnDisk(), std::vector<std::string>{"b"});
}

// A refused commit keeps its write and its message pending together. The next commit that succeeds
// brings both, and only then does the message show in the outbox.
TEST_F(StoreFolder, AMessageOfARefusedCommitIsNotOutUntilItsWritesAre) {
    // Made before the store is opened, since a file opened earlier would stay on the real disk and
    // never be refused.
    sqlite_faults::FullDisk disk;
    auto store = PreferenceStore::Open(prefs());
    int commits = 0;
    store->SetOutboxListener([&] { ++commits; });
    // The disk fills only after opening, so what is refused is the commit of the transaction and
    // not the making of the file.
    disk.Fill(true);
    {
        PreferenceStore::Transaction pass(*store);
        store->SetInt("Level", 2);
        store->Post("complete");
    }
    EXPECT_TRUE(store->Outbox().empty()) << "its pass might never reach the file";
    EXPECT_EQ(commits, 0);
    disk.Fill(false);
    // This write posts nothing itself, yet its commit carries the waiting "complete" along, and so
    // the listener is called once.
    EXPECT_TRUE(store->SetInt("Diamond_Amount", 20));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(Payloads(*store), std::vector<std::string>{"complete"});
    store->SetOutboxListener({});
}

// The child posts inside a transaction and dies after one of its statements: neither the write
// nor the message is there afterwards.
TEST_F(StoreFolder, AKillInsideTheTransactionLeavesNeitherTheWriteNorTheMessage) {
    // With 1 the child dies after the insert of Level, with 2 after the insert of the message.
    // Both come before the commit at the end of the inner block.
    for (int killAfter : {1, 2}) {
        SCOPED_TRACE(killAfter);
        // The block runs in a child process, so the kill spares the test itself. Level 1 is
        // written before KillAfterInserts and is not counted. If no kill came, _Exit(0) would end
        // the child normally and the check for SIGKILL would fail.
        EXPECT_EXIT(
            {
                sqlite_faults::WatchInserts();
                auto store = PreferenceStore::Open(prefs());
                store->SetInt("Level", 1);
                sqlite_faults::KillAfterInserts(killAfter);
                {
                    PreferenceStore::Transaction pass(*store);
                    store->SetInt("Level", 2);
                    store->Post("complete");
                }
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // Opened in the parent after the child's death, so it finds what the file holds once the
        // unfinished transaction is discarded: the earlier Level of 1, not 2.
        auto store = PreferenceStore::Open(prefs());
        EXPECT_EQ(store->GetInt("Level"), 1);
        EXPECT_TRUE(store->Outbox().empty());
    }
}

// The file is made with plain SQLite and holds only the prefs table. A read-only store cannot add
// an outbox to it, so it reports an empty one and refuses posts; a writable store takes the post.
TEST_F(StoreFolder, AFileFromBeforeTheOutboxReadsAsBeforeAndGetsOneForWrites) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(prefs().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, "
                           "value NOT NULL) WITHOUT ROWID; "
                           "INSERT INTO prefs VALUES ('Level', 'int', 7)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string error;
    auto reader = PreferenceStore::OpenReadOnly(prefs(), error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->GetInt("Level"), 7);
    EXPECT_TRUE(reader->Outbox().empty());
    EXPECT_FALSE(reader->Post("refused"));
    // The reader is closed before the same file is opened for writing.
    reader.reset();

    auto store = PreferenceStore::Open(prefs());
    // The older file has to be taken as it is. Moving it aside and starting a new one would lose
    // the stored Level of 7.
    EXPECT_FALSE(store->movedAside());
    EXPECT_EQ(store->GetInt("Level"), 7);
    EXPECT_TRUE(store->Post("complete"));
    EXPECT_EQ(Payloads(*store), std::vector<std::string>{"complete"});
}

// Add has two paths. Outside a transaction the event goes straight into the event file; inside one
// it is posted to the outbox and delivered after the commit.
TEST_F(StoreFolder, EventsSentInATransactionAreRecordedOnceItIsOnDisk) {
    // Declared before log and so destroyed after it. The order matters, because closing the log
    // takes the delivered messages out of this store's outbox.
    auto prefsStore = PreferenceStore::Open(prefs());
    auto log = EventStore::Open(events());
    log->UseOutbox(*prefsStore);
    EXPECT_TRUE(log->Add(Design("start")));
    EXPECT_TRUE(prefsStore->Outbox().empty()) << "outside a transaction it goes straight in";
    {
        PreferenceStore::Transaction pass(*prefsStore);
        prefsStore->SetInt("Level", 2);
        EXPECT_TRUE(log->Add(Design("complete")));
        EXPECT_TRUE(log->Add(Design("GameCount")));
        // Both Adds returned true, but that means accepted, not recorded: the event file still has
        // only the event sent outside the transaction.
        EXPECT_EQ(Names(*log), std::vector<std::string>{"start"});
    }
    EXPECT_EQ(Names(*log), (std::vector<std::string>{"start", "complete", "GameCount"}));
    // Recorded without a sync of the event file, so the outbox keeps them until one.
    EXPECT_EQ(prefsStore->Outbox().size(), 2u);
    EXPECT_EQ(log->unsyncedDeliveries(), 2u);
    EXPECT_TRUE(log->Add(Design("restart")));
    // Recording "restart" directly does not release the two delivered messages; they are still in
    // the preference file.
    EXPECT_EQ(OnDisk().size(), 2u);
    // Closing syncs the file and lets them go.
    log.reset();
    // prefsStore is still open here, so it is the closing of the log, not of the preference store,
    // that empties the outbox.
    EXPECT_TRUE(OnDisk().empty());
    EXPECT_EQ(Names(*EventStore::Open(events())),
              (std::vector<std::string>{"start", "complete", "GameCount", "restart"}));
}

// Each delivery is one commit of the event file without a sync; the outbox holds what it brought
// until a sync, made every so many messages and at closing; each event is recorded once, and
// the outbox and the marks of delivered messages end empty.
TEST_F(StoreFolder, DeliveriesWaitInTheOutboxForASyncOfTheEventFile) {
    const std::size_t kMessages = 700;  // past the bound twice
    {
        auto prefsStore = PreferenceStore::Open(prefs());
        auto log = EventStore::Open(events());
        log->UseOutbox(*prefsStore);
        std::size_t largest = 0;
        for (std::size_t i = 0; i < kMessages; ++i) {
            PreferenceStore::Transaction pass(*prefsStore);
            prefsStore->SetInt("Level", static_cast<int>(i));
            log->Add(Design("complete " + std::to_string(i)));
            // Sampled inside the transaction, before its own event is delivered, so it counts only
            // what earlier rounds left waiting. The first sample is 0.
            largest = std::max(largest, log->unsyncedDeliveries());
        }
        // Without this check, a store that synced at every delivery would pass the upper limits
        // below.
        EXPECT_GT(largest, 0u);
        EXPECT_LT(largest, 300u) << "the outbox is let go of every so often";
        // The limit is 350. Messages that were never let go would stand at 700 by now, both in the
        // count and in the outbox on disk.
        EXPECT_LT(log->unsyncedDeliveries(), kMessages / 2);
        EXPECT_LT(OnDisk().size(), kMessages / 2);
        EXPECT_FALSE(OnDisk().empty()) << "the last ones wait for a sync";
        log.reset();
        EXPECT_TRUE(OnDisk().empty()) << "closing syncs the event file and lets them go";
    }
    auto log = EventStore::Open(events());
    const std::vector<std::string> names = Names(*log);
    // A fatal check, because the loop below indexes names up to kMessages - 1. The exact size also
    // rules out an event recorded twice.
    ASSERT_EQ(names.size(), kMessages);
    for (std::size_t i = 0; i < kMessages; ++i)
        EXPECT_EQ(names[i], "complete " + std::to_string(i));
    // No mark outlives its message: the next run finds none to keep.
    log.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(events().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Reads the marks directly from the closed event file. count(*) gives one row even for an
    // empty table, so the step has to return SQLITE_ROW.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM delivered", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// A kill after the event file took the messages, before the outbox let them go, is stood in for
// by a preference file that refuses to let them go.
TEST_F(StoreFolder, AMessageDeliveredAgainAfterACutShortDeliveryIsRecordedOnce) {
    // Opened before the FullDisk below exists, so the event file can take the message while the
    // preference file refuses to drop it.
    auto log = EventStore::Open(events());  // on the real disk
    {
        sqlite_faults::FullDisk disk;
        auto prefsStore = PreferenceStore::Open(prefs());
        // Posted while the disk still has room, so the message is in the file before anything is
        // refused.
        prefsStore->Post(EventPayload(Design("complete")));
        disk.Fill(true);
        // Attaching the outbox also delivers what already waits in it, with no new Add or commit
        // needed.
        log->UseOutbox(*prefsStore);
        EXPECT_EQ(Names(*log), std::vector<std::string>{"complete"});
        // Closing the log tries to take the message out of the outbox, which the full disk
        // refuses. The log goes before prefsStore because it needs that store to do so.
        log.reset();
        prefsStore.reset();
    }
    EXPECT_EQ(OnDisk().size(), 1u) << "the outbox still holds it";
    auto prefsStore = PreferenceStore::Open(prefs());
    log = EventStore::Open(events());
    // The message is delivered a second time. It is already in the event file, so it is not
    // recorded again, and the list still holds one name.
    log->UseOutbox(*prefsStore);
    EXPECT_EQ(Names(*log), std::vector<std::string>{"complete"});
    log.reset();
    EXPECT_TRUE(prefsStore->Outbox().empty());
    EXPECT_EQ(Names(*EventStore::Open(events())), std::vector<std::string>{"complete"});
}

// The reverse of the case above: here the preference file works and the event file refuses, so the
// message has to stay in the outbox.
TEST_F(StoreFolder, EventsAnEventFileRefusesWaitInTheOutboxAndKeepTheirOrder) {
    auto prefsStore = PreferenceStore::Open(prefs());  // on the real disk
    sqlite_faults::FullDisk disk;
    auto log = EventStore::Open(events());
    log->UseOutbox(*prefsStore);
    disk.Fill(true);
    {
        PreferenceStore::Transaction pass(*prefsStore);
        prefsStore->SetInt("Level", 2);
        log->Add(Design("complete"));
    }
    EXPECT_EQ(log_.CountContaining("could not record an event"), 1);
    EXPECT_EQ(prefsStore->Outbox().size(), 1u);
    disk.Fill(false);
    // Add first delivers the waiting "complete" and then records "later", so the older event keeps
    // its place although this one is sent outside a transaction.
    EXPECT_TRUE(log->Add(Design("later")));
    EXPECT_EQ(Names(*log), (std::vector<std::string>{"complete", "later"}));
    EXPECT_EQ(log_.CountContaining("events are recorded again"), 1);
    log.reset();
    EXPECT_TRUE(prefsStore->Outbox().empty());
}

// The unreadable message is posted first, so the test also shows that it does not hold up the
// event behind it. Closing the log then takes both out.
TEST_F(StoreFolder, AMessageThatIsNoEventIsLeftOutWithAWarningAndTakenOut) {
    auto prefsStore = PreferenceStore::Open(prefs());
    prefsStore->Post("not an event");
    prefsStore->Post(EventPayload(Design("complete")));
    auto log = EventStore::Open(events());
    log->UseOutbox(*prefsStore);
    EXPECT_EQ(Names(*log), std::vector<std::string>{"complete"});
    EXPECT_EQ(log_.CountContaining("an outbox message is not an event (not an event)"), 1);
    log.reset();
    EXPECT_TRUE(prefsStore->Outbox().empty());
}

// The events are compared through EventLine, so one check covers the fields that line shows. The
// parameters hold quotes of their own, which must survive being packed into a payload.
TEST(EventPayload, ReadsBackEveryField) {
    const StoredEvent event{"2026-12-24T10:00:09.251Z", "social", "app", "Game Played 2", 2.5,
                            R"({"Placement":"None"})"};
    auto back = EventFromPayload(EventPayload(event));
    ASSERT_TRUE(back);
    EXPECT_EQ(EventLine(*back), EventLine(event));
    StoredEvent noValue = event;
    // An event without a value must come back without one, not with a zero.
    noValue.value.reset();
    EXPECT_EQ(EventLine(*EventFromPayload(EventPayload(noValue))), EventLine(noValue));
    // Four payloads that are refused: empty text, an array instead of an object, an object with
    // fields missing, and one whose time is a number. The last is a single string written as two
    // adjacent literals.
    for (const char* bad : {"", "[]", R"({"time":"t"})",
                            R"({"time":1,"service":"s","kind":"k",)"
                            R"("name":"n","parameters":"{}"})"})
        EXPECT_FALSE(EventFromPayload(bad)) << bad;
}

}  // namespace
}  // namespace engine
