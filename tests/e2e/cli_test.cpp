// Runs the real executable as a tester would and checks what it prints and stores.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

TEST_F(Cli, HelpDocumentsEveryOptionAndBadOptionsAreRefused) {
    Outcome help = Spindle("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--headless", "--frames", "--prefs", "--data", "prefs"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    EXPECT_NE(Spindle("--frames -3 --headless").status, 0);
    EXPECT_NE(Spindle("--no-such-option").status, 0);
}

}  // namespace
