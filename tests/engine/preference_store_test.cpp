/*
 * Drives a preference store through its public calls and checks its answers against what a second
 * SQLite connection, the raw file bytes and the captured log show. The fixtures build on one
 * another: a private temp folder, then a store freshly opened in it, or one whose disk can be made
 * full. Many tests write, close and reopen, so that values must come back from the file and not
 * from memory. Others plant damage, odd rows, triggers or missing permissions, then check that the
 * store still answers, reports the trouble the expected number of times and leaves the user's
 * bytes intact.
 */
#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/storage/damaged_file.h"
#include "support/sqlite_faults.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Reads in binary, so the bytes come back unchanged. A file that can't be opened gives an empty
// string, just as an empty file does.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders and replaces the old content. The stream closes on return, so the
// bytes are in place before the test opens the file.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a separate connection, as a tool or another build would.
void RunSql(const fs::path& path, const std::string& sql) {
    // The ASSERT macros return from this helper only; the calling test goes on and is marked as
    // failed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text belongs to SQLite and is null on success, so it is copied before it is freed and a
    // null becomes an empty string.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // Checked last, so the connection is closed even when the SQL failed and can't hold a lock on
    // the file under test.
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// First column of the first row of `sql` on the file, as text.
std::string QueryText(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Stays in place when the file can't be opened, the SQL doesn't compile or no row matches. The
    // full-disk tests rely on this to see that a key is absent from the file.
    std::string result = "<error>";
    // Opened read-only, so looking at a file that doesn't exist fails and doesn't create an empty
    // one.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // Copied here because the column text is gone once the statement is finalized. The
            // selected column must not be NULL, since a std::string can't be built from a null
            // pointer.
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    // SQLite hands out a handle even for most failed opens, so it is closed on both paths; closing
    // a null handle does nothing.
    sqlite3_close(db);
    return result;
}

// Counts Error lines alone, so a test can allow other levels in the log and still pin down the
// number of failures.
int Errors(const LogCapture& capture) {
    int count = 0;
    for (const auto& line : capture.lines())
        count += line.level == LogLevel::Error;
    return count;
}

// A private folder under the temp directory, removed afterwards; `file_` lies in a subfolder
// that does not exist yet.
class TempFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer, and `dir_` can only
        // be taken from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "save" / "prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests take away write permission on this folder, and without it the files inside
        // couldn't be deleted. Errors are ignored because some tests never create the folder.
        fs::permissions(file_.parent_path(), fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    // gtest builds a new fixture object for each test, so no lines carry over from one test to the
    // next.
    LogCapture log_;
    fs::path dir_;
    fs::path file_;
};

// Starts each test with an open store on a file that didn't exist before. A test that inherits
// from this can expect an empty log at its start.
class FreshStore : public TempFolder {
  protected:
    void SetUp() override {
        TempFolder::SetUp();
        store_ = PreferenceStore::Open(file_);
        // The message after << is evaluated only if the assertion fails, so front() is never
        // called on an empty list.
        ASSERT_TRUE(log_.lines().empty()) << log_.lines().front().text;
    }
    void Reopen() {
        // The old store must be gone before the new one opens. Assigning directly would open the
        // second while the first was still alive, so nothing would prove that closing left the
        // file complete.
        store_.reset();
        store_ = PreferenceStore::Open(file_);
    }

    std::unique_ptr<PreferenceStore> store_;
};

TEST_F(FreshStore, CreatesTheFileAndItsFolder) {
    EXPECT_TRUE(fs::is_regular_file(file_));
    EXPECT_EQ(store_->path(), file_);
    EXPECT_FALSE(store_->movedAside());
    EXPECT_TRUE(store_->Entries().empty());
    // Durable single-sync commits depend on it.
    EXPECT_EQ(QueryText(file_, "PRAGMA journal_mode"), "wal");
}

// Compares the size of SQLite's write-ahead log before and after. A committed change is appended
// there, so an unchanged size means that a repeated value cost no write.
TEST_F(FreshStore, WritingWhatIsAlreadyThereLeavesTheFileAlone) {
    ASSERT_TRUE(store_->SetInt("level", 7));
    ASSERT_TRUE(store_->SetFloat("volume", 0.5f));
    ASSERT_TRUE(store_->SetString("name", "ring"));
    // Reopening makes the store compare against values that came from the file, and starts the log
    // afresh so that later growth shows.
    Reopen();
    const fs::path wal = file_.string() + "-wal";
    // The log may not exist right after opening; that counts as size zero.
    auto walSize = [&] { return fs::exists(wal) ? fs::file_size(wal) : 0u; };
    const auto before = walSize();
    EXPECT_TRUE(store_->SetInt("level", 7));
    EXPECT_TRUE(store_->SetFloat("volume", 0.5f));
    EXPECT_TRUE(store_->SetString("name", "ring"));
    EXPECT_EQ(walSize(), before) << "nothing new was logged";
    // Another value, or the same one of another type, is a write.
    EXPECT_TRUE(store_->SetFloat("level", 7.0f));
    EXPECT_TRUE(store_->SetFloat("volume", -0.5f));
    EXPECT_TRUE(store_->SetString("name", "ring\x01"));
    EXPECT_GT(walSize(), before);
    Reopen();
    // The key now holds a float, so the int getter returns the default -1 and not a converted 7.
    EXPECT_EQ(store_->GetInt("level", -1), -1);
    EXPECT_EQ(store_->GetFloat("level"), 7.0f);
    EXPECT_EQ(store_->GetFloat("volume"), -0.5f);
    EXPECT_EQ(store_->GetString("name"), "ring\x01");
}

TEST_F(FreshStore, IntsRoundTripAcrossReopen) {
    // Covers both ends of the int range, where a narrower or unsigned step on the way to the file
    // would show.
    const std::vector<int> values = {
        0, 1, -1, 42, -100000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(store_->SetInt("int" + std::to_string(i), values[i]));
    }
    // The first pass reads from the store that wrote the values, the second from one that had to
    // load them from the file.
    for (bool reopened : {false, true}) {
        if (reopened)
            Reopen();
        for (size_t i = 0; i < values.size(); ++i) {
            // The default 7 is not among the values, so a lost key can't pass for a correct read.
            EXPECT_EQ(store_->GetInt("int" + std::to_string(i), 7), values[i])
                << values[i] << (reopened ? " after reopen" : "");
        }
    }
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FreshStore, FloatsRoundTripBitForBitAcrossReopen) {
    // Includes both zeros, the smallest normal and denormal floats, the largest ones and the
    // infinities. SQLite keeps reals as 8-byte doubles, in which each of these is exact, so no
    // rounding is excused.
    const std::vector<float> values = {0.0f,
                                       -0.0f,
                                       1.5f,
                                       -3.25f,
                                       0.1f,
                                       1e-30f,
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(store_->SetFloat("float" + std::to_string(i), values[i]));
    }
    for (bool reopened : {false, true}) {
        if (reopened)
            Reopen();
        for (size_t i = 0; i < values.size(); ++i) {
            float read = store_->GetFloat("float" + std::to_string(i), 7.0f);
            // Compares bits because -0.0f == 0.0f is true, so a plain comparison would miss a lost
            // sign.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(values[i]))
                << values[i] << " read back as " << read << (reopened ? " after reopen" : "");
        }
    }
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FreshStore, StringsRoundTripAcrossReopen) {
    // The s suffix on the text with a NUL keeps the part after it, which a plain literal would
    // lose. "123" and "1.5" would turn into numbers in a column with numeric affinity, and "123"
    // is the "string6" read as an int further down. The last value is far larger than a database
    // page.
    const std::vector<std::string> values = {"",
                                             "hello",
                                             "通过关卡",
                                             "line\nbreak\ttab",
                                             "nul\0inside"s,
                                             "'; DROP TABLE prefs; --",
                                             "123",
                                             "1.5",
                                             std::string(200000, 'x')};
    for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_TRUE(store_->SetString("string" + std::to_string(i), values[i]));
    }
    // A default string_view has a null data pointer, and SQLite binds a null text pointer as NULL.
    // The key must still exist afterwards and hold an empty string, not read as absent.
    ASSERT_TRUE(store_->SetString("from empty view", std::string_view{}));
    for (bool reopened : {false, true}) {
        if (reopened)
            Reopen();
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(store_->GetString("string" + std::to_string(i), "default"), values[i])
                << i << (reopened ? " after reopen" : "");
        }
        EXPECT_TRUE(store_->HasKey("from empty view"));
        EXPECT_EQ(store_->GetString("from empty view", "default"), "");
    }
    // Text that looks numeric stays a string.
    EXPECT_EQ(store_->GetInt("string6", -1), -1);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FreshStore, KeysMayHoldAnyCharacters) {
    // Holds SQL quoting, an empty key, pattern characters and two keys that differ only after a
    // NUL. Each needs a row of its own, so keys have to be bound with their full length and not
    // pasted into the SQL.
    const std::vector<std::string> keys = {"it's \"quoted\"'; DROP TABLE prefs; --",
                                           "通过关卡",
                                           "",
                                           " ",
                                           "a",
                                           "a\0b"s,
                                           "a\0c"s,
                                           "%_*?",
                                           "line\nbreak"};
    ASSERT_TRUE(store_->SetInt("plain", 99));
    for (size_t i = 0; i < keys.size(); ++i) {
        // The index is the value, so two keys that fell together would show as a wrong number.
        ASSERT_TRUE(store_->SetInt(keys[i], static_cast<int>(i)));
    }
    Reopen();
    EXPECT_TRUE(log_.lines().empty());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store_->GetInt(keys[i], -1), static_cast<int>(i)) << i;
    }
    EXPECT_EQ(store_->GetInt("plain"), 99);
    // This is a prefix of two stored keys and one byte longer than the stored "a". Finding it
    // would mean that keys are cut or compared only up to the NUL.
    EXPECT_FALSE(store_->HasKey("a\0"s));
    // The nine listed keys plus "plain" make ten entries.
    EXPECT_EQ(store_->Entries().size(), keys.size() + 1);
    // Deletes the key that contains SQL text; "plain" surviving shows that only the one row went
    // and the table is still there.
    ASSERT_TRUE(store_->DeleteKey(keys[0]));
    EXPECT_FALSE(store_->HasKey(keys[0]));
    EXPECT_EQ(store_->GetInt("plain"), 99);
}

TEST_F(FreshStore, AbsentKeysReadAsDefaultsWithoutWritingThem) {
    EXPECT_EQ(store_->GetInt("missing", 5), 5);
    EXPECT_EQ(store_->GetInt("missing"), 0);
    EXPECT_EQ(store_->GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store_->GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(store_->GetString("missing"), "");
    EXPECT_FALSE(store_->HasKey("missing"));
    // Reopened so that a default written to the file by one of the reads would turn up in the
    // list.
    Reopen();
    EXPECT_TRUE(store_->Entries().empty());
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FreshStore, GettersOfAnotherTypeReturnTheDefaultQuietly) {
    // Each key holds its type's zero or empty value while the defaults below are not zero. A
    // returned 0 therefore proves that the stored value was read, and a returned 9 that the type
    // didn't match.
    ASSERT_TRUE(store_->SetInt("int", 0));
    ASSERT_TRUE(store_->SetFloat("float", 0.0f));
    ASSERT_TRUE(store_->SetString("string", ""));

    EXPECT_EQ(store_->GetInt("int", 9), 0);
    EXPECT_EQ(store_->GetFloat("int", 9.5f), 9.5f);
    EXPECT_EQ(store_->GetString("int", "d"), "d");

    EXPECT_EQ(store_->GetInt("float", 9), 9);
    EXPECT_EQ(store_->GetFloat("float", 9.5f), 0.0f);
    EXPECT_EQ(store_->GetString("float", "d"), "d");

    EXPECT_EQ(store_->GetInt("string", 9), 9);
    EXPECT_EQ(store_->GetFloat("string", 9.5f), 9.5f);
    EXPECT_EQ(store_->GetString("string", "d"), "");
    // Asking for the wrong type is not damage, so unlike a malformed row it leaves no warning.
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FreshStore, SettingAnotherTypeReplacesTheKey) {
    ASSERT_TRUE(store_->SetInt("level", 3));
    ASSERT_TRUE(store_->SetString("level", "forest"));
    // The old int must be gone as soon as the string is set, not just shadowed in the file.
    EXPECT_EQ(store_->GetInt("level", -1), -1);
    EXPECT_EQ(store_->GetString("level"), "forest");
    ASSERT_TRUE(store_->SetFloat("level", 0.5f));
    Reopen();
    EXPECT_EQ(store_->GetString("level", "none"), "none");
    EXPECT_EQ(store_->GetFloat("level"), 0.5f);
    auto entries = store_->Entries();
    // One entry after three writes of three types: the type is not part of what makes a key
    // unique.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, PrefType::Float);
}

TEST_F(FreshStore, HasKeyDeleteKeyAndDeleteAll) {
    // Zero and the empty string are real values, so HasKey has to look for the key and not at what
    // it holds.
    ASSERT_TRUE(store_->SetInt("zero", 0));
    ASSERT_TRUE(store_->SetString("empty", ""));
    ASSERT_TRUE(store_->SetFloat("half", 0.5f));
    EXPECT_TRUE(store_->HasKey("zero"));
    EXPECT_TRUE(store_->HasKey("empty"));

    EXPECT_TRUE(store_->DeleteKey("zero"));
    EXPECT_FALSE(store_->HasKey("zero"));
    EXPECT_EQ(store_->GetInt("zero", 4), 4);
    EXPECT_TRUE(store_->HasKey("empty"));
    // Deleting an absent key counts as success, since the wanted state already holds.
    EXPECT_TRUE(store_->DeleteKey("never set"));

    Reopen();
    EXPECT_FALSE(store_->HasKey("zero"));
    EXPECT_TRUE(store_->HasKey("half"));
    EXPECT_TRUE(store_->DeleteAll());
    EXPECT_FALSE(store_->HasKey("half"));
    EXPECT_FALSE(store_->HasKey("empty"));
    Reopen();
    EXPECT_TRUE(store_->Entries().empty());
    // The store has to stay usable after being emptied, so the table itself must survive.
    ASSERT_TRUE(store_->SetInt("after", 1));
    EXPECT_EQ(store_->GetInt("after"), 1);
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(FreshStore, EntriesAreSortedByKeyBytesWithTypeAndText) {
    // Inserted out of order so that the sorting has work to do.
    ASSERT_TRUE(store_->SetString("ä", "umlaut"));
    ASSERT_TRUE(store_->SetInt("b", -5));
    ASSERT_TRUE(store_->SetFloat("aa", 0.1f));
    ASSERT_TRUE(store_->SetFloat("a b", 1e10f));
    ASSERT_TRUE(store_->SetInt("a", std::numeric_limits<int>::min()));
    ASSERT_TRUE(store_->SetFloat("B", -0.0f));
    ASSERT_TRUE(store_->SetString("Z", ""));
    ASSERT_TRUE(store_->SetFloat("c", 16777216.0f));
    Reopen();

    struct Expected {
        std::string key;
        PrefType type;
        std::string value;
    };
    // Byte order puts upper case before lower case (B is 0x42, a is 0x61), "a b" before "aa"
    // because a space is 0x20, and ä last because its UTF-8 form starts with 0xC3. Floats are
    // listed in a short form: 0.1f as "0.1", not as the longer digits of its widened double.
    const std::vector<Expected> expected = {
        {"B", PrefType::Float, "-0"},        {"Z", PrefType::String, ""},
        {"a", PrefType::Int, "-2147483648"}, {"a b", PrefType::Float, "1e+10"},
        {"aa", PrefType::Float, "0.1"},      {"b", PrefType::Int, "-5"},
        {"c", PrefType::Float, "16777216"},  {"ä", PrefType::String, "umlaut"},
    };
    auto entries = store_->Entries();
    // An ASSERT, because the loop below indexes both lists with the same i.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].key) << i;
        EXPECT_STREQ(ToString(entries[i].type), ToString(expected[i].type)) << expected[i].key;
        EXPECT_EQ(entries[i].value, expected[i].value) << expected[i].key;
    }
}

TEST(PrefType, NamesTheTypes) {
    EXPECT_STREQ(ToString(PrefType::Int), "int");
    EXPECT_STREQ(ToString(PrefType::Float), "float");
    EXPECT_STREQ(ToString(PrefType::String), "string");
}

// The child writes and dies on the spot: no destructor, no close, no checkpoint.
TEST_F(TempFolder, WriteSurvivesTheProcessDyingRightAfterDeathTest) {
    // Runs the block in a child process. Failed expectations there wouldn't reach this process, so
    // the result travels in the exit code. The child has to inherit the folder made in SetUp, as
    // gtest's default forking provides, or both would look at different files.
    EXPECT_EXIT(
        {
            auto store = PreferenceStore::Open(file_);
            bool ok = store->SetInt("coins", 1234) && store->SetString("name", "Ada");
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Opened only after the child is gone. No process closed the database properly, so these
    // values have to be recovered from the log the child left behind.
    auto store = PreferenceStore::Open(file_);
    EXPECT_EQ(store->GetInt("coins"), 1234);
    EXPECT_EQ(store->GetString("name"), "Ada");
    EXPECT_TRUE(log_.lines().empty());
}

// The game goes on with what it wrote; the file keeps its last committed state until it takes
// the changes again.
TEST_F(FreshStore, ARefusedWriteIsKeptInMemorySaidOnceAndSavedAtTheNextWrite) {
    // These two committed values are what the file must keep showing through all the refused
    // writes.
    ASSERT_TRUE(store_->SetInt("coins", 10));
    ASSERT_TRUE(store_->SetInt("gems", 1));
    // The triggers make SQLite itself refuse changes to the table while the store stays open and
    // the file stays readable. The text given to RAISE becomes SQLite's error message, which is
    // how it reaches the expected log line.
    RunSql(file_,
           "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'disk "
           "says no'); END;"
           "CREATE TRIGGER no_delete BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'disk "
           "says no'); END;");

    // One write to attempt and the check that memory took it, although the file did not.
    struct Case {
        const char* name;
        std::function<bool(PreferenceStore&)> write;
        std::function<bool(const PreferenceStore&)> readsBack;
    };
    // The order matters, as each case starts from the memory state the one before left. DeleteAll
    // runs when "coins" is already deleted and removes "gems"; the last case then has an empty
    // store to add to.
    const std::vector<Case> cases = {
        {"SetInt", [](PreferenceStore& s) { return s.SetInt("coins", 20); },
         [](const PreferenceStore& s) { return s.GetInt("coins") == 20; }},
        {"SetFloat", [](PreferenceStore& s) { return s.SetFloat("coins", 2.0f); },
         [](const PreferenceStore& s) {
             return s.GetFloat("coins") == 2.0f && s.GetInt("coins", -1) == -1;
         }},
        {"SetString", [](PreferenceStore& s) { return s.SetString("coins", "many"); },
         [](const PreferenceStore& s) { return s.GetString("coins") == "many"; }},
        {"DeleteKey", [](PreferenceStore& s) { return s.DeleteKey("coins"); },
         [](const PreferenceStore& s) { return !s.HasKey("coins") && s.HasKey("gems"); }},
        {"DeleteAll", [](PreferenceStore& s) { return s.DeleteAll(); },
         [](const PreferenceStore& s) { return !s.HasKey("gems") && s.Entries().empty(); }},
        {"SetInt after DeleteAll", [](PreferenceStore& s) { return s.SetInt("coins", 50); },
         [](const PreferenceStore& s) {
             return s.GetInt("coins") == 50 && s.GetInt("gems", -1) == -1 &&
                    s.Entries().size() == 1;
         }},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.write(*store_)) << c.name;
        EXPECT_TRUE(c.readsBack(*store_)) << c.name;
        // Read through another connection, so this shows the committed file and not the store's
        // memory. It stays at 10 and 1 for each of the six cases.
        EXPECT_EQ(QueryText(file_, "SELECT value FROM prefs WHERE key = 'coins'"), "10") << c.name;
        EXPECT_EQ(QueryText(file_, "SELECT value FROM prefs WHERE key = 'gems'"), "1") << c.name;
    }
    ASSERT_EQ(log_.lines().size(), 1u) << "one line for the whole failing spell";
    EXPECT_EQ(log_.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log_.Contains(file_.string() + ": could not save preferences (disk says no)"));
    EXPECT_TRUE(store_->HadWriteFailure());
    EXPECT_TRUE(store_->HasUnsavedChanges());

    RunSql(file_, "DROP TRIGGER no_insert; DROP TRIGGER no_delete;");
    // Writes a key that wasn't part of the failures. Success here must also save the earlier
    // changes, which is why nothing is left unsaved on the next line.
    EXPECT_TRUE(store_->SetInt("other", 3));
    EXPECT_FALSE(store_->HasUnsavedChanges());
    EXPECT_EQ(log_.Count(file_.string() + ": preferences saved again"), 1);
    EXPECT_TRUE(store_->HadWriteFailure()) << "the spell is remembered";
    Reopen();
    auto entries = store_->Entries();
    // "gems" is gone from the file although its deletion was refused at the time, so the retry
    // carried the deletions over as well as the last value of "coins".
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "coins");
    EXPECT_EQ(entries[0].value, "50");
    EXPECT_EQ(entries[1].key, "other");
    // The memory of a failed write belongs to the open store and isn't kept in the file.
    EXPECT_FALSE(store_->HadWriteFailure());
}

// A store on a disk that fills up under it.
class FullDiskStore : public TempFolder {
  protected:
    // Both values are committed while there is still room. They are the last good state that the
    // tests expect to find once writes fail.
    void SetUp() override {
        TempFolder::SetUp();
        store_ = PreferenceStore::Open(file_);
        ASSERT_TRUE(store_->SetInt("coins", 10));
        ASSERT_TRUE(store_->SetInt("level", 1));
    }
    void TearDown() override {
        // Closing may write unsaved changes once more, so the store has to close while its folder
        // still exists.
        store_.reset();
        TempFolder::TearDown();
    }
    std::string OnDisk(const std::string& key) {
        // The key is pasted into the SQL, so it must not contain a single quote. A key that isn't
        // in the file gives "<error>".
        return QueryText(file_, "SELECT value FROM prefs WHERE key = '" + key + "'");
    }

    // Declared before the store, so it is built first and destroyed last and stays in place for as
    // long as the store uses the file.
    sqlite_faults::FullDisk disk_;
    std::unique_ptr<PreferenceStore> store_;
};

TEST_F(FullDiskStore, TheFileKeepsItsLastStateAndTheGameItsNewValuesUntilThereIsRoom) {
    disk_.Fill(true);
    // Eight refused writes in a row. The last round leaves 5 and 50 in memory, while the file
    // stays at 1 and 10.
    for (int level = 2; level <= 5; ++level) {
        EXPECT_FALSE(store_->SetInt("level", level));
        EXPECT_FALSE(store_->SetInt("coins", level * 10));
    }
    EXPECT_EQ(store_->GetInt("level"), 5);
    EXPECT_EQ(store_->GetInt("coins"), 50);
    EXPECT_EQ(OnDisk("level"), "1");
    EXPECT_EQ(OnDisk("coins"), "10");
    // The eight refusals belong to one spell of failure and are reported once, so a game that
    // saves often doesn't flood the log.
    EXPECT_EQ(Errors(log_), 1);
    EXPECT_TRUE(log_.Contains("could not save preferences (database or disk is full)"));
    EXPECT_TRUE(store_->HadWriteFailure());

    disk_.Fill(false);
    // Only "level" is set here; "coins" reaches the file as part of the same retry.
    EXPECT_TRUE(store_->SetInt("level", 6));
    EXPECT_EQ(OnDisk("level"), "6");
    EXPECT_EQ(OnDisk("coins"), "50") << "the retry takes the older unsaved change too";
    EXPECT_EQ(Errors(log_), 1);
}

TEST_F(FullDiskStore, ChangesLeftUnsavedAreTriedOnceMoreWhenTheStoreCloses) {
    disk_.Fill(true);
    // Leaves a change in memory only. Room returns before the close, with no further write in
    // between that could have saved it.
    EXPECT_FALSE(store_->SetInt("level", 2));
    disk_.Fill(false);
    store_.reset();
    EXPECT_EQ(OnDisk("level"), "2");
}

TEST_F(FullDiskStore, ATransactionLandsWholeOrNotAtAll) {
    // The full disk comes first, so the file still holds 1 and 10 when the second pass begins. By
    // then memory already has 7, 70 and "passed" from the failed pass, so setting equal values
    // again must not keep them from being saved.
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "room on disk");
        disk_.Fill(full);
        {
            // Ends with its scope, so the checks after the block see the result of the commit.
            PreferenceStore::Transaction pass(*store_);
            // Succeeds even on the full disk, because nothing is written for good until the outer
            // transaction ends. A failed commit shows in HasUnsavedChanges and not in these return
            // values.
            EXPECT_TRUE(store_->SetInt("level", 7));
            {
                PreferenceStore::Transaction nested(*store_);
                EXPECT_TRUE(store_->SetInt("coins", 70));
            }
            EXPECT_TRUE(store_->SetString("note", "passed"));
            EXPECT_EQ(OnDisk("coins"), "10") << "a nested transaction waits for the outer one";
            // The store reads its own uncommitted changes, while the other connection above still
            // sees 10.
            EXPECT_EQ(store_->GetInt("coins"), 70);
            EXPECT_EQ(store_->GetString("note"), "passed");
        }
        EXPECT_EQ(store_->HasUnsavedChanges(), full);
        EXPECT_EQ(OnDisk("level"), full ? "1" : "7");
        EXPECT_EQ(OnDisk("coins"), full ? "10" : "70");
        // "note" is new, so after the failed commit it has no row at all and the query gives
        // "<error>", not an old value.
        EXPECT_EQ(OnDisk("note"), full ? "<error>" : "passed");
    }
}

// The child commits a first state, then dies inside a transaction right after one of its
// statements: no destructor, no rollback, no close.
TEST_F(TempFolder, AKillInsideATransactionLeavesNoneOfItsWrites) {
    // With 1 and 2 the child dies with part of its writes made. With 3 all have been made and only
    // the commit is missing, which must still count as nothing.
    for (int killAfter : {1, 2, 3}) {
        SCOPED_TRACE(killAfter);
        // Demands death by SIGKILL, so a child that got through the transaction and exited
        // normally fails the test.
        EXPECT_EXIT(
            {
                sqlite_faults::WatchInserts();
                auto store = PreferenceStore::Open(file_);
                for (const char* key : {"a", "b", "c"})
                    store->SetInt(key, 1);
                sqlite_faults::KillAfterInserts(killAfter);
                {
                    PreferenceStore::Transaction together(*store);
                    for (const char* key : {"a", "b", "c"})
                        store->SetInt(key, 2);
                }
                std::_Exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // Lives for one round only, so it is closed before the next child is forked; an SQLite
        // connection must not be carried across a fork.
        auto store = PreferenceStore::Open(file_);
        for (const char* key : {"a", "b", "c"})
            EXPECT_EQ(store->GetInt(key), 1) << key;
    }
}

// What is in the folder, with every file's bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // A map keeps the names sorted, so two snapshots compare equal whatever order the directory is
    // listed in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

TEST_F(TempFolder, AReadOnlyOpenReadsAndChangesNothing) {
    {
        // Closed at the end of this block, so the snapshot that follows sees no log or
        // shared-memory file beside the database.
        auto writer = PreferenceStore::Open(file_);
        writer->SetInt("Level", 4);
        writer->SetString("use_skin", "3");
    }
    const fs::path folder = file_.parent_path();
    const auto before = Snapshot(folder);
    ASSERT_EQ(before.size(), 1u) << "a closed store is one file";
    // Root ignores the bits, so the snapshot is what proves nothing was written.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    log_.Clear();
    std::string error;
    auto store = PreferenceStore::OpenReadOnly(file_, error);
    ASSERT_NE(store, nullptr) << error;
    auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 2u);
    // Entries come in byte order of their keys, and "Level" sorts before "use_skin".
    EXPECT_EQ(entries[0].value, "4");
    EXPECT_EQ(entries[1].value, "3");
    EXPECT_FALSE(store->SetInt("Level", 5));
    EXPECT_FALSE(store->DeleteAll());
    store.reset();
    // Each refused call is reported. This differs from a failing disk, where one line stands for
    // the whole spell.
    EXPECT_EQ(Errors(log_), 2);
    EXPECT_EQ(log_.CountContaining("the store is read-only"), 2);
    fs::permissions(folder, fs::perms::owner_all);
    // Covers file names as well as bytes, so a leftover log or lock file would fail it too.
    EXPECT_EQ(Snapshot(folder), before);
}

TEST_F(TempFolder, AReadOnlyOpenSeesWhatTheRunningGameCommitted) {
    // Stays open for the whole test, because closing it would move the change from the log into
    // the main file.
    auto game = PreferenceStore::Open(file_);
    ASSERT_TRUE(game->SetInt("Level", 9));
    ASSERT_GT(fs::file_size(file_.string() + "-wal"), 0u) << "the change is still in the log";
    const std::string mainFile = ReadBytes(file_);
    std::string error;
    auto store = PreferenceStore::OpenReadOnly(file_, error);
    ASSERT_NE(store, nullptr) << error;
    // Opening the main file alone would miss this value, so the reader has to take the log into
    // account.
    EXPECT_EQ(store->GetInt("Level"), 9);
    store.reset();
    // Closing the reader must not fold the log into the main file; that would be a write by a
    // store that promised none.
    EXPECT_EQ(ReadBytes(file_), mainFile);
    EXPECT_TRUE(game->SetInt("Level", 10)) << "the game's store still works";
}

TEST_F(TempFolder, AReadOnlyOpenReportsDamageAndLeavesTheFileWhereItIs) {
    // Three kinds of damage: no SQLite header at all, a header cut short, and a header followed by
    // junk. The 15 letters and the NUL byte are the mark that opens SQLite database files, so the
    // last two get past a check of that mark alone.
    const std::vector<std::string> contents = {
        "not a preference file", "SQLite format 3"s + '\0' + "cut short",
        "SQLite format 3"s + '\0' + std::string(4000, '\xff')};
    for (const auto& bytes : contents) {
        WriteBytes(file_, bytes);
        const auto before = Snapshot(file_.parent_path());
        std::string error;
        EXPECT_EQ(PreferenceStore::OpenReadOnly(file_, error), nullptr);
        // rfind with position 0 looks only at the start, so a result of 0 means that the message
        // begins with this text.
        EXPECT_EQ(error.rfind(file_.string() + ": preference file is damaged (", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(Snapshot(file_.parent_path()), before);
    }
    EXPECT_TRUE(log_.lines().empty()) << "the caller reports it";
}

TEST_F(FreshStore, NaNIsRefusedAndTheOldValueKept) {
    ASSERT_TRUE(store_->SetFloat("volume", 0.75f));
    // SQLite turns a NaN into NULL, so it couldn't be read back as a float. The write is refused
    // and the log names the key.
    EXPECT_FALSE(store_->SetFloat("volume", std::nanf("")));
    EXPECT_EQ(log_.CountContaining("'volume'"), 1);
    EXPECT_EQ(Errors(log_), 1);
    EXPECT_EQ(store_->GetFloat("volume"), 0.75f);
}

TEST(InMemoryStore, WorksWithoutAFile) {
    // There is no fixture here, so the test captures the log itself.
    LogCapture log;
    auto a = PreferenceStore::OpenInMemory();
    auto b = PreferenceStore::OpenInMemory();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->path().empty());
    EXPECT_TRUE(a->SetInt("coins", -3));
    EXPECT_TRUE(a->SetString("name", "通过关卡"));
    EXPECT_EQ(a->GetInt("coins"), -3);
    EXPECT_EQ(a->GetString("name"), "通过关卡");
    // The two stores share nothing, although neither has a path to tell them apart.
    EXPECT_FALSE(b->HasKey("coins"));
    EXPECT_EQ(a->Entries().size(), 2u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TempFolder, UnopenablePathsFallBackToMemory) {
    // Two ways to fail: here a regular file stands where the parent folder has to be, and below a
    // folder stands where the file has to be.
    const fs::path blocker = dir_ / "blocker";
    WriteBytes(blocker, "a file where a folder should be");
    fs::create_directories(dir_ / "folder.db");

    for (const fs::path& path : {blocker / "prefs.db", dir_ / "folder.db"}) {
        log_.Clear();
        auto store = PreferenceStore::Open(path);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(Errors(log_), 1) << path;
        EXPECT_EQ(log_.lines().size(), 1u) << path;
        EXPECT_TRUE(log_.Contains(path.string())) << path;
        // An empty path is how a caller can tell that the store lives in memory only.
        EXPECT_TRUE(store->path().empty()) << path;
        EXPECT_FALSE(store->movedAside()) << path;
        EXPECT_TRUE(store->SetInt("coins", 5)) << path;
        EXPECT_EQ(store->GetInt("coins"), 5) << path;
    }
    // Neither obstacle was moved, replaced or filled, as neither is a damaged preference file.
    EXPECT_EQ(ReadBytes(blocker), "a file where a folder should be");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.db"));
    EXPECT_TRUE(fs::is_empty(dir_ / "folder.db"));
}

// Checks the open that just happened moved `original` aside and started a working fresh store.
void ExpectMovedAside(const LogCapture& log, const PreferenceStore& store, const fs::path& file,
                      const std::string& original) {
    // Must hold before the dereference on the next line.
    ASSERT_TRUE(store.movedAside());
    const fs::path& moved = *store.movedAside();
    EXPECT_EQ(moved.parent_path(), file.parent_path());
    EXPECT_EQ(moved.filename().string().rfind("prefs.db.damaged-", 0), 0u) << moved;
    // The user's bytes have to survive the move unchanged, so they could still be examined or
    // rescued.
    EXPECT_EQ(ReadBytes(moved), original);
    EXPECT_EQ(store.path(), file);
    EXPECT_TRUE(store.Entries().empty());
    // Exactly one line since the log was last empty, so callers that open stores repeatedly clear
    // the log first.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    const std::string& line = log.lines()[0].text;
    EXPECT_NE(line.find(file.string() + ":"), std::string::npos) << line;
    EXPECT_NE(line.find("damaged"), std::string::npos) << line;
    EXPECT_NE(line.find("moved to " + moved.string()), std::string::npos) << line;
}

TEST_F(TempFolder, GarbageFilesAreMovedAsideAndReplaced) {
    std::string sqliteHeaderThenJunk = "SQLite format 3"s + '\0' + std::string(4000, '\xff');
    // Fills 10000 bytes with a fixed spread of values, starting 0, 37, 74; at i = 7 it wraps, as
    // 259 % 251 is 8. It has no SQLite header and is the same on each run, so a failure can be
    // repeated.
    std::string pattern;
    for (int i = 0; i < 10000; ++i)
        pattern += static_cast<char>(i * 37 % 251);
    const std::vector<std::string> contents = {"x", "{\"coins\": 1200, \"level\": 7}\n",
                                               "SQLite format 3"s + '\0' + "cut short",
                                               sqliteHeaderThenJunk, pattern};
    for (size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(i);
        // A folder for each content keeps files moved aside in one round out of the next.
        const fs::path file = dir_ / std::to_string(i) / "prefs.db";
        WriteBytes(file, contents[i]);
        log_.Clear();
        {
            auto store = PreferenceStore::Open(file);
            ExpectMovedAside(log_, *store, file, contents[i]);
            EXPECT_TRUE(store->SetInt("coins", 1));
        }
        // The replacement has to be a sound store in its own right: this open must not move it
        // aside again and must find the value.
        auto reopened = PreferenceStore::Open(file);
        EXPECT_FALSE(reopened->movedAside());
        EXPECT_EQ(reopened->GetInt("coins"), 1);
    }
}

TEST_F(TempFolder, SideFilesMoveWithTheDamagedFile) {
    // SQLite finds these side files by name. Left in place, a stale log or journal could be taken
    // as belonging to the fresh database that gets the old name.
    WriteBytes(file_, "not a database");
    WriteBytes(fs::path(file_.string() + "-wal"), "stale log");
    WriteBytes(fs::path(file_.string() + "-journal"), "stale journal");
    auto store = PreferenceStore::Open(file_);
    ExpectMovedAside(log_, *store, file_, "not a database");
    const std::string moved = store->movedAside()->string();
    EXPECT_EQ(ReadBytes(moved + "-wal"), "stale log");
    EXPECT_EQ(ReadBytes(moved + "-journal"), "stale journal");
    // Only the journal is checked for absence, because the fresh store uses write-ahead logging
    // and may have made a new "-wal" under that name.
    EXPECT_FALSE(fs::exists(file_.string() + "-journal"));
    EXPECT_TRUE(store->SetInt("coins", 2));
    store.reset();
    EXPECT_EQ(PreferenceStore::Open(file_)->GetInt("coins"), 2);
}

TEST_F(TempFolder, SecondDamageDoesNotOverwriteTheFirst) {
    WriteBytes(file_, "first damage");
    // The temporary store lives until the end of this statement. The path is copied out of it, and
    // the file is closed before the next line overwrites it.
    fs::path first = *PreferenceStore::Open(file_)->movedAside();
    WriteBytes(file_, "second damage");
    log_.Clear();
    auto store = PreferenceStore::Open(file_);
    ExpectMovedAside(log_, *store, file_, "second damage");
    // Names come from the time of the damage, so two in quick succession could ask for the same
    // one.
    EXPECT_NE(*store->movedAside(), first);
    EXPECT_EQ(ReadBytes(first), "first damage");
}

TEST_F(TempFolder, DamagedNamesSkipTakenOnes) {
    // One fixed moment for all calls, so the names differ only because of what is already in the
    // folder.
    const auto when = std::chrono::system_clock::now();
    fs::create_directories(file_.parent_path());
    const fs::path base = storage::DamagedPath(file_, when);
    EXPECT_EQ(base.parent_path(), file_.parent_path());
    EXPECT_TRUE(
        std::regex_match(base.filename().string(), std::regex(R"(prefs\.db\.damaged-\d{8}-\d{6})")))
        << base;
    // Asking for a name doesn't claim it: with nothing created in between, the same answer comes
    // back.
    EXPECT_EQ(storage::DamagedPath(file_, when), base);

    WriteBytes(base, "taken");
    // The first suffix is -2, since the bare name counts as the first.
    EXPECT_EQ(storage::DamagedPath(file_, when), base.string() + "-2");
    // A leftover side file alone also takes the name.
    WriteBytes(base.string() + "-2-wal", "taken");
    EXPECT_EQ(storage::DamagedPath(file_, when), base.string() + "-3");
}

TEST_F(TempFolder, DamagedFileThatCannotBeMovedIsLeftAlone) {
    WriteBytes(file_, "garbage");
    const fs::path folder = file_.parent_path();
    // Renaming a file needs write permission on its folder, so the damaged file can be read but
    // not moved.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits do not bind root; only run where they hold.
    if (std::ofstream(folder / "probe")) {
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    }

    auto store = PreferenceStore::Open(file_);
    // Without a move there is no room for a fresh file under this name, so the store works in
    // memory and leaves the path empty.
    EXPECT_FALSE(store->movedAside());
    EXPECT_TRUE(store->path().empty());
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log_.Contains(file_.string() + ": preference file is damaged"));
    EXPECT_TRUE(store->SetInt("coins", 4));
    EXPECT_EQ(store->GetInt("coins"), 4);

    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(file_), "garbage");
    // The damaged file is the only entry, so the attempt left no side files or half-made copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(TempFolder, SqliteFilesOfAnotherShapeAreDamaged) {
    // Sound SQLite files with the wrong tables: no type column, no prefs table at all, a value
    // column declared TEXT (which would turn stored numbers into text), an extra column, and a
    // prefs table next to an unrelated outbox.
    const std::vector<std::string> schemas = {
        "CREATE TABLE prefs (key TEXT PRIMARY KEY, value)",
        "CREATE TABLE scores (id INTEGER PRIMARY KEY, key TEXT)",
        "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, "
        "value TEXT NOT NULL)",
        "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, value NOT NULL, "
        "extra)",
        "CREATE TABLE prefs (key TEXT NOT NULL PRIMARY KEY, type TEXT NOT NULL, value NOT NULL) "
        "WITHOUT ROWID; CREATE TABLE outbox (id INTEGER PRIMARY KEY, message TEXT)",
    };
    for (size_t i = 0; i < schemas.size(); ++i) {
        SCOPED_TRACE(schemas[i]);
        const fs::path file = dir_ / std::to_string(i) / "prefs.db";
        fs::create_directories(file.parent_path());
        // The marker row gives the test something to look for, to show that the moved file is
        // still a working database.
        RunSql(file, schemas[i] +
                         "; CREATE TABLE marker (note TEXT);"
                         "INSERT INTO marker VALUES ('keep me');");
        const std::string original = ReadBytes(file);
        log_.Clear();
        auto store = PreferenceStore::Open(file);
        ExpectMovedAside(log_, *store, file, original);
        EXPECT_EQ(QueryText(*store->movedAside(), "SELECT note FROM marker"), "keep me");
        EXPECT_TRUE(store->SetInt("coins", 3));
        EXPECT_EQ(store->GetInt("coins"), 3);
    }
}

TEST_F(FreshStore, FileFailingQuickCheckIsDamaged) {
    // 300 rows of 100 bytes are at least 30000 bytes, well past the three 4096-byte pages asserted
    // below.
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(store_->SetString("key" + std::to_string(i), std::string(100, 'v')));
    }
    // Closing moves the logged rows into the main file, so the bytes read next are the whole
    // database.
    store_.reset();
    std::string bytes = ReadBytes(file_);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Scribble over the b-tree pages, keeping the header page intact.
    for (size_t i = 4096 + 8; i < bytes.size(); i += 7)
        bytes[i] = '\x5a';
    // The intact first page lets the file still open as SQLite. Only a check of the pages' content
    // can find the damage.
    WriteBytes(file_, bytes);

    store_ = PreferenceStore::Open(file_);
    ExpectMovedAside(log_, *store_, file_, bytes);
}

// Rows another build or a hand edit could leave behind.
TEST_F(FreshStore, BadRowsReadAsDefaultsWithOneWarningEach) {
    ASSERT_TRUE(store_->SetInt("good", 1));
    struct BadRow {
        const char* key;
        const char* type;
        const char* value;
    };
    // Type and value are SQL literals, which is why the text ones carry their own quotes.
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits, -2147483649 is one below the
    // smallest int, and 1e300 is far above the largest float, about 3.4e38.
    const std::vector<BadRow> rows = {
        {"unknown tag", "'bool'", "1"},      {"tag not text", "1", "1"},
        {"wide int", "'int'", "4294967296"}, {"wide negative int", "'int'", "-2147483649"},
        {"int as text", "'int'", "'12'"},    {"int as real", "'int'", "1.0"},
        {"float as int", "'float'", "1"},    {"float out of range", "'float'", "1e300"},
        {"string as int", "'string'", "5"},  {"string as blob", "'string'", "x'00ff'"},
    };
    std::string sql;
    for (const auto& row : rows) {
        sql +=
            "INSERT INTO prefs VALUES ('"s + row.key + "', " + row.type + ", " + row.value + ");";
    }
    RunSql(file_, sql);
    Reopen();
    // Opening doesn't report bad rows; the warning comes when one is read.
    ASSERT_TRUE(log_.lines().empty());

    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        // Cleared for each row, so the count below belongs to this key alone: three getters, one
        // warning.
        log_.Clear();
        EXPECT_EQ(store_->GetInt(row.key, -7), -7);
        EXPECT_EQ(store_->GetFloat(row.key, -7.5f), -7.5f);
        EXPECT_EQ(store_->GetString(row.key, "default"), "default");
        // The row exists even though no getter can read it, so the key is present and not missing.
        EXPECT_TRUE(store_->HasKey(row.key));
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log_.Contains(file_.string()));
        EXPECT_TRUE(log_.Contains("'"s + row.key + "'"));
    }
    log_.Clear();
    EXPECT_EQ(store_->GetInt("good"), 1);
    auto entries = store_->Entries();
    // Entries skips the bad rows, and stays quiet about them because each was already reported
    // above.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "good");
    EXPECT_TRUE(log_.lines().empty());

    // Rewriting a bad key makes it readable again.
    ASSERT_TRUE(store_->SetInt("wide int", 8));
    EXPECT_EQ(store_->GetInt("wide int"), 8);
    EXPECT_TRUE(log_.lines().empty());
}

// A stored text that names nothing the game has (a skin's name of 300 bytes) reads as the default
// with one warning however often it is read, and is left in the file as it is.
TEST_F(FreshStore, ACheckedStringThatIsRefusedReadsAsTheDefaultWithOneWarning) {
    int checks = 0;
    // Returns nothing to accept the text, or a reason to refuse it, worded to follow "which" in
    // the warning. Eight bytes pass, nine don't.
    auto noLongNames = [&checks](std::string_view text) -> std::optional<std::string> {
        ++checks;
        if (text.size() > 8)
            return "is too long (" + std::to_string(text.size()) + " bytes)";
        return std::nullopt;
    };
    EXPECT_EQ(store_->GetCheckedString("skin", "1", noLongNames), "1");
    EXPECT_EQ(checks, 0) << "an absent key reads as the default unchecked";

    ASSERT_TRUE(store_->SetString("skin", "gold"));
    EXPECT_EQ(store_->GetCheckedString("skin", "1", noLongNames), "gold");
    EXPECT_TRUE(log_.lines().empty());

    ASSERT_TRUE(store_->SetString("skin", std::string(300, 'x')));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(store_->GetCheckedString("skin", "1", noLongNames), "1");
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].level, LogLevel::Warning);
    // The warning shows the first 48 bytes and the full length, so a huge value can't fill the
    // log. It also names the file, the key, the reason and the default used instead.
    EXPECT_EQ(log_.lines()[0].text, file_.string() + ": preference 'skin' holds \"" +
                                        std::string(48, 'x') +
                                        "... (300 bytes)\", which is too long (300 bytes); "
                                        "using \"1\"");
    EXPECT_EQ(store_->GetString("skin"), std::string(300, 'x')) << "the value stays as stored";

    // Rewritten, a key that goes bad again is reported again.
    ASSERT_TRUE(store_->SetString("skin", "platinum-gold"));
    // At 13 bytes this is over the limit of 8 too. The log wasn't cleared, so the next line counts
    // both warnings.
    EXPECT_EQ(store_->GetCheckedString("skin", "1", noLongNames), "1");
    EXPECT_EQ(log_.lines().size(), 2u);
}

TEST_F(FreshStore, BadRowsListedFirstWarnOnceFromEntries) {
    ASSERT_TRUE(store_->SetInt("good", 1));
    // Added by another connection while the store is open, with no reopen before the next read.
    RunSql(file_, "INSERT INTO prefs VALUES ('odd', 'colour', 'red');");
    EXPECT_EQ(store_->Entries().size(), 1u);
    // Entries has already warned about this row, so reading it by key must not add a second line.
    // Both ways of reading share one record of what was reported.
    EXPECT_EQ(store_->GetString("odd", "blue"), "blue");
    EXPECT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.CountContaining("'odd'"), 1);
    EXPECT_EQ(log_.CountContaining("colour"), 1);
}

}  // namespace
}  // namespace engine
