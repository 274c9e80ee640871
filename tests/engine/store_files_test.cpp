// The game's two SQLite files as the file system holds them: neither store takes the other's file
// for a damaged one of its own, and a store reached through a link lives at its target.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/event_store.h"
#include "engine/storage/store_kind.h"
#include "engine/storage/store_lock.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using sqlite_file::StoreKind;

// A file that cannot be opened gives an empty string, not an error.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What is in the folder, with every file's bytes (a link as its target's name).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Tested before the bytes are read, because opening a link would follow it and return the
        // target's content.
        if (entry.is_symlink()) {
            files[entry.path().filename().string()] = "-> " + fs::read_symlink(entry).string();
            continue;
        }
        files[entry.path().filename().string()] = Bytes(entry.path());
    }
    return files;
}

// Gives each test a fresh folder with "real" for store files and "links" for symbolic links, so a
// side file put beside the wrong one shows up in a listing. log_ captures for the whole test; a
// test that counts lines clears it first.
class TwoFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "store-files-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so root_ is assigned only afterwards.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        root_ = pattern;
        fs::create_directories(root_ / "real");
        fs::create_directories(root_ / "links");
    }
    void TearDown() override {
        std::error_code ignored;
        // The error code overload does not throw on a failed removal, and links are removed as
        // links, not followed.
        fs::remove_all(root_, ignored);
    }
    fs::path real(const char* name) const { return root_ / "real" / name; }
    fs::path link(const char* name) const { return root_ / "links" / name; }

    LogCapture log_;
    fs::path root_;
};

TEST_F(TwoFolders, EachStoreLeavesTheOthersFileAsItIsAndSaysWhatItHolds) {
    {
        // Both stores close at the end of this block, before their bytes are read. In WAL mode
        // recent writes can sit in the side file until a checkpoint, which the last close normally
        // runs.
        auto progress = PreferenceStore::Open(real("prefs.db"));
        progress->SetInt("Level", 11);
        progress->SetInt("Diamond_Amount", 110);
        auto log = EventStore::Open(real("events.db"));
        log->Add("analytics", "design", "GameCount", 10.0);
    }
    EXPECT_EQ(sqlite_file::KindOfFile(real("prefs.db")), StoreKind::Preferences);
    EXPECT_EQ(sqlite_file::KindOfFile(real("events.db")), StoreKind::Events);
    EXPECT_EQ(sqlite_file::KindOfFile(real("none.db")), std::nullopt);
    // The reference copies: after each wrong opening below, both files must still equal these.
    const std::string progress = Bytes(real("prefs.db")), events = Bytes(real("events.db"));

    struct Case {
        const char* what;
        std::function<bool()> open;  // whether the store it opened is kept in memory only
        const char* line;
    };
    // The two stores report an in-memory fallback differently: the event store by an empty path,
    // the preference store by standIn(). Each lambda's store is gone again when it returns, so the
    // files are compared with nothing open.
    const Case cases[] = {
        {"the event store on the preference file",
         [&] { return EventStore::Open(real("prefs.db"))->path().empty(); },
         "cannot open event file (it holds a preference file); using an in-memory event store"},
        {"the preference store on the event file",
         [&] { return PreferenceStore::Open(real("events.db"))->standIn(); },
         "cannot open preference file (it holds an event file); using an in-memory store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.Clear();
        EXPECT_TRUE(c.open());
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_NE(log_.lines()[0].text.find(c.line), std::string::npos) << log_.lines()[0].text;
        // SQLite may leave an empty log beside a file it read; the files themselves stay.
        EXPECT_TRUE(Bytes(real("prefs.db")) == progress);
        EXPECT_TRUE(Bytes(real("events.db")) == events);
        // Only names are checked, since a side file may appear; a ".damaged-" name would mean the
        // other store's file had been moved away.
        for (const auto& [name, bytes] : Snapshot(root_ / "real"))
            EXPECT_EQ(name.find(".damaged-"), std::string::npos) << name;
    }
    std::string error;
    EXPECT_EQ(PreferenceStore::OpenReadOnly(real("prefs.db"), error)->GetInt("Level"), 11);
}

TEST_F(TwoFolders, ALinkedStoreKeepsItsSideFilesAndItsLockBesideItsTarget) {
    fs::create_symlink(real("prefs.db"), link("prefs.db"));  // dangling until the first write
    // A relative target resolves from the link's own folder, so this leads from links/ to
    // real/events.db.
    fs::create_symlink(fs::path("..") / "real" / "events.db", link("events.db"));
    {
        // The stores stay open through the checks below, because SQLite normally deletes the -wal
        // file when the last connection closes.
        auto progress = PreferenceStore::Open(link("prefs.db"));
        EXPECT_TRUE(progress->SetInt("Level", 4));
        auto log = EventStore::Open(link("events.db"));
        EXPECT_TRUE(log->Add("analytics", "design", "GameCount", 1.0));
        std::string refusal;
        auto lock = StoreLock::Take(link("prefs.db"), refusal);
        ASSERT_TRUE(lock);
        EXPECT_TRUE(lock->holds());
        EXPECT_EQ(StoreLock::FileFor(link("prefs.db")), real("prefs.db.lock"));
        // Asked for under the real name while the lock taken through the link is still alive; the
        // refusal shows that both names lead to one lock file.
        EXPECT_FALSE(StoreLock::Take(real("prefs.db"), refusal)) << "one lock for both names";
        EXPECT_TRUE(fs::exists(real("prefs.db-wal")));
        EXPECT_TRUE(fs::exists(real("events.db-wal")));
        EXPECT_TRUE(fs::exists(real("prefs.db.lock")));
    }
    EXPECT_EQ(Snapshot(root_ / "links").size(), 2u) << "only the two links are there";
    EXPECT_TRUE(fs::is_symlink(link("prefs.db")));
    std::string error;
    auto reader = PreferenceStore::OpenReadOnly(link("prefs.db"), error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->GetInt("Level"), 4);
}

TEST_F(TwoFolders, ADamagedTargetIsMovedAsideBesideItAndTheLinkLeadsToTheFreshStore) {
    {
        // 64 lines of 30 bytes make 1920 bytes of plain text, with no SQLite header at the start.
        std::ofstream out(real("prefs.db"), std::ios::binary);
        for (int i = 0; i < 64; ++i)
            out << "this is not a preference file\n";
    }
    fs::create_symlink(real("prefs.db"), link("prefs.db"));
    auto store = PreferenceStore::Open(link("prefs.db"));
    ASSERT_TRUE(store->movedAside());
    // Moving the file within the target's folder leaves the link's path valid, so the fresh store
    // can take the old name in real/.
    EXPECT_EQ(store->movedAside()->parent_path(), root_ / "real");
    EXPECT_TRUE(fs::is_symlink(link("prefs.db"))) << "the link itself stays";
    EXPECT_TRUE(store->SetInt("Level", 2));
    // Closes the store so that the file is inspected after its last write has been settled.
    store.reset();
    EXPECT_EQ(sqlite_file::KindOfFile(real("prefs.db")), StoreKind::Preferences);
    // Just the link: neither the moved file nor a side file landed here.
    EXPECT_EQ(Snapshot(root_ / "links").size(), 1u);
}

// Both stores show a path in their lines the same way, and the preference store a key: the bytes
// made printable, so that a newline or a stray byte in either cannot split or garble a line.
TEST_F(TwoFolders, BothStoresShowOddBytesInAPathOrAKeyEscaped) {
    // The newline would split a log line and \xFF is never valid UTF-8, so this one folder name
    // needs both kinds of escape.
    const fs::path folder = root_ / "real" / "odd\nfolder\xFF";
    // The same folder as the log must show it, with a closing slash so that a file name can be
    // appended directly.
    const std::string shown = (root_ / "real").string() + "/odd\\x0Afolder\\xFF/";
    fs::create_directories(folder);
    struct Case {
        const char* name;
        const char* file;         // how the store names its file
        const char* startedOver;  // and a fresh start
        // Returned by value, because the store that reported the path is destroyed when the lambda
        // returns.
        std::function<std::optional<fs::path>(const fs::path&)> open;  // where the damage went
        std::function<bool(const fs::path&, std::string&)> read;       // a read-only open
    };
    const Case cases[] = {
        {"prefs.db", "preference file", "starting with a fresh store",
         [](const fs::path& path) { return PreferenceStore::Open(path)->movedAside(); },
         [](const fs::path& path, std::string& error) {
             return PreferenceStore::OpenReadOnly(path, error) != nullptr;
         }},
        {"events.db", "event file", "starting a fresh event store",
         [](const fs::path& path) { return EventStore::Open(path)->movedAside(); },
         [](const fs::path& path, std::string& error) {
             return EventStore::OpenReadOnly(path, error) != nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the store opens it.
        std::ofstream(folder / c.name, std::ios::binary) << "this is no store file at all\n";
        log_.Clear();
        std::optional<fs::path> moved = c.open(folder / c.name);
        ASSERT_TRUE(moved);
        ASSERT_EQ(log_.lines().size(), 1u);
        // The whole line is compared, so the escaped folder must appear in both places: the
        // damaged file's path and the path it was moved to.
        EXPECT_EQ(log_.lines()[0].text, shown + c.name + ": " + c.file +
                                            " is damaged (not a SQLite database); moved to " +
                                            shown + moved->filename().string() + "; " +
                                            c.startedOver);
        std::string error;
        // A read-only open of a missing file returns null and explains itself through the error
        // string, instead of creating a store.
        EXPECT_FALSE(c.read(folder / "missing.db", error));
        EXPECT_EQ(error, shown + "missing.db: cannot read " + c.file + " (no such file)");
    }

    // Uses the fresh preference store left by the loop's first case, whose prefs table already
    // exists. The row goes in through plain SQLite because it needs a type tag the store does not
    // recognise.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "prefs.db").c_str(), &db), SQLITE_OK);
    // The hex bytes spell the key that GetInt asks for below; the cast stores them as text even
    // though the last one is not valid UTF-8.
    EXPECT_EQ(
        sqlite3_exec(db, "INSERT INTO prefs VALUES (CAST(x'6F64640A6B6579FF' AS TEXT), 'bool', 1)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    log_.Clear();
    // The row holds 1 and the default is 5, so getting 5 proves the unreadable value was not used.
    EXPECT_EQ(PreferenceStore::Open(folder / "prefs.db")->GetInt("odd\nkey\xFF", 5), 5);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].text, shown +
                                        "prefs.db: preference 'odd\\x0Akey\\xFF' is unreadable "
                                        "(unknown type tag 'bool'); using the default");
}

}  // namespace
}  // namespace engine
