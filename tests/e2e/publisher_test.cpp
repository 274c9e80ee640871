// The publisher layer end to end: what a fresh install records while it plays, and the two
// rewarded videos a player can watch, each through the real executable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/spindle_process.h"

namespace {

using ::testing::ElementsAreArray;

// Runs the real executable in a private home folder, then reads back what it stored through its
// `events` and `prefs` commands. Each printed event line becomes one record, and the tests compare
// names, order and values with what the play should have caused. Playing and reading are separate
// launches, so only what reached the files counts. The order matters: a launch must have ended
// before its events or prefs are read.
struct EventLine {
    std::string service, kind, name, value, parameters;
};

std::vector<EventLine> ParseEvents(const std::string& output) {
    std::vector<EventLine> events;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // A final tab followed by nothing yields no cell, so a line needs text in its last column
        // to count six.
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        // The first column, the time, is dropped because it differs from run to run. A line of
        // another shape fails the test, but the rest is still parsed.
        if (fields.size() == 6)
            events.push_back({fields[1], fields[2], fields[3], fields[4], fields[5]});
        else
            ADD_FAILURE() << "not an event line: " << line;
    }
    return events;
}

class Publisher : public PrivateHome {
  protected:
    std::vector<EventLine> Events() {
        Outcome run = Spindle("events");
        EXPECT_EQ(run.status, 0) << run.output;
        return ParseEvents(run.output);
    }
    Outcome RunScript(const std::string& text) {
        const auto path = home_ / "scenario.txt";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game starts.
        std::ofstream(path, std::ios::binary) << text;
        return Spindle("--headless --seed 1 --script '" + path.string() + "'");
    }
};

TEST_F(Publisher, TwelveLevelsOnAFreshStoreLeaveTheirEventsInOrder) {
    Outcome run = Spindle("--headless --seed 1 --autoplay 12");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<EventLine> events = Events();

    std::vector<std::string> progression, expectedProgression, gameCounts, expectedCounts,
        milestones;
    bool interstitialShown = false, interstitialReported = false;
    for (const EventLine& e : events) {
        // rfind with position 0 is a prefix test. An event joins at most one list, while the
        // interstitial flags below look at every event.
        if (e.kind.rfind("progression:", 0) == 0)
            progression.push_back(e.kind + " " + e.name);
        else if (e.name == "GameCount")
            gameCounts.push_back(e.value);
        else if (e.name.rfind("GamesPlayed:", 0) == 0 || e.name.rfind("Game Played ", 0) == 0)
            milestones.push_back(e.service + " " + e.name);
        interstitialShown |= e.service == "analytics" && e.name == "Ads:Interstitial:Success";
        interstitialReported |= e.service == "social" && e.name == "Interstitial Success" &&
                                e.parameters == "{\"Placement\":\"None\"}";
    }
    // Starts and completes must alternate, 24 entries in all; level 7 adds "progression:start
    // Game:level_007" and then its complete.
    for (int level = 1; level <= 12; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "Game:level_%03d", level);
        expectedProgression.push_back(std::string("progression:start ") + name);
        expectedProgression.push_back(std::string("progression:complete ") + name);
        expectedCounts.push_back(std::to_string(level));
    }
    EXPECT_THAT(progression, ElementsAreArray(expectedProgression));
    EXPECT_THAT(gameCounts, ElementsAreArray(expectedCounts));
    // Twelve games pass the marks at 2, 5 and 10, each recorded by analytics first and social
    // second. A repeated or extra milestone fails too.
    EXPECT_THAT(milestones,
                ElementsAreArray({"analytics GamesPlayed:2", "social Game Played 2",
                                  "analytics GamesPlayed:5", "social Game Played 5",
                                  "analytics GamesPlayed:10", "social Game Played 10"}));
    EXPECT_TRUE(interstitialShown);
    EXPECT_TRUE(interstitialReported);

    Outcome prefs = Spindle("prefs");
    // The newline ends the match, so a count such as 120 would not pass for 12.
    EXPECT_NE(prefs.output.find("game_count\tint\t12\n"), std::string::npos) << prefs.output;
}

TEST_F(Publisher, RewardedVideosWatchedToTheEndPay) {
    const struct {
        const char* name;
        const char* script;
        int level;  // 0: still the first, never written
        // From a fresh balance of 10: the skipped level pays its usual 10, making 20, and the shop
        // video pays 100, making 110.
        int diamonds;
    } cases[] = {
        {"the skip video passes the level", "wait 3\nclick UI/MainUI/SkipLevelButton\nwait 16\n", 2,
         20},
        {"the shop's free video pays 100",
         "click UI/MainUI/SkinsButton\nwait 3\n"
         "click PanelLayer1/Skin/SkinPanel/Panel/FreeDiamondButton\nwait 17\n",
         0, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiping the home gives each case a fresh store; without it the second would start from
        // the first one's level and diamonds. The folder is made again because the script is
        // written into it.
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        Outcome run = RunScript(c.script);
        ASSERT_EQ(run.status, 0) << run.output;
        Outcome prefs = Spindle("prefs");
        // With 0 the key must be missing altogether, as the shop video passes no level.
        if (c.level)
            EXPECT_NE(prefs.output.find("Level\tint\t" + std::to_string(c.level) + "\n"),
                      std::string::npos)
                << prefs.output;
        else
            EXPECT_EQ(prefs.output.find("Level\t"), std::string::npos) << prefs.output;
        EXPECT_NE(prefs.output.find("Diamond_Amount\tint\t" + std::to_string(c.diamonds) + "\n"),
                  std::string::npos)
            << prefs.output;
    }
}

TEST_F(Publisher, UndosAndTheUndoVideoAreRecordedWithTheLevel) {
    // Five moves taken back, then the sixth press offers the video, watched to its end.
    std::string script;
    // Each round makes a move and presses undo. The first five presses take the move back; the
    // sixth brings the video, which the closing wait leaves time to finish.
    for (int i = 0; i < 6; ++i)
        script += "drag 0 2\nwait 1\nclick UI/PlayingUI/UndoButton\nwait 1\n";
    Outcome run = RunScript(script + "wait 16\n");
    ASSERT_EQ(run.status, 0) << run.output;
    int undos = 0;
    bool videoShown = false, videoReported = false;
    for (const EventLine& e : Events()) {
        if (e.name == "Undo") {
            EXPECT_EQ(e.service + " " + e.kind + " " + e.value, "analytics design 1");
            ++undos;
        }
        videoShown |= e.service == "analytics" && e.name == "Ads:RewardedVideo:Success";
        // The parameters are compared as whole text, so the placement must be Undo and nothing
        // else may be added.
        videoReported |= e.service == "social" && e.name == "RewardedVideo Success" &&
                         e.parameters == "{\"Placement\":\"Undo\"}";
    }
    // Six presses but five events: the press that offers the video is not recorded as an undo.
    EXPECT_EQ(undos, 5);
    EXPECT_TRUE(videoShown);
    EXPECT_TRUE(videoReported);
}

}  // namespace
