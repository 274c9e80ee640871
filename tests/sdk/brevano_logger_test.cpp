/*
 * Checks a static logging front that passes lines to one replaceable logger, the default logger
 * behind it, and the text of its time stamps. A call comes in one of three forms, plain, tagged or
 * composite; the front builds the final text and hands it to the current logger at the matching
 * level. Most front tests swap in a recorder and compare what arrives, while the default logger is
 * checked through the engine's log. The current logger is shared by the whole process, so a test
 * that replaces it must put the previous one back.
 */
#include "sdk/logging/brevano_logger.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "sdk/logging/local_date_time.h"

namespace {

// Equality covers level and text, so a test can compare a whole list of lines and catch extra or
// missing ones as well.
struct Recorded {
    std::string level;
    std::string text;
    friend bool operator==(const Recorded&, const Recorded&) = default;
};

class RecordingLogger : public IBrevanoLogger {
  public:
    // The text is copied because a view is only sure to be valid during the call.
    void Error(std::string_view msg) override { lines.push_back({"Error", std::string(msg)}); }
    void Info(std::string_view msg) override { lines.push_back({"Info", std::string(msg)}); }
    void Log(std::string_view msg) override { lines.push_back({"Log", std::string(msg)}); }
    void Warn(std::string_view msg) override { lines.push_back({"Warn", std::string(msg)}); }
    std::vector<Recorded> lines;
};

// The layer's lines go to a recorder; the logger in place before comes back afterwards.
class RecordedLogger : public ::testing::Test {
  protected:
    // Both members are initialised before this body runs, so the old logger has been saved and the
    // recorder exists when the swap happens.
    RecordedLogger() : previous_(BrevanoLogger::Instance()) { BrevanoLogger::Instance(recorder_); }
    // Restoring in the destructor also covers a test that leaves early through a failed assertion.
    ~RecordedLogger() override { BrevanoLogger::Instance(previous_); }

    std::shared_ptr<IBrevanoLogger> previous_;
    std::shared_ptr<RecordingLogger> recorder_ = std::make_shared<RecordingLogger>();
};

// The three forms of one level.
struct LevelForms {
    std::string level;
    std::function<void(std::string_view)> one;
    std::function<void(std::string_view, std::string_view)> tagged;
    std::function<void(std::string_view, std::span<const std::string>)> composite;
};

// Each name is overloaded, so lambdas wrap the calls. The function types in LevelForms fix the
// argument types: two views pick the tagged overload, and a view with a span picks the composite
// one.
const std::vector<LevelForms> kLevels = {
    {"Error", [](auto m) { BrevanoLogger::Error(m); },
     [](auto t, auto m) { BrevanoLogger::Error(t, m); },
     [](auto f, auto a) { BrevanoLogger::Error(f, a); }},
    {"Info", [](auto m) { BrevanoLogger::Info(m); },
     [](auto t, auto m) { BrevanoLogger::Info(t, m); },
     [](auto f, auto a) { BrevanoLogger::Info(f, a); }},
    {"Log", [](auto m) { BrevanoLogger::Log(m); }, [](auto t, auto m) { BrevanoLogger::Log(t, m); },
     [](auto f, auto a) { BrevanoLogger::Log(f, a); }},
    {"Warn", [](auto m) { BrevanoLogger::Warn(m); },
     [](auto t, auto m) { BrevanoLogger::Warn(t, m); },
     [](auto f, auto a) { BrevanoLogger::Warn(f, a); }},
};

TEST_F(RecordedLogger, TheOneTextFormHandsTheTextUnchangedToItsLevel) {
    for (const auto& level : kLevels) {
        recorder_->lines.clear();
        // The item in braces must come through as it is, since the plain form does no formatting.
        level.one("Showing banner {0} ...");
        EXPECT_EQ(recorder_->lines,
                  (std::vector<Recorded>{{level.level, "Showing banner {0} ..."}}));
    }
}

TEST_F(RecordedLogger, TheTaggedFormWritesTheLocalTimeTheLayerTheTagAndTheText) {
    for (const auto& level : kLevels) {
        recorder_->lines.clear();
        // The front reads the clock itself, so the time is taken on both sides of the call. If the
        // second changes in between, the line may carry either text, and both are accepted below.
        const std::string before = LocalDateTimeText(std::chrono::system_clock::now());
        level.tagged("BrevanoSauceBehaviour", "Initializing BrevanoSauce v1.0.0 on Brevano");
        const std::string after = LocalDateTimeText(std::chrono::system_clock::now());
        ASSERT_EQ(recorder_->lines.size(), 1u);
        EXPECT_EQ(recorder_->lines[0].level, level.level);
        const std::string rest =
            " - Brevano/BrevanoSauceBehaviour: Initializing BrevanoSauce v1.0.0 on Brevano";
        const std::string& text = recorder_->lines[0].text;
        EXPECT_TRUE(text == before + rest || text == after + rest) << text;
    }
}

TEST_F(RecordedLogger, TheCompositeFormFillsTheFormatWithTheTexts) {
    const std::vector<std::string> texts = {"GamesPlayed:5", "2.5"};
    for (const auto& level : kLevels) {
        recorder_->lines.clear();
        level.composite("TrackGACustomEvent : EventName : {0} : eventValue : {1}", texts);
        EXPECT_EQ(recorder_->lines,
                  (std::vector<Recorded>{
                      {level.level,
                       "TrackGACustomEvent : EventName : GamesPlayed:5 : eventValue : 2.5"}}));
    }
    // A braced list is the composite form too, never the tag form.
    recorder_->lines.clear();
    // In C++20 a braced pair of literals can also turn into a string view, as two char pointers,
    // so this call could fall to the tagged overload. The two-element list is the risky one; the
    // single-element list covers the simpler case.
    BrevanoLogger::Log("{1}/{0}", {"a", "b"});
    BrevanoLogger::Warn("only {0}", {"one"});
    EXPECT_EQ(recorder_->lines, (std::vector<Recorded>{{"Log", "b/a"}, {"Warn", "only one"}}));
}

// A bad format never reaches the level that was called: the only line is an error, even when the
// call was Info or Log.
TEST_F(RecordedLogger, AFormatThatDoesNotFitItsTextsBecomesOneErrorLineNamingIt) {
    for (const auto& level : kLevels) {
        recorder_->lines.clear();
        level.composite("Sending {1}_games_played", std::vector<std::string>{"5"});
        ASSERT_EQ(recorder_->lines.size(), 1u) << level.level;
        EXPECT_EQ(recorder_->lines[0].level, "Error");
        // The position counts from zero: "Sending " takes up 0 to 7, so the item opens at 8. The
        // list holds one text, number 0, so number 1 does not exist.
        EXPECT_EQ(recorder_->lines[0].text,
                  "BrevanoLogger: cannot format \"Sending {1}_games_played\" with 1 text(s): the "
                  "item at 8 names text 1 but the list holds 1");
    }
}

TEST(BrevanoLoggerInstance, StartsAsADebugLoggerAndSettingNoneBringsOneBack) {
    auto previous = BrevanoLogger::Instance();
    // The only fatal check stands before the first swap, so a failure cannot leave the recorder
    // installed for later tests.
    ASSERT_NE(previous, nullptr);
    auto recorder = std::make_shared<RecordingLogger>();
    BrevanoLogger::Instance(recorder);
    EXPECT_EQ(BrevanoLogger::Instance(), recorder);
    // Setting null does not leave the front without a logger; a debug logger takes its place.
    BrevanoLogger::Instance(nullptr);
    EXPECT_NE(dynamic_cast<BrevanoLogger::DebugLogger*>(BrevanoLogger::Instance().get()), nullptr);
    BrevanoLogger::Instance(previous);
}

// Replaces itself with a recorder in the middle of its own call.
class SelfReplacingLogger : public RecordingLogger {
  public:
    explicit SelfReplacingLogger(std::shared_ptr<IBrevanoLogger> next) : next_(std::move(next)) {}
    void Warn(std::string_view msg) override {
        // This drops the front's own reference to the logger that is still running.
        BrevanoLogger::Instance(next_);
        RecordingLogger::Warn(msg);  // still alive: the call holds it
    }

  private:
    std::shared_ptr<IBrevanoLogger> next_;
};

TEST(BrevanoLoggerInstance, ALoggerMayReplaceItselfWhileItWrites) {
    auto previous = BrevanoLogger::Instance();
    auto next = std::make_shared<RecordingLogger>();
    std::weak_ptr<IBrevanoLogger> first;
    {
        // The inner scope ends the local reference, leaving the front as the sole owner. Otherwise
        // the expiry check below would fail whatever the front did.
        auto replacing = std::make_shared<SelfReplacingLogger>(next);
        first = replacing;
        BrevanoLogger::Instance(replacing);
    }
    BrevanoLogger::Warn("first");
    BrevanoLogger::Warn("second");
    // The first logger is gone once its call is over, so the front holds it no longer than the
    // call needs. "first" went to that logger, and just "second" reaches its replacement.
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(next->lines, (std::vector<Recorded>{{"Warn", "second"}}));
    BrevanoLogger::Instance(previous);
}

// The default logger over the engine's log, in a development or a release build.
class DebugLoggerOverEngineLog : public ::testing::Test {
  protected:
    // Clears the capture after the engine is built, so that lines from its construction are not
    // counted as the logger's.
    void Build(bool development) {
        engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{});
        engine_->application().isDevelopmentBuild = development;
        log_.Clear();
    }

    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
    BrevanoLogger::DebugLogger logger_;
};

TEST_F(DebugLoggerOverEngineLog, EachLevelWritesItsKindOfLineAndLogOnlyInADevelopmentBuild) {
    struct Case {
        bool development;
        // Called through the interface, so the debug logger's override runs.
        void (IBrevanoLogger::*level)(std::string_view);
        // Empty when the call must write nothing.
        std::optional<engine::LogLevel> written;
    };
    // Log and Info both write at the info level in a development build; a release build silences
    // Log and leaves the other three unchanged.
    const std::vector<Case> cases = {
        {true, &IBrevanoLogger::Error, engine::LogLevel::Error},
        {true, &IBrevanoLogger::Info, engine::LogLevel::Info},
        {true, &IBrevanoLogger::Log, engine::LogLevel::Info},
        {true, &IBrevanoLogger::Warn, engine::LogLevel::Warning},
        {false, &IBrevanoLogger::Error, engine::LogLevel::Error},
        {false, &IBrevanoLogger::Info, engine::LogLevel::Info},
        {false, &IBrevanoLogger::Log, std::nullopt},
        {false, &IBrevanoLogger::Warn, engine::LogLevel::Warning},
    };
    for (const auto& c : cases) {
        Build(c.development);
        (logger_.*c.level)("Initializing Ads ...");
        if (!c.written) {
            EXPECT_TRUE(log_.lines().empty());
            continue;
        }
        ASSERT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(log_.lines()[0].level, *c.written);
        EXPECT_EQ(log_.lines()[0].text, "Initializing Ads ...");
    }
}

TEST_F(DebugLoggerOverEngineLog, InAReleaseBuildTheTaggedLogIsSilentWhileTheOneTextWarnPrints) {
    auto previous = BrevanoLogger::Instance();
    BrevanoLogger::Instance(nullptr);  // the default logger
    Build(false);
    BrevanoLogger::Log("BrevanoSauceBehaviour", "Initializing BrevanoSauce v1.0.0 on Brevano");
    BrevanoLogger::Log("Initializing Facebook...");
    // All three forms of Log end at the same level, so a release build silences each of them.
    BrevanoLogger::Log("{0}", {"composite"});
    EXPECT_TRUE(log_.lines().empty());
    BrevanoLogger::Warn("BrevanoSauce is already initialized!");
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log_.lines()[0].text, "BrevanoSauce is already initialized!");

    // Building again also clears the capture, so the single line expected below is the new one.
    Build(true);
    BrevanoLogger::Log("BrevanoSauceBehaviour", "Initializing");
    ASSERT_EQ(log_.lines().size(), 1u);
    // Looks for the part after the time stamp, which changes from run to run.
    EXPECT_NE(log_.lines()[0].text.find(" - Brevano/BrevanoSauceBehaviour: Initializing"),
              std::string::npos);
    BrevanoLogger::Instance(previous);
}

TEST(DebugLoggerWithoutEngine, LogCountsAsAReleaseBuild) {
    // The case means something only if no engine from another test is still alive.
    ASSERT_EQ(engine::Engine::TryCurrent(), nullptr);
    engine::LogCapture log;
    BrevanoLogger::DebugLogger logger;
    // Only Log depends on the kind of build. With no engine to ask, it stays silent, while Info is
    // written as usual.
    logger.Log("nothing to ask");
    logger.Info("still written");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "still written");
}

// Local time taken in one zone, whatever the machine's.
class FixedTimeZone : public ::testing::Test {
  protected:
    // Keeps a copy of the old zone, because the pointer from getenv may no longer be valid after
    // setenv. The library is then told to read the variable again, so local time equals UTC during
    // the test.
    FixedTimeZone() {
        if (const char* tz = getenv("TZ"))
            previous_ = tz;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~FixedTimeZone() override {
        // A variable that was not set is removed again and not left empty, since an empty zone is
        // not the same as none.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> previous_;
};

TEST_F(FixedTimeZone, TheDateTimeIsYearMonthDayAndTwentyFourHourTime) {
    struct Case {
        std::int64_t secondsSinceEpoch;
        const char* text;
    };
    // The first time shows 21 and not 09, so the clock has 24 hours. The second lies 245 seconds
    // after midnight on New Year's Day, which checks the change of year, the hour 00 and the
    // leading zeros.
    const Case cases[] = {
        {1798148405, "2026-12-24 21:40:05"},
        {1798761845, "2027-01-01 00:04:05"},
        {0, "1970-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        const std::chrono::system_clock::time_point when{std::chrono::seconds(c.secondsSinceEpoch)};
        EXPECT_EQ(LocalDateTimeText(when), c.text);
    }
}

}  // namespace
