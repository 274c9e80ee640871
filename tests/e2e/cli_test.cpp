// Runs the real executable as a tester would and checks what it prints and stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/level_data.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/event_store.h"
#include "engine/sheet/csv_sheet.h"
#include "support/game_fixture.h"
#include "support/spindle_process.h"

namespace {

// Each test runs the executable with a home of its own.
class Cli : public PrivateHome {};

// Neither run option names a store, so this also pins where the default one goes: under the
// private home, in a folder the run has to create itself.
TEST_F(Cli, HeadlessRunLoadsTheSceneBuildsLevelOneAndCreatesTheDefaultStore) {
    Outcome run = Spindle("--headless --frames 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("holderCount : "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(home_ / "spindle" / "prefs.db"));
}

TEST_F(Cli, PrefsPrintsEveryEntrySortedByKeyWithItsType) {
    // Nothing here creates the folder "p", so opening the store has to.
    auto file = home_ / "p" / "prefs.db";
    {
        // The block drops this handle before the executable opens the same file.
        auto store = engine::PreferenceStore::Open(file);
        store->SetInt("Level", 4);
        store->SetInt("Diamond_Amount", 40);
        store->SetFloat("volume", 0.5f);
        store->SetString("use_skin", "1");
    }
    Outcome run = Spindle("prefs --prefs '" + file.string() + "'");
    EXPECT_EQ(run.status, 0);
    // The entries were written in another order, so the sorting is the command's own. It goes by
    // byte value: capitals come before small letters, which puts "Level" ahead of "use_skin".
    EXPECT_EQ(run.output,
              "Diamond_Amount\tint\t40\nLevel\tint\t4\nuse_skin\tstring\t1\nvolume\tfloat\t0.5\n");
}

// The first level of the shipped sheet with more holders than any level before it, and that
// many holders; 0 when the sheet has no such level.
std::pair<int, int> FirstLevelWithMoreHolders() {
    const auto sheet =
        engine::LoadSheet(std::filesystem::path(SPINDLE_DATA_DIR) / "Sheets" / "LevelDesign.csv");
    const auto data = sheet ? sheet->Column("Data") : std::nullopt;
    std::size_t most = 0;
    // The test of data comes first for a reason: it is empty when the sheet did not load, and
    // sheet->rows must not be touched then.
    for (std::size_t i = 0; data && i < sheet->rows.size(); ++i) {
        std::string error;
        const auto holders = ParseHolders(sheet->rows[i].cells.at(*data), error);
        // A row that does not parse counts as 0 holders, so it is never the answer and does not
        // raise the maximum.
        const std::size_t count = holders ? holders->size() : 0;
        // The first row is left out because any board beats the initial 0. With counts 3, 3, 5 the
        // third row (i = 2) is the first to exceed the maximum of 3, and {3, 5} is returned:
        // levels count from 1, rows from 0.
        if (i > 0 && count > most)
            return {static_cast<int>(i) + 1, static_cast<int>(count)};
        most = std::max(most, count);
    }
    return {0, 0};
}

// The level is chosen so that its holder count occurs on no earlier level. A run that ignored the
// stored value and opened level 1 would log a smaller count and fail.
TEST_F(Cli, TheStoredLevelIsTheOneThatOpens) {
    const auto [level, holders] = FirstLevelWithMoreHolders();
    // Also stops here on the {0, 0} that means no such level was found.
    ASSERT_GT(level, 1);
    auto file = home_ / "prefs.db";
    // The store is a temporary, so its handle is gone at the end of this statement, before the
    // executable starts.
    engine::PreferenceStore::Open(file)->SetInt("Level", level);
    Outcome run = Spindle("--headless --frames 2 --prefs '" + file.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("holderCount : " + std::to_string(holders)), std::string::npos)
        << "level " << level << "\n"
        << run.output;
}

TEST_F(Cli, ADamagedStoreIsMovedAsideAndTheGameStillRuns) {
    auto file = home_ / "prefs.db";
    {
        // The file must hold something for this to test damage, since SQLite takes an empty file
        // for a new database. These 64 lines of 30 bytes make 1920 bytes that lack its header.
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 64; ++i)
            out << "this is not a preference file\n";
    }
    Outcome run = Spindle("--headless --frames 2 --prefs '" + file.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("preference file is damaged"), std::string::npos) << run.output;
    int moved = 0;
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    // The rest of the name differs from run to run and is not compared.
    for (const auto& entry : std::filesystem::directory_iterator(home_))
        if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0)
            ++moved;
    EXPECT_EQ(moved, 1);
}

// What is in the folder, with every file's bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
    // Keyed by file name, so two snapshots compare equal whatever order the directory is listed
    // in. Only direct entries are read, and times and permissions are not part of the comparison.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>()};
    }
    return files;
}

TEST_F(Cli, PrefsOnlyReadsEvenFromAFolderItCannotWrite) {
    auto folder = home_ / "ro";
    {
        auto store = engine::PreferenceStore::Open(folder / "prefs.db");
        store->SetInt("Level", 4);
    }
    // Taken after the store's handle is gone, so it shows the folder at rest. A journal or other
    // side file left by the run would appear as an extra entry and break the final comparison.
    const auto before = Snapshot(folder);
    // Root ignores the bits, so the run may not write a single byte either (ulimit -f 0); the
    // snapshot proves nothing was written.
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A write past the limit normally kills the process with SIGXFSZ. The empty trap makes the
    // shell ignore that signal and the executable inherits this, so an attempted write fails with
    // an error the program can handle.
    Outcome run =
        RunCommand("ulimit -f 0; trap '' XFSZ; '" SPINDLE_BIN_DIR "/spindle' prefs --prefs '" +
                   (folder / "prefs.db").string() + "'");
    // Given back straight after the run: without the write bit on the folder, nothing in it can be
    // deleted.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "Level\tint\t4\n");
    EXPECT_EQ(Snapshot(folder), before);
}

TEST_F(Cli, PrefsReportsADamagedFileInOneLineAndLeavesItWhereItIs) {
    auto file = home_ / "prefs.db";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 64; ++i)
            out << "this is not a preference file\n";
    }
    // Unlike a run of the game, which moves a damaged file aside, the prefs command must leave it
    // alone. Comparing the whole home catches a rename, a new file and a changed byte alike.
    const auto before = Snapshot(home_);
    Outcome run = Spindle("prefs --prefs '" + file.string() + "'");
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.output,
              "error: " + file.string() + ": preference file is damaged (not a SQLite database)\n");
    EXPECT_EQ(Snapshot(home_), before);
}

// The parent folder "none" does not exist either, so the empty home at the end shows that neither
// it nor a database was made just to be read.
TEST_F(Cli, PrefsOfAMissingFilePrintsAndCreatesNothing) {
    Outcome run = Spindle("prefs --prefs '" + (home_ / "none" / "prefs.db").string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(std::filesystem::is_empty(home_));
}

// 40 KiB of room for the files the run writes (ulimit counts 512-byte blocks): the disk fills
// up some levels in.
TEST_F(Cli, ARunWhoseProgressCouldNotBeSavedSaysSoOnceAndEndsNonZero) {
    auto file = home_ / "prefs.db";
    {
        auto store = engine::PreferenceStore::Open(file);
        // Both amounts start equal and each pass adds 10 to both, so the amounts that belong to
        // any saved level can be worked out at the end.
        store->SetInt("Level", 5);
        store->SetInt("Diamond_Amount", 40);
        store->SetInt("Giving_Diamond_Amount", 40);
    }
    // Ignoring SIGXFSZ turns the size limit into a failing write, much as a full disk would give,
    // and the process lives on to report it.
    Outcome run = RunCommand("ulimit -f 80; trap '' XFSZ; '" SPINDLE_BIN_DIR
                             "/spindle' --headless --autoplay 30 --prefs '" +
                             file.string() + "'");
    EXPECT_NE(run.status, 0);
    // Thirty passes starting at level 5 cover levels 5 to 34, so this line appears only if play
    // went on to the last one after saving had failed.
    EXPECT_NE(run.output.find("autoplay: level 34 solved"), std::string::npos)
        << "the game played on";
    std::size_t first = run.output.find("could not save preferences");
    ASSERT_NE(first, std::string::npos) << run.output.substr(run.output.size() - 2000);
    // Searching again from just past the first hit proves that the message is not repeated for
    // each later pass that fails to save.
    EXPECT_EQ(run.output.find("could not save preferences", first + 1), std::string::npos);

    auto store = engine::PreferenceStore::Open(file);
    // The level reached on disk depends on when the room ran out, so it is only bounded: above 5
    // because some passes were saved, below the 35 that a run with every pass saved would leave.
    int level = store->GetInt("Level");
    EXPECT_GT(level, 5);
    EXPECT_LT(level, 35) << "some passes were lost to the full disk";
    // The amounts must belong to the same pass as the level, so a pass is stored whole or not at
    // all. If level 9 was the last one saved, four passes count and both amounts are 40 + 10 * 4 =
    // 80.
    EXPECT_EQ(store->GetInt("Diamond_Amount"), 40 + 10 * (level - 5));
    EXPECT_EQ(store->GetInt("Giving_Diamond_Amount"), 40 + 10 * (level - 5));
}

TEST_F(Cli, ARunWithEveryWriteSavedEndsZero) {
    Outcome run = Spindle("--headless --autoplay 2");
    EXPECT_EQ(run.status, 0) << run.output;
    // From an empty store, passing levels 1 and 2 leaves Level at 3 and both amounts at 10 + 10 *
    // 2 = 30. The whole output is compared, so a newly stored key fails here until it is added to
    // the list.
    EXPECT_EQ(
        Spindle("prefs").output,
        "Diamond_Amount\tint\t30\nGiving_Diamond_Amount\tint\t30\n"
        "HolvikSauce.Interstitial.FirstAppLaunch\tint\t0\nLevel\tint\t3\ngame_count\tint\t2\n");
}

// The seeds a run logged as "random seed N", in order.
std::vector<std::string> LoggedSeeds(const std::string& output) {
    // Seeds are kept as text, so they are compared exactly as printed. Only lines that begin with
    // the phrase count, not ones that mention it further in.
    std::vector<std::string> seeds;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("random seed ", 0) == 0)
            seeds.push_back(line.substr(std::string("random seed ").size()));
    return seeds;
}

TEST_F(Cli, EveryRunLogsItsSeedOnceAndTwoLaunchesDrawDifferentSeeds) {
    // Two seeds from the system's entropy are equal once in four billion launches.
    Outcome first = Spindle("--headless --frames 1");
    Outcome second = Spindle("--headless --frames 1");
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    auto a = LoggedSeeds(first.output), b = LoggedSeeds(second.output);
    // Asserted, not expected, because a[0] and b[0] are read below.
    ASSERT_EQ(a.size(), 1u) << first.output;
    ASSERT_EQ(b.size(), 1u) << second.output;
    EXPECT_NE(a[0], b[0]);
    EXPECT_EQ(first.output.rfind("random seed ", 0), 0u) << "the first line: " << first.output;
}

TEST_F(Cli, AGivenSeedIsTheOneInUseAndOnlyDecimal32BitSeedsAreTaken) {
    // The two ends of the range are included: 4294967295 is the largest unsigned 32-bit number.
    for (const char* seed : {"12345", "0", "4294967295"}) {
        Outcome run = Spindle(std::string("--headless --frames 1 --seed ") + seed);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LoggedSeeds(run.output), std::vector<std::string>{seed}) << run.output;
    }
    // Many of these would get through a lenient parser: "-1" can wrap round to 4294967295, "12a"
    // can be read as 12, and 4294967296 is one past the end. The quoted pair reaches the program
    // as an empty argument.
    for (const char* seed : {"-1", "4294967296", "99999999999", "0x10", "12a", "1e3", "+5", "''"}) {
        Outcome run = Spindle(std::string("--headless --frames 1 --seed ") + seed);
        EXPECT_NE(run.status, 0) << seed;
        EXPECT_NE(run.output.find("--seed"), std::string::npos) << seed << ": " << run.output;
        EXPECT_TRUE(LoggedSeeds(run.output).empty()) << seed << ": refused before the run";
    }
}

TEST_F(Cli, EventsPrintsEveryRecordedEventOldestFirstOneALine) {
    // The default store sits beside the default preference file.
    auto file = home_ / "spindle" / "events.db";
    {
        auto store = engine::EventStore::Open(file);
        // The values show every form a field can take in the output: nullopt for no value, 1.0 for
        // a whole number, and a name with a tab inside.
        store->Add({"2026-12-24T10:00:00.001Z", "analytics", "progression:start", "Game:level_001",
                    std::nullopt, "{}"});
        store->Add({"2026-12-24T10:00:09.250Z", "analytics", "design", "GameCount", 1.0, "{}"});
        store->Add({"2026-12-24T10:00:09.251Z", "social", "app", "Interstitial\tSuccess",
                    std::nullopt, R"({"Placement":"None"})"});
    }
    // Fields are separated by tabs, so a missing value still keeps its place as two tabs in a row.
    // The tab inside the third name is printed as the four characters \x09, which keeps that line
    // at six fields. The value 1.0 is printed as 1.
    const std::string expected =
        "2026-12-24T10:00:00.001Z\tanalytics\tprogression:start\tGame:level_001\t\t{}\n"
        "2026-12-24T10:00:09.250Z\tanalytics\tdesign\tGameCount\t1\t{}\n"
        "2026-12-24T10:00:09.251Z\tsocial\tapp\tInterstitial\\x09Success\t\t"
        "{\"Placement\":\"None\"}\n";
    Outcome byDefault = Spindle("events");
    EXPECT_EQ(byDefault.status, 0);
    EXPECT_EQ(byDefault.output, expected);
    Outcome named = Spindle("events --events '" + file.string() + "'");
    EXPECT_EQ(named.output, expected);
}

// The missing store is tried first because its check needs an empty home, and the second half
// creates a file there.
TEST_F(Cli, EventsOfAnEmptyOrMissingStorePrintsNothingAndCreatesNothing) {
    Outcome missing = Spindle("events --events '" + (home_ / "none" / "events.db").string() + "'");
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.output, "");
    EXPECT_TRUE(std::filesystem::is_empty(home_));

    auto file = home_ / "events.db";
    // Creates a store without events; the temporary handle is gone before the executable reads the
    // file.
    engine::EventStore::Open(file);
    Outcome empty = Spindle("events --events '" + file.string() + "'");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.output, "");
}

TEST_F(Cli, EventsReportsADamagedStoreInOneLineAndLeavesItWhereItIs) {
    auto file = home_ / "events.db";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 64; ++i)
            out << "this is not an event store\n";
    }
    // The same contract as for a damaged preference file: one error line, a failing status, and no
    // byte or name in the home changed.
    const auto before = Snapshot(home_);
    Outcome run = Spindle("events --events '" + file.string() + "'");
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.output,
              "error: " + file.string() + ": event file is damaged (not a SQLite database)\n");
    EXPECT_EQ(Snapshot(home_), before);
}

TEST_F(Cli, ARunOpensItsEventStoreAndReadsTheServicesFileItIsGiven) {
    // The space in the name shows that the path survives as a single argument and is printed whole
    // in the warning.
    auto services = home_ / "my services.json";
    // Valid JSON with text where the setting needs a number, so the fault lies in one field and
    // not in the file. The temporary stream is closed at the end of the statement, before the run
    // reads it.
    std::ofstream(services) << R"({"interstitial": {"seconds": "five"}})";
    auto events = home_ / "ev" / "events.db";
    Outcome run = Spindle("--headless --frames 2 --services '" + services.string() +
                          "' --events '" + events.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    // The space after "seconds" ends the field name, so a warning about a longer name would not
    // match.
    EXPECT_NE(run.output.find("warning: " + services.string() + ": field interstitial.seconds "),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(std::filesystem::exists(events));

    // No --events this time, so this run also has to open the default store checked at the end. A
    // services file that is absent is reported but does not fail the run.
    Outcome missing =
        Spindle("--headless --frames 2 --services '" + (home_ / "absent.json").string() + "'");
    EXPECT_EQ(missing.status, 0) << missing.output;
    EXPECT_NE(missing.output.find((home_ / "absent.json").string() +
                                  ": cannot open the file; using the default services settings"),
              std::string::npos)
        << missing.output;
    EXPECT_TRUE(std::filesystem::exists(home_ / "spindle" / "events.db"));
}

// Three runs: without the option nothing is said, with it the main scene confirms the switch, and
// a scene with no DebugManager says so yet still ends 0.
TEST_F(Cli, DebugTurnsOnTheScenesDebugSwitchAndSaysSoWhereThereIsNone) {
    Outcome plain = Spindle("--headless --frames 1");
    EXPECT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(plain.output.find("debug mode"), std::string::npos) << plain.output;
    Outcome debug = Spindle("--headless --debug --frames 1");
    EXPECT_EQ(debug.status, 0) << debug.output;
    EXPECT_NE(debug.output.find("debug mode on: the settings button opens the debug panel"),
              std::string::npos)
        << debug.output;
    Outcome viewer = Spindle("--headless --debug --scene SkinTest --frames 1");
    EXPECT_EQ(viewer.status, 0) << viewer.output;
    EXPECT_NE(viewer.output.find("debug mode: the scene has no DebugManager"), std::string::npos)
        << viewer.output;
}

// A name longer than the file system takes used to throw out of it (filesystem_error, exit 134).
// Every path from the command line or the environment is checked first: one line naming where it
// came from and why, status 2, and nothing created.
TEST_F(Cli, APathTheFileSystemCannotTakeIsRefusedWithOneLineAndStatusTwo) {
    const std::string name(300, 'x');
    // Quoted for the shell; one case below cuts off the closing quote to add a further name to the
    // path.
    const std::string file = "'" + (home_ / name).string() + "'";
    const std::string longer = "has a name of 300 bytes, more than the 255 it can have";
    // A store's file keeps room for its side files and a dated copy of a damaged one.
    const std::string store = "has a name of 300 bytes, more than the 215 it can have";
    // Each case gives the arguments, how the message must start and how it must end. The path
    // between is not compared whole, since a long one is echoed shortened. The 230-byte name lies
    // between the two limits: it would do for an ordinary file but not for a store. Where
    // "/prefs.db" is appended, the long name is a folder, so the limit is 255 and not 215.
    const struct {
        std::string args;
        std::string line;  // its start, then its end
        std::string why;
    } cases[] = {
        {"--headless --frames 1 --scene " + name,
         "--scene: \"" + name.substr(0, 48) + "... (300 bytes)\" ",
         "has a name of 300 bytes, more than the 250 it can have"},
        {"--headless --frames 1 --scene ../Prefabs/Level", "--scene: \"../Prefabs/Level\" ",
         "holds \".\" or \"..\" as a name"},
        {"--headless --frames 1 --scene ''", "--scene: \"\" ", "is empty"},
        {"prefs --prefs " + file, "--prefs: \"", store},
        {"events --events " + file, "--events: \"", store},
        {"events --prefs " + file.substr(0, file.size() - 1) + "/prefs.db'", "--prefs: \"", longer},
        {"--headless --frames 1 --prefs " + file, "--prefs: \"", store},
        {"--headless --frames 1 --prefs '" + (home_ / std::string(230, 'p')).string() + "'",
         "--prefs: \"", "has a name of 230 bytes, more than the 215 it can have"},
        {"--headless --frames 1 --events " + file, "--events: \"", store},
        {"--headless --frames 1 --services " + file, "--services: \"", longer},
        {"--headless --script " + file, "--script: \"", longer},
        {"--screenshot " + file + " --frames 1", "--screenshot: \"", longer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.substr(0, 60));
        Outcome run = Spindle(c.args);
        EXPECT_EQ(run.status, 2) << run.output;
        // Exactly one newline, so no usage text or second message follows the refusal.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_TRUE(run.output.starts_with(c.line)) << run.output;
        EXPECT_TRUE(run.output.ends_with(c.why + "\n")) << run.output;
        // All cases share one home, so a file left behind by one would also fail those after it.
        EXPECT_TRUE(Snapshot(home_).empty()) << "nothing is created";
    }
    // The default store's path comes from the environment.
    Outcome run = RunCommand("XDG_DATA_HOME=" + file +
                             " '" SPINDLE_BIN_DIR "/spindle' --headless --frames 1");
    // The long name is again a folder above the store's file, so the message gives the 255 limit.
    // With no option to blame, the line begins by naming the default preference file.
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_TRUE(run.output.starts_with("the default preference file: \"")) << run.output;
    EXPECT_TRUE(run.output.ends_with(longer + "\n")) << run.output;
}

// The lines of `output` that start with `prefix`.
std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
    // Lines are returned without their newline. Position 0 limits the match to the start, so a
    // line with the prefix further in is not kept.
    std::vector<std::string> kept;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            kept.push_back(line);
    return kept;
}

// A level sheet that gives no board used to log its fault and three lines that followed from it,
// and a run of frames ended 0: now the fault is the one error line, and the run fails as
// autoplay does.
TEST_F(Cli, ALevelSheetThatGivesNoBoardSaysWhyOnceAndTheRunEndsNonZero) {
    // Only the level sheet may be at fault here. The other files are copied from the shipped data,
    // so that a missing one cannot add an error line of its own to the single one allowed below.
    TempDataRoot data;
    std::filesystem::copy_file(ShippedDataRoot() / "Services.json", data.path() / "Services.json");
    std::filesystem::copy_file(ShippedDataRoot() / "Sheets" / "Skin.csv",
                               data.path() / "Sheets" / "Skin.csv");
    const struct {
        const char* sheet;
        const char* error;
    } cases[] = {
        {"LEVEL,Data\n", "error: LevelManager: the level catalogue is empty"},
        {"LEVEL,Data\n1,\"[[2,1,2],[1,2,1],[0,0,x]]\"\n", "LevelDesign.csv: line 2: level 1: "},
        {"LEVEL,Data\none,\"[[1,1,1]]\"\n", "line 2: LEVEL \"one\" is not a whole number"},
        {"LEVEL,Data\n1,\"[[1,1,1]]\n", "line 2: quoted cell is never closed"},
        {"LEVEL,Data\n1,[[1,1,1]]\n", "line 2: expected 2 cells, found 4"},
        {"Level;Data\n1;x\n", "the header needs the columns LEVEL and Data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheet);
        data.WriteSheet("LevelDesign", c.sheet);
        for (const char* mode : {"--frames 5", "--autoplay 1"}) {
            // Each run starts without a stored level, so nothing carries over from the mode or
            // sheet before it.
            std::filesystem::remove(home_ / "prefs.db");
            Outcome run =
                Spindle("--headless " + std::string(mode) + " --data '" + data.path().string() +
                        "' --prefs '" + (home_ / "prefs.db").string() + "'");
            EXPECT_EQ(run.status, 1) << mode << "\n" << run.output;
            const auto errors = LinesStartingWith(run.output, "error: ");
            // The count is what matters: a follow-on error caused by the missing board would make
            // it two. Asserted because errors[0] is read next.
            ASSERT_EQ(errors.size(), 1u) << mode << "\n" << run.output;
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << mode << ": " << errors[0];
        }
    }
}

TEST_F(Cli, ARangeMessageNamesTheOptionAndItsRangeInAFewWords) {
    // Most negative values are joined to the option with "=", so they cannot be taken for an
    // option of their own. The upper bounds are the largest signed 32-bit number for the counts
    // and the largest unsigned one for the seed. Zero frames are allowed, but autoplay needs at
    // least one level.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--headless --frames=-1",
         "--frames: expected a whole number from 0 to 2147483647, not -1"},
        {"--headless --frames abc",
         "--frames: expected a whole number from 0 to 2147483647, not abc"},
        {"--headless --frames 99999999999",
         "--frames: expected a whole number from 0 to 2147483647, not 99999999999"},
        {"--headless --frames 1.5",
         "--frames: expected a whole number from 0 to 2147483647, not 1.5"},
        {"--headless --autoplay 0",
         "--autoplay: expected a whole number from 1 to 2147483647, not 0"},
        {"--headless --autoplay=-5",
         "--autoplay: expected a whole number from 1 to 2147483647, not -5"},
        {"--seed=-1", "--seed: expected a whole number from 0 to 4294967295, not -1"},
    };
    for (const auto& c : cases) {
        Outcome run = Spindle(c.args);
        EXPECT_NE(run.status, 0) << c.args;
        // The message begins with the option's own name, so it is found by its dashes. A list of
        // options printed at the start of lines would raise the count above one.
        const auto lines = LinesStartingWith(run.output, "--");
        ASSERT_EQ(lines.size(), 1u) << c.args << "\n" << run.output;
        EXPECT_EQ(lines[0], c.message) << c.args;
        // A size limit as well, so that help text cannot come along with the message.
        EXPECT_LT(run.output.size(), 200u) << c.args << "\n" << run.output;
    }
    // A huge argument is echoed cut, with its length.
    Outcome run = Spindle("--headless --frames " + std::string(100'000, '9'));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("not " + std::string(200, '9') + " … (100000 bytes)"),
              std::string::npos)
        << run.output.substr(0, 400);
    // The echoed digits take 200 bytes, which leaves fewer than 200 for everything else.
    EXPECT_LT(run.output.size(), 400u);
    // Counts within the range still run.
    EXPECT_EQ(Spindle("--headless --frames 0").status, 0);
}

// The names are looked for anywhere in the help text, so its layout and wording can change without
// touching this test.
TEST_F(Cli, HelpDocumentsEveryOptionAndBadOptionsAreRefused) {
    Outcome help = Spindle("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--headless", "--frames", "--prefs", "--data", "prefs", "--seed",
                               "--scene", "--script", "click PATH", "type PATH TEXT",
                               "screenshot FILE", "--services", "--events", "events", "--debug"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    EXPECT_NE(Spindle("--frames -3 --headless").status, 0);
    EXPECT_NE(Spindle("--no-such-option").status, 0);
}

}  // namespace
