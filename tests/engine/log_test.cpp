/*
 * Checks how the log folds a line that repeats: the first is passed on at once, the repeats are
 * only counted, and the count goes out as a line of its own when something ends the run. A
 * different line, a flush, and a sink being added or removed all end it. LogCapture stands in as
 * the sink that records what came through, so a test must create it before it logs.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// What a sink saw, one "level: text" a line.
std::vector<std::string> Seen(const LogCapture& capture) {
    // A copy, so it holds what was seen at this moment and later logging does not change it.
    std::vector<std::string> seen;
    for (const auto& line : capture.lines())
        seen.push_back(std::string(ToString(line.level)) + ": " + line.text);
    return seen;
}

TEST(LogFold, ALineThatComesAgainIsShownOnceAndCountedWhenAnotherComes) {
    LogCapture capture;
    // The first of the 51 is shown, which leaves 50 to count.
    for (int i = 0; i < 51; ++i)
        log::Warning("skin \"x\" refused");
    log::Info("holderCount : 3");
    log::Info("holderCount : 3");
    log::Error("level 1: no record");  // another line ends the fold
    log::Info("level 1: no record");   // the same text at another level is another line
    EXPECT_EQ(Seen(capture), (std::vector<std::string>{
                                 "warning: skin \"x\" refused",
                                 "warning: … (repeated 50 times)",
                                 "info: holderCount : 3",
                                 "info: … (repeated 1 time)",
                                 "error: level 1: no record",
                                 "info: level 1: no record",
                             }));
}

TEST(LogFold, FlushGivesTheCountAndTheSameLineThenStartsAfresh) {
    LogCapture capture;
    // The first flush finds a single "tick" and adds no line. It still ends the run, so the next
    // "tick" is shown again and the two after it are counted; the second of the paired flushes has
    // nothing left to report.
    log::Info("tick");
    log::Flush();
    EXPECT_EQ(capture.lines().size(), 1u) << "nothing repeated, nothing to count";
    log::Info("tick");
    log::Info("tick");
    log::Info("tick");
    log::Flush();
    log::Flush();
    log::Info("tick");
    EXPECT_EQ(Seen(capture),
              (std::vector<std::string>{"info: tick", "info: tick", "info: … (repeated 2 times)",
                                        "info: tick"}));
}

TEST(LogFold, EverySinkSeesTheSameFoldAndANewSinkStartsOneOfItsOwn) {
    // Held by pointer so the test can end this sink while the second one lives on.
    auto first = std::make_unique<LogCapture>();
    log::Info("same");
    log::Info("same");
    LogCapture second;  // a new sink: the repeats so far are counted for the first
    log::Info("same");
    log::Info("same");
    log::Info("other");
    EXPECT_EQ(Seen(*first),
              (std::vector<std::string>{"info: same", "info: … (repeated 1 time)", "info: same",
                                        "info: … (repeated 1 time)", "info: other"}));
    EXPECT_EQ(Seen(second),
              (std::vector<std::string>{"info: same", "info: … (repeated 1 time)", "info: other"}));
    log::Info("other");
    // The last "other" was held back as a repeat. Removing the first sink ends the run for all, so
    // the second sink gets the count too.
    first.reset();  // a sink leaving hears the count before it goes
    EXPECT_EQ(Seen(second).back(), "info: … (repeated 1 time)");
}

TEST(LogFold, TimesCountsALineWithTheRepeatsFoldedAfterIt) {
    LogCapture capture;
    log::Info("buzz");
    log::Info("buzz");
    log::Info("other buzz");
    log::Info("buzz");
    log::Info("buzz");
    log::Info("buzz");  // still being repeated when counted
    // Runs of 2 and 3 make 5, and "other buzz" brings the containing count to 6. Count below sees
    // only the two lines actually shown.
    EXPECT_EQ(capture.Times("buzz"), 5);
    EXPECT_EQ(capture.TimesContaining("buzz"), 6);
    EXPECT_EQ(capture.Times("other buzz"), 1);
    EXPECT_EQ(capture.Times("… (repeated 1 time)"), 1) << "a count is a line of its own";
    EXPECT_EQ(capture.Count("buzz"), 2);
}

TEST(LogFold, ASinkMayLogWhileItIsCalled) {
    LogCapture capture;
    bool inside = false;
    // Answers "ping" by logging from within the call. The text check keeps it from answering its
    // own "pong", and the flag from starting over while it is at work.
    int token = log::AddSink([&inside](LogLevel, std::string_view text) {
        if (inside || text != "ping")
            return;
        inside = true;
        log::Info("pong");
        inside = false;
    });
    log::Info("ping");
    log::Info("ping");  // "pong" came between: not a repeat
    // The sink refers to a local flag, so it has to go before the test returns.
    log::RemoveSink(token);
    EXPECT_EQ(Seen(capture),
              (std::vector<std::string>{"info: ping", "info: pong", "info: ping", "info: pong"}));
}

}  // namespace
}  // namespace engine
