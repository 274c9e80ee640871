// Runs the real executable as a tester would and checks what it prints and stores.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "support/spindle_process.h"

namespace {

// Each test runs the executable with a home of its own.
class Cli : public PrivateHome {};

TEST_F(Cli, HeadlessRunLoadsTheSceneBuildsLevelOneAndCreatesTheDefaultStore) {
    Outcome run = Spindle("--headless --frames 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("holderCount : "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("error"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(home_ / "spindle" / "prefs.db"));
}

TEST_F(Cli, PrefsPrintsEveryEntrySortedByKeyWithItsType) {
    auto file = home_ / "p" / "prefs.db";
    {
        auto store = engine::PreferenceStore::Open(file);
        store->SetInt("Level", 4);
        store->SetInt("Diamond_Amount", 40);
        store->SetFloat("volume", 0.5f);
        store->SetString("use_skin", "1");
    }
    Outcome run = Spindle("prefs --prefs '" + file.string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "Diamond_Amount\tint\t40\nLevel\tint\t4\nuse_skin\tstring\t1\nvolume\tfloat\t0.5\n");
}

TEST_F(Cli, TheStoredLevelIsTheOneThatOpens) {
    auto file = home_ / "prefs.db";
    engine::PreferenceStore::Open(file)->SetInt("Level", 5);
    Outcome run = Spindle("--headless --frames 2 --prefs '" + file.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    // Level 5 of the shipped sheet is the first with five holders.
    EXPECT_NE(run.output.find("holderCount : 5"), std::string::npos) << run.output;
}

TEST_F(Cli, ADamagedStoreIsMovedAsideAndTheGameStillRuns) {
    auto file = home_ / "prefs.db";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 64; ++i)
            out << "this is not a preference file\n";
    }
    Outcome run = Spindle("--headless --frames 2 --prefs '" + file.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("preference file is damaged"), std::string::npos) << run.output;
    int moved = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home_))
        if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0)
            ++moved;
    EXPECT_EQ(moved, 1);
}

// The seeds a run logged as "random seed N", in order.
std::vector<std::string> LoggedSeeds(const std::string& output) {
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
    ASSERT_EQ(a.size(), 1u) << first.output;
    ASSERT_EQ(b.size(), 1u) << second.output;
    EXPECT_NE(a[0], b[0]);
    EXPECT_EQ(first.output.rfind("random seed ", 0), 0u) << "the first line: " << first.output;
}

TEST_F(Cli, AGivenSeedIsTheOneInUseAndOnlyDecimal32BitSeedsAreTaken) {
    for (const char* seed : {"12345", "0", "4294967295"}) {
        Outcome run = Spindle(std::string("--headless --frames 1 --seed ") + seed);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(LoggedSeeds(run.output), std::vector<std::string>{seed}) << run.output;
    }
    for (const char* seed : {"-1", "4294967296", "99999999999", "0x10", "12a", "1e3", "+5", "''"}) {
        Outcome run = Spindle(std::string("--headless --frames 1 --seed ") + seed);
        EXPECT_NE(run.status, 0) << seed;
        EXPECT_NE(run.output.find("--seed"), std::string::npos) << seed << ": " << run.output;
        EXPECT_TRUE(LoggedSeeds(run.output).empty()) << seed << ": refused before the run";
    }
}

TEST_F(Cli, HelpDocumentsEveryOptionAndBadOptionsAreRefused) {
    Outcome help = Spindle("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--headless", "--frames", "--prefs", "--data", "prefs", "--seed",
                               "--scene", "--script", "click PATH", "screenshot FILE"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    EXPECT_NE(Spindle("--frames -3 --headless").status, 0);
    EXPECT_NE(Spindle("--no-such-option").status, 0);
}

}  // namespace
