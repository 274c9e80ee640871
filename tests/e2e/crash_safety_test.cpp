// The store survives the game being killed at any moment: autoplay is killed with SIGKILL at
// random times, again and again on one store, and after every kill the store opens cleanly and
// the progress it holds is whole; at the end the event log holds exactly one complete for every
// stored pass, and a start for every counted game. SPINDLE_CRASH_SEED=N replays the kill times of
// a failed run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/spindle_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 100;
constexpr int kFreshBalance = 10;  // what an empty store holds, given for free
constexpr int kLevelReward = 10;

class KilledAutoplay : public PrivateHome {
  protected:
    fs::path prefs() const { return home_ / "prefs.db"; }

    // Starts autoplay on the store and kills it `after` later (unless it ended first).
    void RunAndKill(std::chrono::microseconds after, unsigned seed) {
        const std::string binary = SPINDLE_BIN_DIR "/spindle";
        const std::string prefsArg = prefs().string();
        const std::string seedArg = std::to_string(seed);
        // A buffered line would be written again by the child.
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Quiet: the log of a hundred runs says nothing the store does not.
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(binary.c_str(), binary.c_str(), "--headless", "--autoplay", "100000", "--prefs",
                  prefsArg.c_str(), "--seed", seedArg.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(after);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127) << "cannot run " << binary;
    }

    // The stored ints by key, as `spindle prefs` lists them; fails the test unless the store
    // opens cleanly.
    std::map<std::string, long long> StoredInts(const std::string& when) {
        Outcome listed =
            RunCommand("'" SPINDLE_BIN_DIR "/spindle' prefs --prefs '" + prefs().string() + "'");
        EXPECT_EQ(listed.status, 0) << when << "\n" << listed.output;
        EXPECT_EQ(listed.output.find("damaged"), std::string::npos) << when << "\n"
                                                                    << listed.output;
        std::map<std::string, long long> ints;
        std::istringstream lines(listed.output);
        std::string key, type, value;
        while (std::getline(lines, key, '\t') && std::getline(lines, type, '\t') &&
               std::getline(lines, value))
            if (type == "int")
                ints[key] = std::stoll(value);
        return ints;
    }

    // The events of the log, as `spindle events` prints them: how many of each kind and name.
    std::map<std::string, int> LoggedEvents() {
        Outcome listed =
            RunCommand("'" SPINDLE_BIN_DIR "/spindle' events --prefs '" + prefs().string() + "'");
        EXPECT_EQ(listed.status, 0) << listed.output.substr(0, 2000);
        std::map<std::string, int> counts;
        std::istringstream lines(listed.output);
        std::string time, service, kind, name, rest;
        while (std::getline(lines, time, '\t') && std::getline(lines, service, '\t') &&
               std::getline(lines, kind, '\t') && std::getline(lines, name, '\t') &&
               std::getline(lines, rest))
            ++counts[kind + " " + name];
        return counts;
    }

    // Nothing was ever moved aside as damaged.
    void ExpectNothingSetAside(const std::string& when) {
        for (const auto& entry : fs::directory_iterator(home_))
            EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
                << when << ": " << entry.path();
    }

    // How long a start and the first level take here, to spread the kills over that time.
    std::chrono::microseconds PlaySpan() {
        const fs::path scratch = home_ / "calibration.db";
        auto start = Clock::now();
        Outcome run = RunCommand("'" SPINDLE_BIN_DIR "/spindle' --headless --autoplay 1 --prefs '" +
                                 scratch.string() + "' --seed 1");
        EXPECT_EQ(run.status, 0) << run.output;
        auto span = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        fs::remove(scratch);
        fs::remove(home_ / "events.db");
        return span;
    }
};

unsigned CrashSeed() {
    if (const char* given = std::getenv("SPINDLE_CRASH_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device{}();
}

TEST_F(KilledAutoplay, EveryKillLeavesAStoreThatOpensWithWholeProgress) {
    const unsigned seed = CrashSeed();
    std::cout << "crash safety: seed " << seed << " (SPINDLE_CRASH_SEED=" << seed
              << " replays the kill times)\n";
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    const auto span = PlaySpan();
    std::uniform_int_distribution<long long> killAfter(0, span.count());

    long long lastLevel = 1;
    for (int kill = 1; kill <= kKills && !HasFailure(); ++kill) {
        const auto after = std::chrono::microseconds(killAfter(random));
        RunAndKill(after, random());
        const std::string when = "kill " + std::to_string(kill) + " after " +
                                 std::to_string(after.count()) + " us (seed " +
                                 std::to_string(seed) + ")";
        auto ints = StoredInts(when);
        ExpectNothingSetAside(when);
        auto read = [&](const char* key, long long absent) {
            auto it = ints.find(key);
            return it == ints.end() ? absent : it->second;
        };
        const long long level = read("Level", 1);
        const long long balance = read("Diamond_Amount", kFreshBalance);
        const long long given = read("Giving_Diamond_Amount", kFreshBalance);
        const long long bought = read("Buy_Diamond_Amount", 0);
        EXPECT_GE(level, lastLevel) << when;
        // Autoplay never spends: the balance is all that was given and bought.
        EXPECT_EQ(balance, given + bought) << when;
        // Each passed level's reward reached the file with its level number, never alone.
        EXPECT_EQ(given, kFreshBalance + kLevelReward * (level - 1)) << when;
        lastLevel = level;
    }
    // The next launch records what the last killed run left in the outbox.
    Outcome launch = RunCommand("'" SPINDLE_BIN_DIR "/spindle' --headless --frames 1 --prefs '" +
                                prefs().string() + "'");
    EXPECT_EQ(launch.status, 0) << launch.output;
    auto logged = LoggedEvents();
    for (long long level = 1; level <= lastLevel; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "Game:level_%03lld", level);
        // A level is replayed after a kill until its pass is stored, and completed once.
        EXPECT_EQ(logged["progression:complete " + std::string(name)], level < lastLevel ? 1 : 0)
            << name << " (seed " << seed << ")";
    }
    int starts = 0, completes = 0;
    for (const auto& [event, count] : logged) {
        starts += event.rfind("progression:start ", 0) == 0 ? count : 0;
        completes += event.rfind("progression:complete ", 0) == 0 ? count : 0;
    }
    EXPECT_EQ(completes, lastLevel - 1) << "seed " << seed;
    EXPECT_EQ(starts, StoredInts("after the last launch")["game_count"]) << "seed " << seed;
    // Kills spread over whole levels let some levels pass; a run that never got past level 1
    // would prove nothing about them.
    EXPECT_GT(lastLevel, 1) << "seed " << seed;
    std::cout << "crash safety: " << kKills << " kills, stored level " << lastLevel << "\n";
}

}  // namespace
