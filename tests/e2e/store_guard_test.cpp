// What the executable does about its stores before and while it plays: two names for one file or
// the two stores' files swapped are refused before anything is opened, a second game on a store
// that another game holds does not start, and a file-size limit is a full disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "engine/prefs/preference_store.h"
#include "engine/services/event_store.h"
#include "support/spindle_process.h"

namespace {

namespace fs = std::filesystem;

// The macro must expand to a string literal, because the path is joined to it by literal
// concatenation when this is compiled.
const std::string kSpindle = SPINDLE_BIN_DIR "/spindle";

// Wraps a path for the shell command lines below, so that spaces and most special characters pass
// through as they are. The path must hold no single quote of its own, since that would end the
// quoting early.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Every file under `folder` with its bytes (a link as its target).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // The iterator does not follow links to folders by default, so nothing outside `folder` is
    // walked.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        // Links are tested first because is_regular_file() follows them: a link to a store would
        // otherwise be recorded as the store's bytes, and replacing the link by a copy would go
        // unseen.
        if (entry.is_symlink()) {
            files[name] = "-> " + fs::read_symlink(entry).string();
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        } else {
            // A folder has no bytes to compare, but its entry still makes a newly created empty
            // folder show up as a difference.
            files[name] = "<folder>";
        }
    }
    return files;
}

// Counts line ends, not pieces of text, so a last line without its newline is not counted: "a\nb"
// gives 1.
int Lines(const std::string& output) {
    int lines = 0;
    for (char c : output)
        lines += c == '\n';
    return lines;
}

// A home whose stores already hold progress: level 11, 110 diamonds and one event. Later tests
// rest on the pair of numbers, as each level passed adds 10 diamonds, so a sound store has 110 +
// 10 * (level - 11) of them.
class Stores : public PrivateHome {
  protected:
    void SetUp() override {
        PrivateHome::SetUp();
        // Both store handles are gone by the end of this method, so this process does not keep the
        // stores open when a test starts the game.
        auto progress = engine::PreferenceStore::Open(prefs());
        progress->SetInt("Level", 11);
        progress->SetInt("Diamond_Amount", 110);
        engine::EventStore::Open(events())->Add("analytics", "design", "GameCount", 10.0);
    }
    fs::path prefs() const { return home_ / "save" / "prefs.db"; }
    fs::path events() const { return home_ / "save" / "events.db"; }
};

TEST_F(Stores, TwoNamesForOneFileOrSwappedStoresAreRefusedBeforeAnythingIsOpened) {
    // Both links are made before the snapshot, so they belong to the state that a refused run must
    // leave alone.
    fs::create_symlink(prefs(), home_ / "link.db");
    fs::create_hard_link(prefs(), home_ / "hard.db");
    struct Case {
        std::string args;
        std::string says;
    };
    const std::string sameFile = "the preference file and the event file would both be ";
    // The first four cases reach one file by the same path, by the default event path, by a
    // symbolic link and by a hard link, which no comparison of path text alone would catch. The
    // next two give a store of the wrong kind, with the other path in a folder "new" that does not
    // exist and must not be made. The last two name files that belong to the preference store
    // itself.
    const Case cases[] = {
        {"--prefs " + Quoted(prefs()) + " --events " + Quoted(prefs()), sameFile},
        // The default event file beside it is itself.
        {"--prefs " + Quoted(events()), sameFile},
        {"--prefs " + Quoted(prefs()) + " --events " + Quoted(home_ / "link.db"), sameFile},
        {"--prefs " + Quoted(prefs()) + " --events " + Quoted(home_ / "hard.db"), sameFile},
        {"--prefs " + Quoted(home_ / "new" / "prefs.db") + " --events " + Quoted(prefs()),
         "holds a preference file, not events"},
        {"--prefs " + Quoted(events()) + " --events " + Quoted(home_ / "new" / "events.db"),
         "holds an event file, not preferences"},
        {"--prefs " + Quoted(prefs()) + " --events " + Quoted(prefs().string() + "-wal"),
         "is a side file of the preference file"},
        {"--prefs " + Quoted(prefs()) + " --events " + Quoted(prefs().string() + ".lock"),
         "is a side file of the preference file"},
    };
    // Taken once for all cases, so each is held to the state before the first run, not to what the
    // case before it left.
    const auto before = Snapshot(home_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome run = Spindle("--headless --autoplay 1 " + c.args);
        EXPECT_EQ(run.status, 2) << run.output;
        // One line end, together with the prefix found at position 0 below, means the refusal is
        // not mixed with start-up output.
        EXPECT_EQ(Lines(run.output), 1) << run.output;
        EXPECT_EQ(run.output.rfind("spindle: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // Compared inside EXPECT_TRUE so that a failure prints the message and not the bytes of
        // whole databases.
        EXPECT_TRUE(Snapshot(home_) == before) << "a refused run opened or created something";
    }
    // After all the refusals the same store must still start a game, and two frames must not
    // change its level.
    Outcome play = Spindle("--headless --frames 2 --prefs " + Quoted(prefs()));
    EXPECT_EQ(play.status, 0) << play.output;
    EXPECT_EQ(engine::PreferenceStore::Open(prefs())->GetInt("Level"), 11);
}

TEST_F(Stores, ALinkedPreferenceFileKeepsItsEventsLockAndLogBesideItsTarget) {
    fs::create_directories(home_ / "elsewhere");
    fs::create_symlink(prefs(), home_ / "elsewhere" / "prefs.db");
    Outcome run =
        Spindle("--headless --autoplay 1 --prefs " + Quoted(home_ / "elsewhere" / "prefs.db"));
    EXPECT_EQ(run.status, 0) << run.output;
    // A lock, side file or event log made beside the link would be a second entry here.
    EXPECT_EQ(Snapshot(home_ / "elsewhere").size(), 1u) << "only the link is there";
    EXPECT_TRUE(fs::exists(prefs().string() + ".lock"));
    // One autoplayed pass takes the stored 11 to 12, read through the real path and not the link.
    EXPECT_EQ(engine::PreferenceStore::Open(prefs())->GetInt("Level"), 12);
    std::string error;
    auto log = engine::EventStore::OpenReadOnly(events(), error);
    ASSERT_TRUE(log) << error;
    // SetUp stored one event, so more than one means that the run added its own to this log.
    EXPECT_GT(log->Events().size(), 1u) << "the events went beside the target";
}

// A first game playing on and on: autoplay from the stored level, its output read line by line.
class RunningGame {
  public:
    // When pipe() fails, the members keep their defaults, and both WaitForLine and the destructor
    // cope with those. When fork() fails, the parent's path still runs and the first read finds
    // the end of the pipe.
    RunningGame(const fs::path& prefs, const fs::path& home) {
        int out[2];
        if (pipe(out) != 0)
            return;
        // Written out before the fork so that the child does not inherit a copy of text still
        // waiting in the buffers.
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("XDG_DATA_HOME", home.c_str(), 1);
            // The pass count is far more than a test waits for, so the game ends by being killed.
            // The argument list is variadic and needs a null of pointer type at its end, hence the
            // cast.
            execl(kSpindle.c_str(), kSpindle.c_str(), "--headless", "--autoplay", "100000",
                  "--prefs", prefs.c_str(), "--seed", "1", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffer flushing
            // that belong to the test process.
            _exit(127);
        }
        // While the parent held a write end, the pipe would never report its end, and WaitForLine
        // would hang on a dead game instead of returning false.
        close(out[1]);
        output_ = fdopen(out[0], "r");
    }
    // SIGKILL cannot be caught, so the game gets no chance to tidy up. Waiting for it reaps the
    // process and makes sure it is gone, with whatever locks it held, before the next statement of
    // the test.
    ~RunningGame() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_)
            fclose(output_);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Reads its output until a line holds `text`; false when it ended first.
    bool WaitForLine(const std::string& text) {
        // A longer line arrives in pieces, and text split between two of them would not be found.
        // What is read is used up: a second call goes on after the matched line.
        char line[4096];
        while (output_ && std::fgets(line, sizeof line, output_))
            if (std::string(line).find(text) != std::string::npos)
                return true;
        return false;
    }

  private:
    // Stays -1 when no child was started. The destructor's check for a positive value matters, as
    // kill() with -1 signals every process it is allowed to.
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

TEST_F(Stores, ASecondGameOnAHeldStoreSaysSoAndTheReadersWorkBesideTheFirst) {
    RunningGame first(prefs(), home_);
    // A solved level proves that the first game is past its start and has its store open, so the
    // second run cannot win a race for it.
    ASSERT_TRUE(first.WaitForLine("autoplay: level 11 solved"))
        << "the first game never passed a level";

    Outcome second = Spindle("--headless --autoplay 1 --prefs " + Quoted(prefs()));
    EXPECT_EQ(second.status, 2) << second.output;
    // One line and nothing else: it opened no store (not even the log's "random seed").
    EXPECT_EQ(second.output, "spindle: " + prefs().string() +
                                 ": another running game holds this preference store; close it "
                                 "before starting this one\n");

    Outcome prefsList = Spindle("prefs --prefs " + Quoted(prefs()));
    EXPECT_EQ(prefsList.status, 0) << prefsList.output;
    EXPECT_NE(prefsList.output.find("Level\tint\t"), std::string::npos) << prefsList.output;
    Outcome eventsList = Spindle("events --prefs " + Quoted(prefs()));
    EXPECT_EQ(eventsList.status, 0) << eventsList.output.substr(0, 2000);
    EXPECT_NE(eventsList.output.find("progression:complete\tGame:level_011"), std::string::npos)
        << eventsList.output.substr(0, 2000);
}

TEST_F(Stores, AGameStartsOnAStoreOnceTheGameThatHeldItIsGone) {
    {
        // The inner scope makes the destructor kill the game before the next one starts.
        RunningGame first(prefs(), home_);
        ASSERT_TRUE(first.WaitForLine("autoplay: level 11 solved"));
    }  // killed, as a crash would end it
    Outcome next = Spindle("--headless --frames 2 --prefs " + Quoted(prefs()));
    EXPECT_EQ(next.status, 0) << next.output;
    auto store = engine::PreferenceStore::Open(prefs());
    const int level = store->GetInt("Level");
    // How many levels were passed depends on when the kill landed, so only the lower bound is
    // fixed.
    EXPECT_GE(level, 12);
    // Level and reward must have been saved together: a store at level 14 has to hold 140
    // diamonds.
    EXPECT_EQ(store->GetInt("Diamond_Amount"), 110 + 10 * (level - 11));
}

// 40 KiB of room for the files the run writes (ulimit counts 512-byte blocks); no trap of the
// signal, as a player's shell has none.
TEST_F(Stores, AFileSizeLimitIsAFullDiskThatEndsTheRunWithOneLineAndStatusOne) {
    // The limit is set in the shell that starts the game, so this process can still write freely.
    Outcome run =
        RunCommand("ulimit -f 80; XDG_DATA_HOME=" + Quoted(home_) + " " + Quoted(kSpindle) +
                   " --headless --autoplay 15 --prefs " + Quoted(prefs()));
    // Shows the last 2000 characters. The size check keeps the unsigned subtraction from wrapping
    // on short output.
    EXPECT_EQ(run.status, 1) << run.output.substr(
        run.output.size() > 2000 ? run.output.size() - 2000 : 0);
    // Fifteen passes from level 11 solve levels 11 to 25, so this last line shows that failing
    // saves did not stop play.
    EXPECT_NE(run.output.find("autoplay: level 25 solved"), std::string::npos)
        << "the game played on";
    const std::string line =
        "could not save preferences (database or disk is full: the file reached the size limit";
    std::size_t first = run.output.find(line);
    ASSERT_NE(first, std::string::npos) << run.output.substr(0, 3000);
    // The failure is reported once, however many later saves fail as well.
    EXPECT_EQ(run.output.find(line, first + 1), std::string::npos);
    auto store = engine::PreferenceStore::Open(prefs());
    const int level = store->GetInt("Level");
    EXPECT_GT(level, 11);
    // With every pass saved the store would stand at 26.
    EXPECT_LT(level, 26) << "some passes were lost to the limit";
    EXPECT_EQ(store->GetInt("Diamond_Amount"), 110 + 10 * (level - 11));
}

}  // namespace
