// A level pass and a diamond grant each reach the file whole or not at all. The child plays one
// on a preference file and is killed right after one of its INSERTs, once after each of them in
// turn, and finally left to finish; the file then holds either every value from before or every
// value from after, never a mix.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "progress/diamond_manager.h"
#include "support/game_fixture.h"
#include "support/sqlite_faults.h"

namespace {

namespace fs = std::filesystem;

struct Wallet {
    int level;
    int diamonds;
    int given;
    int bought;
    bool operator==(const Wallet&) const = default;
};

std::string Show(const Wallet& w) {
    return "level " + std::to_string(w.level) + ", " + std::to_string(w.diamonds) + " diamonds, " +
           std::to_string(w.given) + " given, " + std::to_string(w.bought) + " bought";
}

class KilledGrant : public GameFixture {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "killed-grant-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.db";
    }
    void TearDown() override {
        GameFixture::TearDown();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // What a fresh look at the file finds, with the game's defaults for what it lacks.
    Wallet OnDisk() {
        auto store = engine::PreferenceStore::Open(file_);
        return {store->GetInt("Level", 1), store->GetInt("Diamond_Amount", 10),
                store->GetInt("Giving_Diamond_Amount", 10), store->GetInt("Buy_Diamond_Amount", 0)};
    }

    fs::path dir_, file_;
};

TEST_F(KilledGrant, AKillBetweenTheWritesOfAPassOrAGrantLeavesNoneOfThem) {
    const struct {
        const char* name;
        std::function<void()> act;
        Wallet after;
        int writes;  // the values it changes, each of which is one INSERT at least
    } cases[] = {
        {"level pass", [] { GameManager::Instance()->LevelPassed(false); }, {2, 20, 20, 0}, 3},
        {"free diamonds",
         [] { DiamondManager::Instance()->AddDiamond(100, false, true); },
         {1, 110, 110, 0},
         2},
        {"bought diamonds",
         [] { DiamondManager::Instance()->AddDiamond(100, true, true); },
         {1, 110, 10, 100},
         2},
    };
    const Wallet before{1, 10, 10, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int unchanged = 0;
        bool finished = false, passed = false;
        for (int kill = 1; !finished && kill <= 50; ++kill) {
            SCOPED_TRACE("killed after INSERT " + std::to_string(kill));
            fs::remove_all(dir_);
            fs::create_directories(dir_);
            EXPECT_EXIT(
                {
                    sqlite_faults::WatchInserts();
                    BootAndStart(ShippedDataRoot(), engine::PreferenceStore::Open(file_));
                    sqlite_faults::KillAfterInserts(kill);
                    c.act();
                    std::_Exit(0);
                },
                [&](int status) {
                    finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                    return finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
                },
                "");
            // Writes that follow the commit (deliveries of its events) may die too: by then the
            // whole of it is stored.
            const Wallet stored = OnDisk();
            if (stored == before && !finished) {
                EXPECT_FALSE(passed) << "stored by an earlier kill, gone after a later one";
                ++unchanged;
            } else {
                EXPECT_EQ(stored, c.after) << Show(stored);
                passed = true;
            }
        }
        EXPECT_TRUE(finished) << "the child never got through";
        // A kill fell after each of its writes, so each pair of them had one between.
        EXPECT_GE(unchanged, c.writes);
    }
}

}  // namespace
