// The board's answers to moves, the celebration and the panels' fades only show: a level played
// with all of them records the same log lines and stored progress as the game did without them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/spindle_process.h"

namespace {

const std::filesystem::path kScenarios =
    std::filesystem::path(__FILE__).parent_path() / "scenarios";

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without the publisher layer's tagged lines, which development builds add with the clock time.
std::string GameLines(const std::string& output) {
    std::istringstream in(output);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.find(" - Brevano/") == std::string::npos)
            kept += line + "\n";
    return kept;
}

class EffectsRecord : public PrivateHome {};

TEST_F(EffectsRecord, ALevelWithEveryEffectLogsAndStoresWhatTheGameDidWithoutThem) {
    const std::string prefs = (home_ / "prefs.db").string();
    Outcome run = Spindle("--headless --seed 1 --prefs '" + prefs + "' --script '" +
                          (kScenarios / "effects_level.txt").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(GameLines(run.output), ReadFile(kScenarios / "effects_level.log"));

    Outcome stored = Spindle("prefs --prefs '" + prefs + "'");
    ASSERT_EQ(stored.status, 0) << stored.output;
    EXPECT_EQ(stored.output, ReadFile(kScenarios / "effects_level.prefs"));
}

}  // namespace
