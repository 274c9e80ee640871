// Runs `spindle --script` as QA does: scenarios that play the shipped first level, and scripts
// with mistakes that must stop the run at the right line. Also reads odd text with the parser.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/qa/finger.h"
#include "app/qa/scenario_parser.h"
#include "app/qa/scenario_player.h"
#include "core/holder.h"
#include "engine/log/log.h"
#include "engine/prefs/preference_store.h"
#include "game/game_bootstrap.h"
#include "support/spindle_process.h"

namespace {

// The shipped scripts are looked up beside this source file and not in the working directory, so
// the tests need the source tree at the path the compiler was given.
const std::filesystem::path kScenarios =
    std::filesystem::path(__FILE__).parent_path() / "scenarios";

// The lines of `output` that start with one of `prefixes`, in order.
std::vector<std::string> LinesStartingWith(const std::string& output,
                                           const std::vector<std::string>& prefixes) {
    // `rfind(prefix, 0)` looks at position 0 alone, so a prefix found further along a line does
    // not count.
    std::vector<std::string> kept;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        for (const auto& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                kept.push_back(line);
                // Without this a line that matches two prefixes would be kept twice and upset the
                // exact comparisons made with the result.
                break;
            }
    return kept;
}

// A private XDG_DATA_HOME (so the first level opens) and a folder for the test's own scripts.
class ScenarioRun : public PrivateHome {
  protected:
    // Written in binary mode so that the bytes and line ends of `text` reach the parser unchanged.
    // The stream is a temporary, closed at the end of its statement, so the file is complete
    // before the path is handed to another process. A second script of the same name replaces the
    // first.
    std::filesystem::path WriteScript(const std::string& name, const std::string& text) {
        auto path = home_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The single quotes keep a path with spaces as one argument; a path that itself holds a single
    // quote would end the quoting early.
    Outcome RunScript(const std::filesystem::path& path) {
        return Spindle("--headless --script '" + path.string() + "'");
    }
};

// The numbers after "touchHolder" fit the rings left below the one lifted. Holder 0 starts with
// three, so the refused drag and the one after it both show 2: the ring had gone home in between.
// Later holder 0 gives its rings away as 2, 1 and 0, and that last drag passes the level.
TEST_F(ScenarioRun, DragsAndTapsPlayTheFirstLevelWithRefusedDropsAndPassIt) {
    Outcome run = RunScript(kScenarios / "first_level.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> expected = {
        "scenario: refused drop",
        "touchHolder : 2",  // drag 0 1
        "当前的台子不可以添加",
        "scenario: solving",
        "touchHolder : 2",       // drag 0 2
        "touchHolder : 2",       // tap 1
        "当前的台子不可以添加",  // tap 2
        "touchHolder : 2",       // tap 1, tap 0
        "touchHolder : 1",       // drag 1 2
        "touchHolder : 2",       // drag 0 1
        "touchHolder : 1",       // drag 0 1
        "touchHolder : 0",       // drag 0 2
        "通过关卡",
        "scenario: done",
    };
    // The filtered output is compared as a whole, so an extra touch, an extra refusal or a changed
    // order fails as surely as a missing line.
    EXPECT_EQ(LinesStartingWith(run.output, {"scenario: ", "touchHolder : ", "当前", "通过关卡"}),
              expected)
        << run.output;
    // A second process reads the store the first one left in the same private home, so this checks
    // what was saved and not what the game held in memory.
    Outcome prefs = Spindle("prefs");
    // The line end is part of the pattern: without it a stored 20 would pass for a 2.
    EXPECT_NE(prefs.output.find("Level\tint\t2\n"), std::string::npos) << prefs.output;
    EXPECT_NE(prefs.output.find("Diamond_Amount\tint\t20\n"), std::string::npos) << prefs.output;
}

// The holders' positions are measured in this process and then used by a script in another one, so
// they are right only while both lay the level out on a screen of the same size.
TEST_F(ScenarioRun, RawTouchesInScreenPixelsDragARingLikeAFinger) {
    // Where the holders of level 1 are on the screen, seen through the game's own camera.
    glm::vec2 from{0.0f}, to{0.0f};
    {
        // The in-memory store keeps this measuring copy of the game from leaving anything in the
        // home that the real run reads. The block ends its life before that run is launched.
        auto game = CreateGameEngine(SPINDLE_DATA_DIR, engine::PreferenceStore::OpenInMemory());
        ASSERT_TRUE(LoadMainScene(*game));
        game->StepFixed();
        ASSERT_EQ(qa::BoardHolderCount(), 3);
        auto a = qa::HolderScreenPoint(*game, *qa::BoardHolder(0));
        auto b = qa::HolderScreenPoint(*game, *qa::BoardHolder(2));
        // Both points must exist before they are dereferenced below; a failed assertion leaves the
        // test here.
        ASSERT_TRUE(a && b);
        from = *a;
        to = *b;
    }
    auto at = [](glm::vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    std::string script = "touch began " + at(from) + "\n";
    // Starting at 1 and dividing by 36 spreads the move evenly and ends exactly on the target:
    // over 360 pixels each step is 10, step 18 is halfway and step 36 gives a factor of 1.
    for (int i = 1; i <= 36; ++i)
        script += "touch moved " + at(from + (to - from) * (static_cast<float>(i) / 36.0f)) + "\n";
    script += "touch stationary " + at(to) + "\ntouch ended " + at(to) + "\nwait 1\ntap 2\n";

    Outcome run = RunScript(WriteScript("touches.txt", script));
    // The prefix of the refusal is among those filtered below, so a drop that holder 2 turned down
    // would show up as an extra line.
    ASSERT_EQ(run.status, 0) << run.output;
    // The 2 lifted from holder 0 is the only ring holder 2 has when tapped.
    EXPECT_EQ(LinesStartingWith(run.output, {"touchHolder : ", "当前"}),
              (std::vector<std::string>{"touchHolder : 2", "touchHolder : 0"}))
        << run.output;
}

TEST_F(ScenarioRun, ALiftHoldsTheRingUpUntilTheNextStepLetsItGoBetweenHolders) {
    // Held halfway from holder 0 to holder 2, over the full holder 1: the wait lets go there and
    // the drop is refused, so the ring goes home and the drag that follows lifts it again.
    Outcome run = RunScript(WriteScript("lift.txt",
                                        "lift 0 2\n"
                                        "log scenario: held\n"
                                        "wait 1\n"
                                        "log scenario: let go\n"
                                        "drag 0 2\n"
                                        "wait 1\n"
                                        "tap 2\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    // The order carries the proof. "held" comes before the refusal, so the lift itself did not let
    // go; the refusal comes before "let go", so the wait did. The second 2 shows the ring was home
    // again, and the closing 0 that it reached holder 2 on the second try.
    EXPECT_EQ(LinesStartingWith(run.output, {"scenario: ", "touchHolder : ", "当前"}),
              (std::vector<std::string>{"touchHolder : 2", "scenario: held", "当前的台子不可以添加",
                                        "scenario: let go", "touchHolder : 2", "touchHolder : 0"}))
        << run.output;
}

// Covers mistakes visible in the text alone and ones that need the running game, such as a holder
// the board lacks or a button that is hidden. Both kinds must end the same way: status 2 and a
// message that begins with the file and line.
TEST_F(ScenarioRun, AMistakeStopsTheRunWithStatusTwoNamingFileAndLine) {
    // `message` is only searched for, right after the line number, so an entry may give just the
    // beginning of the full message. Both members are borrowed pointers: strings built at run time
    // must outlive the table.
    struct Case {
        const char* line;
        const char* message;
    };
    // A file name the file system cannot take is a mistake of the line, not a failed write.
    const std::string longShot = "screenshot " + std::string(300, 's') + ".png";
    // The name is 300 letters plus ".png", 304 bytes in all. The message quotes the first 48 bytes
    // and gives the full length, so a huge argument cannot flood the output.
    const std::string longShotWhy = "screenshot file \"" + std::string(48, 's') +
                                    "... (304 bytes)\" has a name of 304 bytes, more than the 255 "
                                    "it can have";
    const Case cases[] = {
        {"jump 1", "unknown command \"jump\""},
        {"Tap 1", "unknown command \"Tap\""},
        {"tap 99", "holder 99 does not exist; the board has 3 holders"},
        {"drag 0 3", "holder 3 does not exist; the board has 3 holders"},
        {"tap -1", "holder -1 does not exist"},
        {"tap 99999999999999999999", "holder 99999999999999999999 does not exist"},
        {"tap one", "holder \"one\" is not a whole number"},
        {"tap 1.0", "holder \"1.0\" is not a whole number"},
        {"tap 0 1", "too many arguments; use: tap H"},
        {"drag 0", "too few arguments; use: drag H1 H2"},
        {"lift 0", "too few arguments; use: lift H1 H2"},
        {"lift 3 0", "holder 3 does not exist; the board has 3 holders"},
        {"wait soon", "wait takes seconds from 0 to 3600, not \"soon\""},
        {"wait -1", "wait takes seconds"},
        {"wait nan", "wait takes seconds"},
        {"wait 1e9", "wait takes seconds"},
        {"frames 2.5", "frames takes a whole number from 0 to 216000, not \"2.5\""},
        {"frames 99999999999999999999", "frames takes a whole number"},
        {"touch began 10", "too few arguments; use: touch began|moved"},
        {"touch pressed 1 2", "unknown touch phase \"pressed\""},
        {"touch began 1 inf", "coordinate \"inf\" is not a finite number"},
        {"touch began 1e30 1", "coordinate \"1e30\" is far off the screen"},
        {"log   # nothing to say", "log needs a text"},
        {"click", "click needs the path of a button"},
        {"click UI/NoSuchButton", "no button or switch at \"UI/NoSuchButton\""},
        {"click UI/PlayingUI/UndoButton", "\"UI/PlayingUI/UndoButton\" cannot be pressed: hidden"},
        {"click UI/LevelText", "no button or switch at \"UI/LevelText\""},
        {"click PanelLayer1/Skin/SkinPanel/Panel/CloseButton",
         "no button or switch at"},  // shop not open
        {"type UI/LevelText 5", "no text input at \"UI/LevelText\""},
        {"type PanelLayer1/DebugPanel/Panel/LevelInput 5",
         "\"PanelLayer1/DebugPanel/Panel/LevelInput\" cannot be pressed: hidden"},
        {"type UI/LevelText", "too few arguments; use: type PATH TEXT"},
        {"type UI/LevelText \"5", "the quoted text has no closing quote"},
        {"screenshot", "screenshot needs the name of a PNG file"},
        {longShot.c_str(), longShotWhy.c_str()},
        {"ad", "too few arguments; use: ad close"},
        {"ad open", "unknown advert action \"open\"; use: ad close"},
        {"screenshot shot.png", "screenshot needs the window; run the scenario without --headless"},
    };
    for (const Case& c : cases) {
        auto path = WriteScript("bad.txt", std::string("# a mistake on line 3\nframes 2\n") +
                                               c.line + "\nlog never reached\n");
        Outcome run = RunScript(path);
        EXPECT_EQ(run.status, 2) << c.line << "\n" << run.output;
        EXPECT_NE(run.output.find(path.string() + ":3: " + c.message), std::string::npos)
            << c.line << "\n"
            << run.output;
        EXPECT_EQ(run.output.find("never reached"), std::string::npos) << c.line;
    }
}

// `ad close` on the mediation's own adverts, shown straight through it on a bare engine.
class AdClose : public ::testing::Test {
  protected:
    // The listener is in place before `Init`, and what it heard while the adverts loaded is
    // cleared at the end, so each test sees only the events of its own steps. Only the
    // interstitial is asked for; the rewarded video has to become available without a request.
    void SetUp() override {
        ads().Subscribe([this](const engine::AdEvent& e) { heard_.push_back(e.kind); });
        ads().Init("key");
        ads().LoadInterstitial();
        engine_.RunSeconds(3.0f);  // the interstitial and a rewarded video loaded
        ASSERT_TRUE(ads().IsInterstitialReady());
        ASSERT_TRUE(ads().IsRewardedVideoAvailable());
        heard_.clear();
    }
    engine::AdMediationStandIn& ads() { return engine_.adMediation(); }
    // Returns the empty string when the scenario ran through. A text that does not parse gives its
    // parse error instead, so the caller's comparison with "" fails too. `EXPECT` is needed here
    // because `ASSERT` works only in functions that return void.
    std::string Run(const std::string& text) {
        auto parsed = qa::ParseScenario(text, "ads.txt");
        EXPECT_TRUE(parsed.scenario) << parsed.error;
        return parsed.scenario ? qa::RunScenario(engine_, *parsed.scenario) : parsed.error;
    }
    // Tells whether an event of this kind came at all since the last clear, whatever its position
    // or number.
    bool Heard(engine::AdEventKind kind) const {
        return std::find(heard_.begin(), heard_.end(), kind) != heard_.end();
    }

    // Declared before `engine_`, so it is built first and destroyed last, and is there for the
    // whole life of the engine.
    engine::LogCapture log_;
    engine::Engine engine_{engine::EngineOptions{}};
    std::vector<engine::AdEventKind> heard_;
};

TEST_F(AdClose, ClosesTheInterstitialOnScreenAsThePlayerWould) {
    ads().ShowInterstitial();
    // Gives the interstitial a second on screen before the script closes it.
    engine_.RunSeconds(1.0f);
    EXPECT_EQ(Run("ad close\n"), "");
    EXPECT_FALSE(ads().screen());
    // The script has no wait after `ad close`, so the event must have been delivered by the time
    // `RunScenario` returns.
    EXPECT_TRUE(Heard(engine::AdEventKind::InterstitialClosed)) << "heard in the frame after";
    EXPECT_TRUE(log_.Contains("ad close: the player closes the interstitial"));
}

TEST_F(AdClose, ARewardedVideoClosedEarlyRewardsNothing) {
    ads().ShowRewardedVideo();
    // The video is closed two seconds in; the 20 seconds that follow give a late reward or end
    // event time to arrive and be caught below.
    EXPECT_EQ(Run("wait 2\nad close\nwait 20\n"), "");
    EXPECT_TRUE(Heard(engine::AdEventKind::RewardedVideoClosed));
    EXPECT_FALSE(Heard(engine::AdEventKind::RewardedVideoRewarded));
    EXPECT_FALSE(Heard(engine::AdEventKind::RewardedVideoEnded));
}

TEST_F(AdClose, WithNothingOnScreenItSaysSoAndGoesOn) {
    // Closing nothing is no mistake: the result is empty and the next line of the script still
    // runs.
    EXPECT_EQ(Run("ad close\nlog after\n"), "");
    EXPECT_TRUE(log_.Contains("ad close: no advert on screen; going on"));
    EXPECT_TRUE(log_.Contains("after"));
    EXPECT_TRUE(heard_.empty());
}

TEST_F(ScenarioRun, ClicksPressButtonsThroughTheScreen) {
    // The drag has to come before the undo click: that button is hidden on a fresh board, as the
    // table of mistakes above shows, and clicking a hidden button stops the run.
    auto path = WriteScript("settings.txt",
                            "click UI/MainUI/SettingsButton\n"
                            "click UI/SettingsUI/Panel/AudioButton\n"
                            "click UI/SettingsUI/Panel/CloseButton\n"
                            "drag 0 2\n"
                            "click UI/PlayingUI/UndoButton\n"
                            "click UI/PlayingUI/RefreshButton\n"
                            "log restarted\n");
    Outcome run = RunScript(path);
    // Status 0 already proves that every button in the script was there and could be pressed,
    // since a failed click ends the run with status 2.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("restarted"), std::string::npos);
    Outcome prefs = Spindle("prefs");
    // The sound setting is read back by a separate process, so the click on the audio button must
    // have reached the store and not just the screen.
    EXPECT_NE(prefs.output.find("volume\tfloat\t0\n"), std::string::npos) << prefs.output;
}

TEST_F(ScenarioRun, WithDebugAScenarioDrivesTheDebugPanelByTypingAndClicking) {
    const auto script = kScenarios / "debug_panel.txt";
    Outcome run = Spindle("--debug --headless --script '" + script.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    // The second entry has nothing after the colon, so the add action is also logged when it has
    // no number to show.
    EXPECT_EQ(LinesStartingWith(run.output, {"OnAddDiamond", "scenario: "}),
              (std::vector<std::string>{"OnAddDiamond : 250",
                                        "OnAddDiamond : ", "scenario: debug panel closed"}));
    Outcome prefs = Spindle("prefs");
    EXPECT_NE(prefs.output.find("Level\tint\t6\n"), std::string::npos) << "7, then one back";
    EXPECT_NE(prefs.output.find("Diamond_Amount\tint\t260\n"), std::string::npos) << prefs.output;
    // Counts the stored unlock entries without looking at which skins they name or what value they
    // hold.
    EXPECT_EQ(LinesStartingWith(prefs.output, {"skin_unlock_"}).size(), 16u) << prefs.output;

    // Without --debug the settings button opens the settings: the panel's input is not there.
    Outcome plain = RunScript(script);
    // The same script must fail without the option, which shows that `--debug` made the difference
    // in the first run. The preferences were read before this run, so it cannot affect those
    // checks.
    EXPECT_EQ(plain.status, 2) << plain.output;
    EXPECT_NE(plain.output.find(script.string() + ":4: \"PanelLayer1/DebugPanel/Panel/LevelInput\" "
                                                  "cannot be pressed: hidden"),
              std::string::npos)
        << plain.output;
}

TEST_F(ScenarioRun, AScreenshotIsRefusedHeadlessBeforeTheGameStarts) {
    auto path = WriteScript("shot.txt", "log scenario: started\nframes 2\nscreenshot main.png\n");
    Outcome run = RunScript(path);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(run.output, path.string() +
                              ":3: screenshot needs the window; run the scenario without "
                              "--headless\n");
    // A relative name, looked up in the directory the test runs in; a file of that name already
    // lying there would fail the check.
    EXPECT_FALSE(std::filesystem::exists("main.png"));
}

TEST_F(ScenarioRun, TheSceneAskedForIsTheOneTheScriptPlays) {
    // "UI/Next" is the skin viewer's button; the main scene has none.
    auto path = WriteScript("viewer.txt", "click UI/Next\nlog scenario: next skin\n");
    Outcome viewer = Spindle("--headless --scene SkinTest --script '" + path.string() + "'");
    EXPECT_EQ(viewer.status, 0) << viewer.output;
    EXPECT_NE(viewer.output.find("scenario: next skin"), std::string::npos) << viewer.output;
    // "holderCount" is used here and in the tests below as the sign that the board was started, so
    // its absence means the main scene did not run.
    EXPECT_EQ(viewer.output.find("holderCount"), std::string::npos) << viewer.output;
    Outcome main = RunScript(path);
    EXPECT_EQ(main.status, 2) << main.output;
    EXPECT_NE(main.output.find(":1: no button or switch at \"UI/Next\""), std::string::npos)
        << main.output;
}

// Shop rolls from a store of 1000 diamonds: the seed the run logged, and every roll step.
struct Rolls {
    // Kept as the text that was logged, so it can be handed back to `--seed` unchanged.
    std::string seed;
    // Holds the script's own "scenario: " lines as well, so comparing two runs also compares where
    // the steps fall between them.
    std::vector<std::string> steps;
};

class SeededRolls : public ScenarioRun {
  protected:
    // Every call gets a store file of its own with 1000 diamonds. A shared store would carry over
    // what the earlier run spent and unlocked, and then the same seed could no longer be expected
    // to give the same steps.
    Rolls Roll(const std::string& seedOption) {
        auto store = home_ / ("rolls-" + std::to_string(runs_++) + ".db");
        // Nothing here holds on to the store past this statement; the child process opens the same
        // file next.
        engine::PreferenceStore::Open(store)->SetInt("Diamond_Amount", 1000);
        Outcome run = Spindle("--headless --prefs '" + store.string() + "' --script '" +
                              (kScenarios / "shop_roll.txt").string() + "' " + seedOption);
        EXPECT_EQ(run.status, 0) << run.output;
        Rolls rolls;
        auto seeds = LinesStartingWith(run.output, {"random seed "});
        // One seed line is expected whether or not a seed was given on the command line.
        EXPECT_EQ(seeds.size(), 1u) << run.output;
        // `EXPECT` does not stop the function, and `front()` on an empty vector is undefined,
        // hence the check.
        if (!seeds.empty())
            rolls.seed = seeds.front().substr(std::string("random seed ").size());
        rolls.steps = LinesStartingWith(run.output, {"当前滚动到：", "scenario: "});
        // Two rolls of 16 to 23 steps each: the store held enough for both.
        const auto steps = static_cast<std::size_t>(std::count_if(
            rolls.steps.begin(), rolls.steps.end(),
            [](const std::string& line) { return line.starts_with("当前滚动到："); }));
        // 32 is twice 16 and 46 is twice 23. Had the second roll been refused, there would be at
        // most 23 steps, well short of the lower bound.
        EXPECT_GE(steps, 32u) << run.output;
        EXPECT_LE(steps, 46u) << run.output;
        return rolls;
    }
    // Gives each store its own file name within a test; it starts at 0 again in the next one,
    // because every test gets a new fixture object.
    int runs_ = 0;
};

TEST_F(SeededRolls, AGivenSeedRollsTheSameEveryTime) {
    Rolls first = Roll("--seed 12345");
    Rolls again = Roll("--seed 12345");
    EXPECT_EQ(first.seed, "12345");
    // The steps are compared between the two runs and not with a stored list, so the test holds
    // for whatever sequence the seed produces.
    EXPECT_EQ(first.steps, again.steps);
}

TEST_F(SeededRolls, ALaunchWithoutASeedRollsFromAFreshOneThatReplaysIt) {
    Rolls first = Roll("");
    Rolls second = Roll("");
    // An empty seed would make the replays below pass `--seed` without a value.
    ASSERT_FALSE(first.seed.empty());
    EXPECT_NE(first.seed, second.seed) << "equal once in four billion launches";
    // Replays each run from the seed it logged, which shows that the logged value is the one the
    // rolls really used.
    EXPECT_EQ(Roll("--seed " + first.seed).steps, first.steps);
    EXPECT_EQ(Roll("--seed " + second.seed).steps, second.steps);
}

TEST_F(ScenarioRun, AMissingScriptIsRefusedBeforeTheGameStarts) {
    auto missing = home_ / "no-such-scenario.txt";
    // Two paths that cannot be read as a script: one that does not exist and one that is a
    // directory.
    for (const auto& path : {missing, home_}) {
        Outcome run = RunScript(path);
        EXPECT_EQ(run.status, 2) << run.output;
        // The output must begin with the bare path and a colon; no line number follows, since no
        // line was read.
        EXPECT_EQ(run.output.rfind(path.string() + ": ", 0), 0u) << run.output;
        EXPECT_EQ(run.output.find("holderCount"), std::string::npos) << run.output;
    }
}

// `--script /dev/zero` once grew until the kernel killed it, and a FIFO kept the run waiting for
// a writer that never came: only a regular file is read, and no more of it than the bound.
TEST_F(ScenarioRun, AFifoOrADeviceIsRefusedAsNotARegularFileBeforeTheGameStarts) {
    const auto fifo = home_ / "pipe.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::filesystem::path path;
        const char* message;
    } cases[] = {
        {fifo, "is a FIFO, not a regular file"},
        {"/dev/zero", "is a device, not a regular file"},
        {"/dev/null", "is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        // Nobody writes into the FIFO: a run that opened it to read would wait for ever.
        Outcome run =
            RunCommand("XDG_DATA_HOME='" + home_.string() + "' timeout 120 '" +
                       SPINDLE_BIN_DIR "/spindle' --headless --script '" + c.path.string() + "'");
        // `timeout` exits with 124 when it had to stop the program, which tells a blocked run from
        // one that failed in another way.
        EXPECT_NE(run.status, 124) << c.path << ": still blocked after 120 s, stopped";
        EXPECT_EQ(run.status, 2) << c.path << "\n" << run.output;
        EXPECT_EQ(run.output.rfind(c.path.string() + ": " + c.message, 0), 0u) << run.output;
        EXPECT_EQ(run.output.find("holderCount"), std::string::npos) << run.output;
    }
}

TEST_F(ScenarioRun, AScriptPastFourMiBOrALinePast64KiBIsRefusedAtItsLine) {
    // 80 000 lines of 64 bytes: 4 MiB falls on line 65 537.
    std::string big;
    for (int i = 0; i < 80'000; ++i)
        big += "frames 0 # sixty-four bytes to a line, its comment included ...\n";
    // 80,000 times 64 is 5,120,000 bytes, past the 4,194,304 allowed. The check guards the test
    // itself: should the bound be raised, this text would no longer cross it.
    ASSERT_GT(big.size(), qa::kMaxScenarioBytes);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(
                                     big.begin(), big.begin() + qa::kMaxScenarioBytes, '\n'));
    // The lengths include the whole line: "log " and 70,000 letters make 70,004 bytes, and the
    // comment's leading # makes 65,537, one past the limit. So comments are bound by it too, and
    // the empty line before that one is counted in its number.
    const struct {
        std::string name;
        std::string text;
        std::string message;
    } cases[] = {
        {"big.txt", big,
         ":" + std::to_string(line) + ": the scenario passes 4194304 bytes (4 MiB) here"},
        {"long-line.txt", "frames 1\nlog " + std::string(70'000, 'x') + "\nframes 1\n",
         ":2: a line of 70004 bytes, more than 65536 (64 KiB)"},
        {"long-comment.txt", "frames 1\n\n#" + std::string(65'536, '#') + "\n",
         ":3: a line of 65537 bytes, more than 65536 (64 KiB)"},
    };
    for (const auto& c : cases) {
        auto path = WriteScript(c.name, c.text);
        Outcome run = RunScript(path);
        // Only the first 400 bytes are shown on failure, since the scripts here are large enough
        // to bury the report.
        EXPECT_EQ(run.status, 2) << c.name << "\n" << run.output.substr(0, 400);
        EXPECT_EQ(run.output.rfind(path.string() + c.message, 0), 0u) << c.name << "\n"
                                                                      << run.output.substr(0, 400);
        EXPECT_EQ(run.output.find("holderCount"), std::string::npos) << c.name;
    }
    // At the bounds themselves a script still runs.
    std::string line64k = "log " + std::string(qa::kMaxScenarioLineBytes - 4, 'y');
    Outcome run = RunScript(WriteScript("at-bound.txt", "frames 1\n" + line64k + "\n"));
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 400);
    EXPECT_NE(run.output.find(std::string(200, 'y') + " … (65532 bytes)\n"), std::string::npos)
        << "the line it logs is cut";
}

// Standard output is one of the log's sinks: a line repeated to the end of the run is counted
// as the run exits.
TEST_F(ScenarioRun, ALineRepeatedUntilTheRunEndsIsCountedAtExit) {
    Outcome run = RunScript(WriteScript("repeats.txt",
                                        "frames 1\nlog same\nlog same\nlog other\nlog same\n"
                                        "log same\nlog same\n"));
    ASSERT_EQ(run.status, 0) << run.output;
    const auto start = run.output.find("same\n");
    ASSERT_NE(start, std::string::npos) << run.output;
    // Compared from the first "same" to the very end of the output. Two equal lines give one and a
    // count of 1, which "other" brings out; the last three give one and a count of 2, which
    // nothing but the exit can bring out.
    EXPECT_EQ(run.output.substr(start),
              "same\n… (repeated 1 time)\nother\nsame\n… (repeated 2 times)\n");
}

TEST(ScenarioParser, ReadsCommentsSpacingAndWindowsLineEnds) {
    auto parsed = qa::ParseScenario(
        "# header\r\n\r\n\twait 0.25   # a quarter\r\n  frames 0\r\ntap 2\r\n"
        "touch cancelled -1.5 2e2\r\nlog  two  words \r\n# end",
        "s.txt");
    ASSERT_TRUE(parsed.scenario) << parsed.error;
    using Kind = qa::ScenarioCommand::Kind;
    const auto& commands = parsed.scenario->commands;
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].kind, Kind::Wait);
    // Exact comparison works because 0.25 has an exact binary form.
    EXPECT_EQ(commands[0].seconds, 0.25);
    EXPECT_EQ(commands[0].line, 3u);
    EXPECT_EQ(commands[1].kind, Kind::Frames);
    EXPECT_EQ(commands[1].frames, 0);
    EXPECT_EQ(commands[2].kind, Kind::Tap);
    EXPECT_EQ(commands[2].holder, 2);
    EXPECT_EQ(commands[3].kind, Kind::Touch);
    // The script's spelling has two l's; the engine's phase is written with one.
    EXPECT_EQ(commands[3].phase, engine::TouchPhase::Canceled);
    EXPECT_EQ(commands[3].point, glm::vec2(-1.5f, 200.0f));
    EXPECT_EQ(commands[4].kind, Kind::Log);
    // The blanks between the words stay, while those around the text and the carriage return are
    // dropped.
    EXPECT_EQ(commands[4].text, "two  words");
    EXPECT_EQ(commands[4].line, 7u);
}

TEST(ScenarioParser, TypeTakesAPathAndTheRestOfTheLineOrOneQuotedText) {
    // Unquoted text loses the blanks at both ends and keeps those inside; quotes are how a script
    // types outer blanks or nothing at all. In the last row the script reads "say \"hi\" \\",
    // where each backslash makes the next character literal, leaving say "hi" and one backslash.
    const struct {
        const char* line;
        const char* path;
        const char* typed;
    } cases[] = {
        {"type A/Field 7", "A/Field", "7"},
        {"type  A/Field   two  words  ", "A/Field", "two  words"},
        {"type A/Field \" 7 \"", "A/Field", " 7 "},
        {"type A/Field \"\"", "A/Field", ""},
        {"type A/Field \"say \\\"hi\\\" \\\\\"", "A/Field", "say \"hi\" \\"},
    };
    for (const auto& c : cases) {
        auto parsed = qa::ParseScenario(c.line, "s.txt");
        ASSERT_TRUE(parsed.scenario) << c.line << ": " << parsed.error;
        // `at` throws on an empty list, so a scenario without commands fails the test instead of
        // reading past the end.
        const auto& command = parsed.scenario->commands.at(0);
        EXPECT_EQ(command.kind, qa::ScenarioCommand::Kind::Type) << c.line;
        // For this command `text` holds the path of the field and `typed` the text to enter.
        EXPECT_EQ(command.text, c.path) << c.line;
        EXPECT_EQ(command.typed, c.typed) << c.line;
    }
    const struct {
        const char* line;
        const char* error;
    } mistakes[] = {
        {"type", "s.txt:1: too few arguments; use: type PATH TEXT"},
        {"type A/Field", "s.txt:1: too few arguments"},
        {"type A/Field \"7", "s.txt:1: the quoted text has no closing quote"},
        {"type A/Field \"7\" 8", "s.txt:1: type takes one quoted text and nothing after it"},
        {"type A/Field \"a\\nb\"", "s.txt:1: inside a quoted text, a backslash goes before"},
    };
    for (const auto& m : mistakes) {
        auto parsed = qa::ParseScenario(m.line, "s.txt");
        EXPECT_FALSE(parsed.scenario) << m.line;
        // Each `error` is the beginning of the message, so the table need not repeat the longer
        // ones in full.
        EXPECT_EQ(parsed.error.rfind(m.error, 0), 0u) << m.line << ": " << parsed.error;
    }
}

// Damages a valid script in 3000 ways and checks what holds for any input: either a scenario whose
// commands have line numbers within the text and holders that are not negative, or an error that
// names a line of the text.
TEST(ScenarioParser, AnyBytesGiveAScenarioOrAMessageNamingALineOfTheText) {
    std::ifstream in(kScenarios / "first_level.txt", std::ios::binary);
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(original.empty());
    using namespace std::string_literals;
    // The `s` suffix keeps the zero byte in the middle. Built from a plain literal, the string
    // would end there and lose the zero and the letters after it.
    const std::string alphabet = "0123456789 -+.eE#\n\r\t\0xinfa"s;
    // A fixed seed, with plain remainders in place of the library's distributions, gives the same
    // edits on every run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        for (int edit = 1 + static_cast<int>(random() % 8); edit > 0; --edit) {
            // The position may be one past the last byte, where an insertion appends. Nothing can
            // be erased there, so the check below turns that case into an insertion.
            std::size_t at = random() % (text.size() + 1);
            // Half the bytes come from the alphabet of digits, signs, blanks and line ends, which
            // damages numbers and line structure; the other half can be any of the 256 values.
            char byte = random() % 2 ? alphabet[random() % alphabet.size()]
                                     : static_cast<char>(random() % 256);
            if (random() % 3 == 0 && at < text.size())
                text.erase(at, 1 + random() % 6);
            else
                text.insert(at, 1 + random() % 3, byte);
        }
        auto parsed = qa::ParseScenario(text, "fuzz");
        // One more than the line ends, so a text that ends in a line end counts an empty last
        // line.
        std::size_t lines =
            1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        if (parsed.scenario) {
            for (const auto& command : parsed.scenario->commands) {
                EXPECT_GE(command.line, 1u);
                EXPECT_LE(command.line, lines);
                EXPECT_GE(command.holder, 0);
                EXPECT_GE(command.target, 0);
            }
            continue;
        }
        ++refused;
        std::size_t line = 0;
        // Reads the line number back out of the message; a message without one stops the test,
        // since there would be nothing to compare.
        ASSERT_EQ(std::sscanf(parsed.error.c_str(), "fuzz:%zu: ", &line), 1) << parsed.error;
        EXPECT_GE(line, 1u);
        EXPECT_LE(line, lines) << parsed.error;
    }
    // Were every damaged text accepted, the checks on messages would not have run at all and the
    // test would prove little.
    EXPECT_GT(refused, 0);  // the edits do reach the checks
}

}  // namespace
