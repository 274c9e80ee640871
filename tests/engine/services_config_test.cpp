/*
 * Feeds the services settings loader the shipped file, inline JSON and unusable input, capturing
 * the log each time. Good input must log nothing. One bad field costs one line and falls back
 * alone, while text that cannot be used as a whole costs one line and yields a full set of
 * defaults. LoadServicesConfig starts from a path and ParseServicesConfig from text plus the name
 * to show in messages.
 */
#include "engine/services/services_config.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/log.h"

namespace engine {
namespace {

TEST(ServicesConfig, TheShippedFileHoldsTheDefaultsThatShowEveryAdvert) {
    LogCapture log;
    ServicesConfig config = LoadServicesConfig(SPINDLE_DATA_DIR "/Services.json");
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    for (const AdFormatConfig* format :
         {&config.interstitial, &config.rewardedVideo, &config.banner}) {
        EXPECT_LE(format->loadSeconds, 3.0);
        EXPECT_TRUE(format->fill);
        EXPECT_FALSE(format->failLoad);
        EXPECT_FALSE(format->failShow);
    }
    EXPECT_EQ(config.interstitial.seconds, 5.0);
    EXPECT_EQ(config.rewardedVideo.seconds, 15.0);
    EXPECT_TRUE(config.cappedPlacements.empty());
    EXPECT_FALSE(config.socialAppId.empty());
    EXPECT_NE(config.socialAppId, "0");
    EXPECT_FALSE(config.socialInitFails);
    EXPECT_EQ(config.bannerHeightDp, 50.0);
}

TEST(ServicesConfig, EveryFieldIsRead) {
    LogCapture log;
    // Values are chosen to differ from the defaults, such as 7 against 5 seconds and 30 against
    // 15, so a field that was skipped shows up. Some fields land elsewhere than their JSON place
    // suggests: cappedPlacements and heightDp sit inside a format's object but are stored on the
    // config itself.
    ServicesConfig config = ParseServicesConfig(R"({
        "interstitial": {"loadSeconds": 0.5, "fill": false, "failLoad": true, "failShow": true,
                         "seconds": 7},
        "rewardedVideo": {"loadSeconds": 1, "seconds": 30, "cappedPlacements": ["SkipLevel", "a b"]},
        "banner": {"loadSeconds": 0, "fill": false, "heightDp": 60},
        "social": {"appId": "42", "initFails": true},
        "ratePrompt": {"answer": "0"}
    })",
                                                "S.json");
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    EXPECT_EQ(config.interstitial.loadSeconds, 0.5);
    EXPECT_FALSE(config.interstitial.fill);
    EXPECT_TRUE(config.interstitial.failLoad);
    EXPECT_TRUE(config.interstitial.failShow);
    EXPECT_EQ(config.interstitial.seconds, 7.0);
    EXPECT_EQ(config.rewardedVideo.loadSeconds, 1.0);
    EXPECT_EQ(config.rewardedVideo.seconds, 30.0);
    // A set compares by content, so the order in the JSON array does not matter.
    EXPECT_EQ(config.cappedPlacements, (std::set<std::string, std::less<>>{"SkipLevel", "a b"}));
    EXPECT_EQ(config.banner.loadSeconds, 0.0);
    EXPECT_FALSE(config.banner.fill);
    EXPECT_EQ(config.bannerHeightDp, 60.0);
    EXPECT_EQ(config.socialAppId, "42");
    EXPECT_TRUE(config.socialInitFails);
    EXPECT_EQ(config.rateAnswer, "0");
}

// Covers wrong types, values out of range and an unknown key, here the misspelt "filll", which is
// reported rather than ignored.
TEST(ServicesConfig, AMalformedFieldGetsOneLineNamingFileAndFieldAndOnlyItsDefault) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Each text holds exactly one bad field beside a good one. In most the good one is "seconds":
    // 9, which differs from the default of 5 and so proves it was read. The 1e300 case swaps the
    // roles: the number is valid JSON but too large to accept.
    const Case cases[] = {
        {R"({"interstitial": {"loadSeconds": -1, "seconds": 9}})", "interstitial.loadSeconds"},
        {R"({"interstitial": {"loadSeconds": "2", "seconds": 9}})", "interstitial.loadSeconds"},
        {R"({"interstitial": {"seconds": 1e300, "loadSeconds": 9}})", "interstitial.seconds"},
        {R"({"interstitial": {"fill": 1, "seconds": 9}})", "interstitial.fill"},
        {R"({"interstitial": {"seconds": 9, "filll": true}})", "interstitial.filll"},
        {R"({"interstitial": {"seconds": 9}, "banner": []})", "banner"},
        {R"({"interstitial": {"seconds": 9}, "banner": {"heightDp": 900}})", "banner.heightDp"},
        {R"({"interstitial": {"seconds": 9}, "rewardedVideo": {"cappedPlacements": [1]}})",
         "rewardedVideo.cappedPlacements"},
        {R"({"interstitial": {"seconds": 9}, "social": {"appId": 7}})", "social.appId"},
        {R"({"interstitial": {"seconds": 9}, "ratePrompt": {"answer": null}})",
         "ratePrompt.answer"},
    };
    ServicesConfig defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture per case keeps the count of one line from including earlier cases.
        LogCapture log;
        ServicesConfig config = ParseServicesConfig(c.text, "data/Services.json");
        ASSERT_EQ(log.lines().size(), 1u);
        // rfind with position 0 matches only at the start of the line. The space after the field
        // name makes the match exact: "interstitial.fill " does not match a line about
        // "interstitial.filll", nor "banner " one about "banner.heightDp".
        EXPECT_EQ(
            log.lines()[0].text.rfind("data/Services.json: field " + std::string(c.field) + " ", 0),
            0u)
            << log.lines()[0].text;
        // The good fields beside it still count; the bad one keeps its default.
        if (std::string(c.field) != "interstitial.seconds") {
            EXPECT_EQ(config.interstitial.seconds, 9.0);
        }
        EXPECT_EQ(config.interstitial.fill, defaults.interstitial.fill);
        EXPECT_EQ(config.cappedPlacements, defaults.cappedPlacements);
        EXPECT_EQ(config.socialAppId, defaults.socialAppId);
        EXPECT_EQ(config.rateAnswer, defaults.rateAnswer);
        EXPECT_EQ(config.bannerHeightDp, defaults.bannerHeightDp);
    }
}

TEST(ServicesConfig, AFileThatCannotBeReadOrParsedGivesOneLineAndTheDefaults) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Truncated JSON, valid JSON of the wrong kind, and empty text. Only the second has fixed
    // wording checked after the name; for the other two the file name prefix is enough.
    const Case cases[] = {{"{\"interstitial\": ", "S.json: "},
                          {"[1, 2]", "S.json: must hold one JSON object"},
                          {"", "S.json: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        ServicesConfig config = ParseServicesConfig(c.text, "S.json");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text.rfind(c.says, 0), 0u) << log.lines()[0].text;
        // The line must also say that defaults are in use, so a reader of the log knows the whole
        // file was dropped and not just one field.
        EXPECT_NE(log.lines()[0].text.find("using the default services settings"),
                  std::string::npos);
        EXPECT_EQ(config.interstitial.seconds, 5.0);
        EXPECT_EQ(config.rewardedVideo.seconds, 15.0);
    }
    LogCapture log;
    // An unreadable file takes the same route as unparsable text: one line starting with the path,
    // then usable defaults instead of an error for the caller to handle.
    ServicesConfig missing = LoadServicesConfig("/nonexistent/Services.json");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.rfind("/nonexistent/Services.json: ", 0), 0u);
    EXPECT_EQ(missing.interstitial.seconds, 5.0);
}

}  // namespace
}  // namespace engine
