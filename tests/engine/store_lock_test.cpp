// One game per store: the lock beside a store keeps a second taker off until the first lets go,
// in this process or another, however that one ends.
#include "engine/storage/store_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class LockFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "store-lock-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
        store_ = folder_ / "save" / "prefs.db";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path folder_;
    fs::path store_;  // in a folder that does not exist yet
};

TEST_F(LockFolder, ASecondTakerIsRefusedWithOneLineUntilTheFirstLetsGo) {
    std::string refusal;
    auto first = StoreLock::Take(store_, refusal);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->holds());
    EXPECT_TRUE(refusal.empty());
    EXPECT_TRUE(fs::exists(folder_ / "save" / "prefs.db.lock"));
    EXPECT_FALSE(fs::exists(store_)) << "the store itself is left to its opener";

    EXPECT_FALSE(StoreLock::Take(store_, refusal));
    EXPECT_EQ(refusal, store_.string() +
                           ": another running game holds this preference store; close it before "
                           "starting this one");
    EXPECT_EQ(refusal.find('\n'), std::string::npos);

    StoreLock moved = std::move(*first);
    first.reset();
    EXPECT_FALSE(StoreLock::Take(store_, refusal)) << "a moved lock is still held";
    { StoreLock gone = std::move(moved); }
    EXPECT_TRUE(StoreLock::Take(store_, refusal));
}

// Another process holds it until it is killed; the system lets go for it.
TEST_F(LockFolder, ALockOfAnotherProcessRefusesUntilThatProcessIsKilled) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string refusal;
        auto lock = StoreLock::Take(store_, refusal);
        char held = lock && lock->holds() ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1) << "the other process never said it took the lock";
    close(ready[0]);
    ASSERT_EQ(held, 'y');
    std::string refusal;
    EXPECT_FALSE(StoreLock::Take(store_, refusal));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(StoreLock::Take(store_, refusal)) << refusal;
}

TEST_F(LockFolder, WhereNoLockFileCanBeMadeNobodyIsRefused) {
    // The store's folder is a file: no store can be written there either.
    std::ofstream(folder_ / "save") << "a file, not a folder";
    std::string refusal;
    auto first = StoreLock::Take(store_, refusal);
    auto second = StoreLock::Take(store_, refusal);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_FALSE(first->holds());
    EXPECT_TRUE(refusal.empty());
}

}  // namespace
}  // namespace engine
