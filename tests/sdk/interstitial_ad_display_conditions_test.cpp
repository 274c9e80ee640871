/*
 * Checks when an interstitial may be shown, by replaying short histories of play against a
 * simulated clock and comparing both the answer and the log lines that explain it. A table of
 * cases drives one parameterised test: it starts a run, plays games, perhaps reports an
 * interstitial, moves the clock on and asks. The separate tests after it cover the stored
 * first-run flag, paused time, the description text, a missing engine and the game counter's upper
 * limit. Runs share a preference file, so the order in which engines and conditions are built
 * decides which rule applies.
 */
#include "sdk/ads/interstitial_ad_display_conditions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Building the conditions looks only for the presence of this key and then stores 0 under it, so
// the first construction on an install is the one that finds it missing.
constexpr std::string_view kFirstLaunchKey = "HolvikSauce.Interstitial.FirstAppLaunch";

// Runs of the application on one install: each run is a new engine over the same preference
// file, its clock starting at 0 and advancing by the fixed step as in every headless run.
class InstallRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rationing-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs the
        // string's own writable buffer. Afterwards the pattern holds the real path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The engine is ended before the folder is deleted, because its preference file lies
        // inside.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    void StartRun() {
        engine_.reset();  // one engine at a time: the last run ends before the next begins
        engine::EngineOptions options;
        // Opening the same file in each run is what carries the first-launch key over, as closing
        // and reopening the application would.
        options.prefs = engine::PreferenceStore::Open(dir_ / "prefs.db");
        engine_ = std::make_unique<engine::Engine>(std::move(options));
    }
    // A run on which the rationing was built before: the first-run rule is spent.
    void StartSecondRun() {
        StartRun();
        // Built only for the effect of its constructor, which stores the key. The next run's
        // conditions then find it and start with the time-or-games rule.
        InterstitialAdDisplayConditions firstRun;
        StartRun();
    }
    // Fixed frames until the unscaled clock reads `seconds`, as a scenario's `wait` steps.
    void StepTo(double seconds) {
        // Adding up fixed steps can end a hair below the target. Without the small tolerance that
        // would cost one more frame, and the clock would read slightly past the time a case
        // expects. A target already reached adds no frames.
        while (engine_->time().unscaledTime < seconds - 1e-6)
            engine_->StepFixed();
    }
    static void PlayGames(InterstitialAdDisplayConditions& conditions, int games) {
        for (int i = 0; i < games; ++i)
            conditions.GamePlayed();
    }
    // Empties the capture as well, so a second call returns only what was logged since the first.
    std::vector<std::string> TakeLines() {
        std::vector<std::string> texts;
        for (const auto& line : log_.lines())
            texts.push_back(line.text);
        log_.Clear();
        return texts;
    }

    engine::Engine& engine() { return *engine_; }
    engine::PreferenceStore& prefs() { return engine_->prefs(); }

    engine::LogCapture log_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// Selects which rule the conditions start with: the delay before the first interstitial, or time
// or games since the last one.
enum class Run { FreshInstall, Second };

// The fields stand in the order of the constructor's parameters, so a row's {60, 0, 3} means 60 s
// before the first, no delay between two, and 3 games.
struct Settings {
    int beforeFirst = 60;
    int between = 60;
    int games = 3;
};

// A row reads as a timeline: games, an optional interstitial, more games, then the question. Times
// are readings of the run's own clock, not intervals, so an interstitial at 10 and a question at
// 69 are 59 s apart.
struct RationingCase {
    const char* name;
    Run run;
    Settings settings;
    // Rows without an interstitial leave this at 0, because the test expects the counter to equal
    // the later games alone, and nothing would have reset it.
    int gamesBeforeInterstitial;
    std::optional<double> interstitialAt;  // clock reading when an interstitial ended
    int games;                             // finished after it (or since the start)
    double askAt;                          // clock reading of the question
    bool allowed;
    std::vector<std::string> lines;
};

// Found by GoogleTest through the argument's type, so a failing case is shown by its name and not
// as raw bytes.
void PrintTo(const RationingCase& c, std::ostream* out) {
    *out << c.name;
}

class Rationing : public InstallRuns, public ::testing::WithParamInterface<RationingCase> {};

const std::string kTimeOk = "Time since last interstitial is OK to display a new one.";
const std::string kGamesOk = "Games played since last interstitial is OK to display a new one.";
const std::string kNotMet = "Conditions are not met, not showing an interstitial.";

// The seconds are passed as text because the log drops needless decimals: 11 s appears as "11" but
// 60.5 s as "60.5".
std::string TimeLine(const std::string& seconds, int between = 60) {
    return "Time since last interstitial ad : " + seconds + "s / " + std::to_string(between) + "s";
}
std::string GamesLine(int games, int max = 3) {
    return "Games played since last interstitial ad : " + std::to_string(games) + " / " +
           std::to_string(max);
}

// The same steps serve both rules; the run and the settings in the row decide which one answers.
// The log has to match line for line, so a right answer given for the wrong reason fails too.
TEST_P(Rationing, AllowsAnInterstitialAndSaysWhy) {
    const RationingCase& c = GetParam();
    if (c.run == Run::Second)
        StartSecondRun();
    else
        StartRun();
    // Built before any frame is stepped, so the clock still reads 0 and the flag is examined at
    // the start of the run.
    InterstitialAdDisplayConditions conditions(c.settings.beforeFirst, c.settings.between,
                                               c.settings.games);
    PlayGames(conditions, c.gamesBeforeInterstitial);
    if (c.interstitialAt) {
        // The interstitial is reported at this clock reading, and the games after it are counted
        // from zero. With 5 games before and none after, the question sees 0.
        StepTo(*c.interstitialAt);
        conditions.InterstitialDisplayed();
    }
    PlayGames(conditions, c.games);
    StepTo(c.askAt);
    const bool first = conditions.firstInterstitialDisplayed();
    const float last = conditions.lastInterstitialTime();
    // Drops everything written while the history was set up, leaving only the lines of the
    // question itself.
    log_.Clear();

    EXPECT_EQ(conditions.AreConditionsMet(), c.allowed);
    EXPECT_THAT(TakeLines(), ElementsAreArray(c.lines));
    // Asking changes nothing.
    EXPECT_EQ(conditions.firstInterstitialDisplayed(), first);
    // Exact equality is right for the time below as well, since the value was read just before the
    // question and must not have been touched.
    EXPECT_EQ(conditions.gamesPlayedSinceLastInterstitial(), c.games);
    EXPECT_EQ(conditions.lastInterstitialTime(), last);
}

const Settings kDefaults{};

// Either rule alone is enough, and the limits are inclusive: 60 s of 60 or 3 games of 3 allow, 59
// s with 2 games does not. When both hold, time is the reason given. On a later run the clock
// counts from -1, so a reading of 59.5 already makes 60.5 s and passes, while 58.5 makes 59.5 and
// fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rationing,
    ::testing::Values(
        // The first run: only the time since start counts, the games do not.
        RationingCase{"FreshInstallAt30sAfterFiveGames",
                      Run::FreshInstall,
                      kDefaults,
                      0,
                      {},
                      5,
                      30.0,
                      false,
                      {"Not showing interstitial (only played 30s / 60s before first "
                       "interstitial)."}},
        RationingCase{"FreshInstallAt59_5s",
                      Run::FreshInstall,
                      kDefaults,
                      0,
                      {},
                      0,
                      59.5,
                      false,
                      {"Not showing interstitial (only played 59.5s / 60s before first "
                       "interstitial)."}},
        RationingCase{"FreshInstallAt60s",
                      Run::FreshInstall,
                      kDefaults,
                      0,
                      {},
                      5,
                      60.0,
                      true,
                      {"Showing first interstitial after 60s / 60s"}},
        RationingCase{"FreshInstallAt90s",
                      Run::FreshInstall,
                      kDefaults,
                      0,
                      {},
                      0,
                      90.0,
                      true,
                      {"Showing first interstitial after 90s / 60s"}},
        RationingCase{"FreshInstallAnHourIn",
                      Run::FreshInstall,
                      kDefaults,
                      0,
                      {},
                      0,
                      3600.0,
                      true,
                      {"Showing first interstitial after 3600s / 60s"}},
        // A later run: the last interstitial counts as at -1 s.
        RationingCase{"SecondRunAt59_5s",
                      Run::Second,
                      kDefaults,
                      0,
                      {},
                      0,
                      59.5,
                      true,
                      {TimeLine("60.5"), GamesLine(0), kTimeOk}},
        RationingCase{"SecondRunAt58_5s",
                      Run::Second,
                      kDefaults,
                      0,
                      {},
                      0,
                      58.5,
                      false,
                      {TimeLine("59.5"), GamesLine(0), kNotMet}},
        RationingCase{"SecondRunAt10sAfterThreeGames",
                      Run::Second,
                      kDefaults,
                      0,
                      {},
                      3,
                      10.0,
                      true,
                      {TimeLine("11"), GamesLine(3), kGamesOk}},
        RationingCase{"SecondRunAt10sAfterTwoGames",
                      Run::Second,
                      kDefaults,
                      0,
                      {},
                      2,
                      10.0,
                      false,
                      {TimeLine("11"), GamesLine(2), kNotMet}},
        RationingCase{"SecondRunBothRulesHoldTimeIsNamed",
                      Run::Second,
                      kDefaults,
                      0,
                      {},
                      4,
                      70.0,
                      true,
                      {TimeLine("71"), GamesLine(4), kTimeOk}},
        // After an interstitial at T both measures restart.
        RationingCase{"AfterInterstitialAtTPlus59TwoGames",
                      Run::Second,
                      kDefaults,
                      0,
                      10.0,
                      2,
                      69.0,
                      false,
                      {TimeLine("59"), GamesLine(2), kNotMet}},
        RationingCase{"AfterInterstitialAtTPlus60TwoGames",
                      Run::Second,
                      kDefaults,
                      0,
                      10.0,
                      2,
                      70.0,
                      true,
                      {TimeLine("60"), GamesLine(2), kTimeOk}},
        RationingCase{"AfterInterstitialThreeGamesBeforeTPlus60",
                      Run::Second,
                      kDefaults,
                      0,
                      10.0,
                      3,
                      40.0,
                      true,
                      {TimeLine("30"), GamesLine(3), kGamesOk}},
        RationingCase{"AnHourAfterTheInterstitial",
                      Run::Second,
                      kDefaults,
                      0,
                      600.0,
                      0,
                      4200.0,
                      true,
                      {TimeLine("3600"), GamesLine(0), kTimeOk}},
        RationingCase{"GamesBeforeTheInterstitialAreForgotten",
                      Run::Second,
                      kDefaults,
                      5,
                      10.0,
                      0,
                      20.0,
                      false,
                      {TimeLine("10"), GamesLine(0), kNotMet}},
        RationingCase{"FirstInterstitialOfAFreshInstallAtTPlus59",
                      Run::FreshInstall,
                      kDefaults,
                      0,
                      60.0,
                      2,
                      119.0,
                      false,
                      {TimeLine("59"), GamesLine(2), kNotMet}},
        RationingCase{"FirstInterstitialOfAFreshInstallAtTPlus60",
                      Run::FreshInstall,
                      kDefaults,
                      0,
                      60.0,
                      2,
                      120.0,
                      true,
                      {TimeLine("60"), GamesLine(2), kTimeOk}},
        // Settings of 0 or less pass their rule at once.
        RationingCase{"NoDelayBeforeFirst",
                      Run::FreshInstall,
                      {0, 60, 3},
                      0,
                      {},
                      0,
                      0.0,
                      true,
                      {"Showing first interstitial after 0s / 0s"}},
        RationingCase{"NegativeDelayBeforeFirst",
                      Run::FreshInstall,
                      {-5, 60, 3},
                      0,
                      {},
                      0,
                      0.0,
                      true,
                      {"Showing first interstitial after 0s / -5s"}},
        RationingCase{"NoGamesMaximumOnTheFirstRunWaits",
                      Run::FreshInstall,
                      {60, 60, 0},
                      0,
                      {},
                      0,
                      30.0,
                      false,
                      {"Not showing interstitial (only played 30s / 60s before first "
                       "interstitial)."}},
        RationingCase{"NoDelayBetween",
                      Run::Second,
                      {60, 0, 3},
                      0,
                      10.0,
                      0,
                      10.0,
                      true,
                      {TimeLine("0", 0), GamesLine(0), kTimeOk}},
        RationingCase{"NoGamesMaximum",
                      Run::Second,
                      {60, 60, 0},
                      0,
                      10.0,
                      0,
                      20.0,
                      true,
                      {TimeLine("10"), GamesLine(0, 0), kGamesOk}},
        RationingCase{"NegativeGamesMaximum",
                      Run::Second,
                      {60, 60, -1},
                      0,
                      10.0,
                      0,
                      20.0,
                      true,
                      {TimeLine("10"), GamesLine(0, -1), kGamesOk}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InstallRuns, ConstructionStoresTheFlagAsZero) {
    StartRun();
    // The key must be missing beforehand, or the checks below would not show that the constructor
    // wrote it.
    ASSERT_FALSE(prefs().HasKey(kFirstLaunchKey));
    InterstitialAdDisplayConditions conditions;
    EXPECT_FALSE(conditions.firstInterstitialDisplayed());
    EXPECT_EQ(conditions.gamesPlayedSinceLastInterstitial(), 0);
    EXPECT_EQ(conditions.lastInterstitialTime(), -1.0f);
    const auto entries = prefs().Entries();
    // Exactly one entry shows that the constructor stores nothing else: the settings and the game
    // count are not saved. Entries gives values as text, so the integer 0 is compared as "0".
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, kFirstLaunchKey);
    EXPECT_EQ(entries[0].type, engine::PrefType::Int);
    EXPECT_EQ(entries[0].value, "0");
}

TEST_F(InstallRuns, EveryLaterConstructionStartsWithTheTimeOrGamesRule) {
    StartRun();
    InterstitialAdDisplayConditions first;
    // The second object finds the key that the first one has just stored, so it skips the
    // first-run rule although no interstitial was shown and the run is the same.
    InterstitialAdDisplayConditions sameRun(10, 20, 5);
    EXPECT_FALSE(first.firstInterstitialDisplayed());
    EXPECT_TRUE(sameRun.firstInterstitialDisplayed());

    StartRun();
    InterstitialAdDisplayConditions nextRun;
    EXPECT_TRUE(nextRun.firstInterstitialDisplayed());
    EXPECT_EQ(prefs().GetInt(kFirstLaunchKey, -1), 0);
}

TEST_F(InstallRuns, OnlyTheFlagsExistenceCounts) {
    StartRun();
    // A string under the key counts as present just as an integer would. The constructor then
    // overwrites it, and the read below finds the integer 0 instead of the fallback.
    prefs().SetString(kFirstLaunchKey, "written by something else");
    InterstitialAdDisplayConditions conditions;
    EXPECT_TRUE(conditions.firstInterstitialDisplayed());
    EXPECT_EQ(prefs().GetInt(kFirstLaunchKey, -1), 0);
}

TEST_F(InstallRuns, AWipedStoreIsAFreshInstallAgain) {
    StartSecondRun();
    // Wiping the store removes the key during a second run. The next construction therefore
    // behaves as on a new install and writes the key again.
    prefs().DeleteAll();
    InterstitialAdDisplayConditions conditions;
    EXPECT_FALSE(conditions.firstInterstitialDisplayed());
    EXPECT_TRUE(prefs().HasKey(kFirstLaunchKey));
}

TEST_F(InstallRuns, APausedGameStillCountsTheTimeBeforeTheFirstInterstitial) {
    StartRun();
    InterstitialAdDisplayConditions conditions;
    // A time scale of 0 stops the scaled clock, as a pause does, but not the unscaled one. 3600
    // fixed frames come to 60 s, just enough for the default delay.
    engine().time().timeScale = 0.0f;
    engine().RunFrames(3600);
    // Confirms that the scaled clock really stood still, so the answer below can only come from
    // unscaled time.
    ASSERT_EQ(engine().time().time, 0.0);
    log_.Clear();
    EXPECT_TRUE(conditions.AreConditionsMet());
    EXPECT_THAT(TakeLines(), ElementsAreArray({"Showing first interstitial after 60s / 60s"}));
}

TEST_F(InstallRuns, AnInterstitialEndsTheFirstRunRuleAndRestartsBothMeasures) {
    StartRun();
    InterstitialAdDisplayConditions conditions;
    PlayGames(conditions, 4);
    StepTo(61.0);
    conditions.InterstitialDisplayed();
    EXPECT_TRUE(conditions.firstInterstitialDisplayed());
    EXPECT_EQ(conditions.gamesPlayedSinceLastInterstitial(), 0);
    // The clock is a double and the stored time a float, so the expected value is narrowed in the
    // same way before the exact comparison.
    EXPECT_EQ(conditions.lastInterstitialTime(), static_cast<float>(engine().time().unscaledTime));
}

TEST_F(InstallRuns, DescriptionNamesBeforeFirstThenBetweenThenGames) {
    StartRun();
    // The defaults are 60, 60 and 3. Two of them are equal, so the second description uses three
    // different numbers, which would expose a swapped order.
    EXPECT_EQ(InterstitialAdDisplayConditions().ToString(),
              "Interstitial display conditions = 60s before the first interstitial, 60s OR 3 max "
              "games between two interstitial ads.");
    EXPECT_EQ(InterstitialAdDisplayConditions(10, 20, 5).ToString(),
              "Interstitial display conditions = 10s before the first interstitial, 20s OR 5 max "
              "games between two interstitial ads.");
}

TEST_F(InstallRuns, WithoutAnEngineItRefusesAndSaysSo) {
    // No run is started, so there is neither a store nor a clock. The flag reads false although
    // the key could not be looked up, and the question is answered with a refusal.
    InterstitialAdDisplayConditions conditions;
    EXPECT_FALSE(conditions.firstInterstitialDisplayed());
    EXPECT_FALSE(conditions.AreConditionsMet());
    conditions.InterstitialDisplayed();
    // The report had no clock to read, so the time keeps its starting value instead of taking an
    // invented one.
    EXPECT_EQ(conditions.lastInterstitialTime(), -1.0f);
    EXPECT_EQ(log_.TimesContaining("InterstitialAdDisplayConditions: no "), 3);
    for (const auto& line : log_.lines())
        EXPECT_EQ(line.level, engine::LogLevel::Error) << line.text;
}

struct GamesCase {
    int before;
    int after;
};

class GameCount : public ::testing::TestWithParam<GamesCase> {};

// Counting stops at INT_MAX, because adding one more to a signed integer there is undefined
// behaviour. INT_MAX - 1 is the last value that still rises.
TEST_P(GameCount, OneMoreGameNeverPassesTheTopOfTheInteger) {
    EXPECT_EQ(OneMoreGame(GetParam().before), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Counts, GameCount,
                         ::testing::Values(GamesCase{0, 1}, GamesCase{41, 42},
                                           GamesCase{INT_MAX - 1, INT_MAX},
                                           GamesCase{INT_MAX, INT_MAX}));

}  // namespace
