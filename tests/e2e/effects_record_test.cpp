// The board's answers to moves, the celebration and the panels' fades only show: a level played
// with all of them records the same log lines and stored progress as the game did without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/spindle_process.h"

namespace {

const std::filesystem::path kScenarios =
    std::filesystem::path(__FILE__).parent_path() / "scenarios";

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EffectsRecord : public PrivateHome {};

TEST_F(EffectsRecord, ALevelWithEveryEffectLogsAndStoresWhatTheGameDidWithoutThem) {
    const std::string prefs = (home_ / "prefs.db").string();
    Outcome run = Spindle("--headless --seed 1 --prefs '" + prefs + "' --script '" +
                          (kScenarios / "effects_level.txt").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, ReadFile(kScenarios / "effects_level.log"));

    Outcome stored = Spindle("prefs --prefs '" + prefs + "'");
    ASSERT_EQ(stored.status, 0) << stored.output;
    EXPECT_EQ(stored.output, ReadFile(kScenarios / "effects_level.prefs"));
}

}  // namespace
