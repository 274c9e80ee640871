/*
 * Drives EventStore against real SQLite files in a folder made for each test, and judges it by
 * what a later open reads back. A store that is closed, killed or refused a write must leave its
 * events on disk in the order they were added. Files that cannot be used lead to one of two
 * fallbacks: a damaged file is renamed and replaced, while a locked one is left in place and the
 * run continues in memory. LogCapture counts the lines each of these outcomes writes, so it has to
 * be created just before the step being measured.
 */
#include "engine/services/event_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "support/sqlite_faults.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Goes through EventLine, so a comparison covers both the stored fields and their printed form.
std::vector<std::string> Lines(const EventStore& store) {
    std::vector<std::string> lines;
    for (const StoredEvent& event : store.Events())
        lines.push_back(EventLine(event));
    return lines;
}

// Sorted because directory_iterator gives no fixed order; two listings can then be compared
// directly. Names alone are compared, not contents.
std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A private folder holding events.db, removed afterwards.
class EventFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // folder name is taken from that string afterwards.
        std::string pattern = (fs::temp_directory_path() / "events-test-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
        file_ = folder_ / "events.db";
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Three events covering absent and present values, parameters and awkward bytes.
    static void AddSample(EventStore& store) {
        EXPECT_TRUE(store.Add({"2026-12-24T10:00:00.001Z", "analytics", "progression:start",
                               "Game:level_001", std::nullopt, "{}"}));
        EXPECT_TRUE(
            store.Add({"2026-12-24T10:00:01.500Z", "analytics", "design", "GameCount", 1.0, "{}"}));
        // The second key holds a real TAB between "tab" and "here", which JSON text writes as a
        // backslash and a t.
        nlohmann::ordered_json parameters = {{"Placement", "None"}, {"tab\there", 2.5}};
        EXPECT_TRUE(
            store.Add("social", "app", "Interstitial Success\nx", std::nullopt, parameters));
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(EventFolder, EventsAreOnDiskInOrderWhenAddReturnsAndReadBackAlike) {
    // The store is a temporary that closes at the end of this statement, so everything read below
    // comes from the file.
    AddSample(*EventStore::Open(file_));
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        std::string error;
        auto store = readOnly ? EventStore::OpenReadOnly(file_, error) : EventStore::Open(file_);
        ASSERT_TRUE(store) << error;
        std::vector<std::string> lines = Lines(*store);
        ASSERT_EQ(lines.size(), 3u);
        // An absent value leaves its field empty, hence two TABs in a row before the parameters.
        EXPECT_EQ(lines[0],
                  "2026-12-24T10:00:00.001Z\tanalytics\tprogression:start\tGame:level_001\t\t{}");
        // The value 1.0 is printed as 1, without a decimal part.
        EXPECT_EQ(lines[1], "2026-12-24T10:00:01.500Z\tanalytics\tdesign\tGameCount\t1\t{}");
        // A TAB or newline inside a field cannot split the line.
        EXPECT_TRUE(std::regex_match(
            lines[2], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\tsocial\tapp\t)"
                                 R"(Interstitial Success\\x0Ax\t\t\{"Placement":"None","tab\\the)"
                                 R"(re":2\.5\})")))
            << lines[2];
    }
}

TEST_F(EventFolder, AnEventWhoseAddReturnedSurvivesTheProcessBeingKilled) {
    // The block runs in a child process, so the signal ends the child and the parent can open the
    // file it left behind. Three events are attempted and the kill comes after two inserts, which
    // leaves e0 and e1. Should the kill not happen, _Exit(0) ends the child normally and the
    // KilledBySignal check fails.
    EXPECT_EXIT(
        {
            sqlite_faults::WatchInserts();
            auto store = EventStore::Open(file_);
            sqlite_faults::KillAfterInserts(2);
            for (int i = 0; i < 3; ++i)
                store->Add("analytics", "design", "e" + std::to_string(i), i);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    auto store = EventStore::Open(file_);
    auto events = store->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "e0");
    EXPECT_EQ(events[1].name, "e1");
}

TEST_F(EventFolder, ADamagedFileIsMovedAsideWithOneLineAndAFreshStoreGoesOn) {
    // The lambdas below capture nothing, which lets them convert to this plain function pointer.
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"not SQLite",
         [](const fs::path& file) {
             // 64 lines of 27 bytes make 1728 bytes, well past SQLite's 100-byte header, so the
             // file cannot pass for a new, empty database.
             std::ofstream out(file, std::ios::binary);
             for (int i = 0; i < 64; ++i)
                 out << "this is not an event store\n";
         }},
        {"somebody else's database",
         [](const fs::path& file) {
             // This one is a valid database that SQLite opens without complaint; its tables are
             // what give it away.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE other (x)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"an events table of another shape",
         [](const fs::path& file) {
             // Here even the table name matches, so looking for a table called events is not
             // enough to accept a file.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE events (x)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file moved aside by the previous case as well as its fresh store, so each
        // case starts with just the file it makes.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.make(file_);
        LogCapture log;
        auto store = EventStore::Open(file_);
        // Stops the test here if the count is wrong, because the next lines index the first entry.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find("event file is damaged"), std::string::npos);
        ASSERT_TRUE(store->movedAside());
        // rfind with position 0 matches only at the start, so this is a prefix test; the rest of
        // the name is left open.
        EXPECT_EQ(store->movedAside()->filename().string().rfind("events.db.damaged-", 0), 0u);
        EXPECT_TRUE(fs::exists(*store->movedAside()));
        EXPECT_TRUE(store->Add("analytics", "design", "after", std::nullopt));
        // The replacement store takes over the original name, so later runs find it where they
        // expect it.
        EXPECT_EQ(store->path(), file_);
        // Closed before the file is opened again. Finding the one event then proves the
        // replacement was on disk and not in memory.
        store.reset();
        EXPECT_EQ(EventStore::Open(file_)->Events().size(), 1u);
    }
}

TEST_F(EventFolder, ALockedFileGivesAnInMemoryStoreAndIsLeftAlone) {
    AddSample(*EventStore::Open(file_));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything, and holds it
    // until the ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        auto store = EventStore::Open(file_);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("using an in-memory event store"), std::string::npos)
            << log.lines()[0].text;
        // An empty path is how a caller can tell that the store has no file behind it.
        EXPECT_TRUE(store->path().empty());
        EXPECT_FALSE(store->movedAside());
        EXPECT_TRUE(store->Add("analytics", "design", "kept for the run", std::nullopt));
        EXPECT_EQ(store->Events().size(), 1u);
    }
    // Ends the lock so the file can be opened normally. It still holds the three sample events and
    // not a fourth: the one added in memory went away with its store.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(EventStore::Open(file_)->Events().size(), 3u);
}

TEST_F(EventFolder, ReadingOnlyChangesNothingAndReportsDamageWithoutMovingIt) {
    AddSample(*EventStore::Open(file_));
    // Taken after the sample store has closed, so a journal or other side file left by the
    // read-only open would show up as a difference.
    std::vector<std::string> before = Files(folder_);
    std::string error;
    ASSERT_TRUE(EventStore::OpenReadOnly(file_, error));
    EXPECT_EQ(Files(folder_), before);

    // The temporary stream is flushed and closed at the end of the statement, so the new listing
    // includes the complete bad.db.
    std::ofstream(folder_ / "bad.db", std::ios::binary) << std::string(4096, 'x');
    before = Files(folder_);
    EXPECT_FALSE(EventStore::OpenReadOnly(folder_ / "bad.db", error));
    EXPECT_NE(error.find("event file is damaged"), std::string::npos) << error;
    // The same names as before mean that the bad file was neither renamed nor replaced, unlike
    // with Open.
    EXPECT_EQ(Files(folder_), before);
}

TEST_F(EventFolder, ARefusedWriteIsKeptAndSavedWithTheNextOneAfterOneLine) {
    // Declared outside the inner scope so that it outlives the store, which must be closed before
    // the file is read back.
    sqlite_faults::FullDisk disk;
    {
        auto store = EventStore::Open(file_);
        LogCapture log;
        // Switched on after Open, so opening succeeds and just the two writes that follow are
        // refused.
        disk.Fill(true);
        EXPECT_FALSE(store->Add("analytics", "design", "a", std::nullopt));
        EXPECT_FALSE(store->Add("analytics", "design", "b", std::nullopt));
        // Two refused writes give one line, so a disk that stays full does not flood the log.
        EXPECT_EQ(log.CountContaining("could not record an event"), 1);
        EXPECT_TRUE(store->HadWriteFailure());
        // Both refused events can still be read from the running store while they wait to be
        // saved.
        EXPECT_EQ(store->Events().size(), 2u);
        disk.Fill(false);
        // This Add saves a and b ahead of c, which is why the file reads back as abc.
        EXPECT_TRUE(store->Add("analytics", "design", "c", std::nullopt));
    }
    auto events = EventStore::Open(file_)->Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name + events[1].name + events[2].name, "abc");
}

TEST(EventTime, IsUtcIso8601WithMilliseconds) {
    // Checks the shape and not the moment itself. The seconds may start with 6, which leaves room
    // for a leap second.
    EXPECT_TRUE(std::regex_match(
        UtcTimestampNow(), std::regex(R"(20\d\d-[01]\d-[0-3]\dT[0-2]\d:[0-5]\d:[0-6]\d\.\d{3}Z)")));
}

}  // namespace
}  // namespace engine
