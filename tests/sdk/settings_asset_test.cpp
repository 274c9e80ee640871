/*
 * Drives BrevanoSettings::Load against JSON files in a throwaway resource folder and checks its
 * three outcomes: settings with no log line, settings with lines about single fields, and no
 * settings with one error line. kFields pairs each JSON key with a reader for the matching member,
 * so one table both builds the input and checks the result. Further tests load the shipped data
 * root and build AdUnits records directly. A LogCapture stands beside each load or record, because
 * what is logged matters as much as what is returned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/runtime/engine.h"
#include "sdk/settings/ad_units.h"
#include "sdk/settings/brevano_settings.h"
#include "support/game_fixture.h"

namespace {

// A resource folder of its own, holding only the settings files a test writes.
class SettingsAssetRoot : public ::testing::Test {
  protected:
    // Two random numbers in the folder name keep test processes that run at the same time out of
    // each other's files. The folder has to exist before WriteAsset is called, since an ofstream
    // creates a file but not its parent directories.
    SettingsAssetRoot() {
        std::random_device seed;
        root_ = std::filesystem::temp_directory_path() /
                ("spindle-sdk-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(root_ / "Resources");
        engine::EngineOptions options;
        options.dataRoot = root_;
        engine_ = std::make_unique<engine::Engine>(std::move(options));
    }
    // The engine is destroyed before its data root is deleted. The removal reports through an
    // error_code because an exception leaving a destructor would end the whole test program; a
    // folder that cannot be removed is left behind.
    ~SettingsAssetRoot() override {
        engine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Opening the stream truncates the file, so a test can call this again and again with new
    // text. Binary mode keeps the bytes as given, and the temporary stream closes at the end of
    // the statement, before Load can read the file.
    void WriteAsset(const std::string& text, const std::string& name = "BrevanoSettings") const {
        std::ofstream(root_ / "Resources" / (name + ".json"), std::ios::binary) << text;
    }
    std::shared_ptr<const BrevanoSettings> Load() { return BrevanoSettings::Load(*engine_); }
    // The tests look for this exact string inside log lines, so it has to spell the path the same
    // way as the loader does.
    std::string AssetFile() const {
        return (root_ / "Resources" / "BrevanoSettings.json").string();
    }

    std::filesystem::path root_;
    std::unique_ptr<engine::Engine> engine_;
    // Members are built before the constructor body runs, so the capture is already in place while
    // the engine is created. A line logged at that point would count in the tests that expect an
    // exact number of lines.
    engine::LogCapture log_;
};

// The lambdas in kFields capture nothing, so each converts to this plain function pointer.
struct FieldCase {
    const char* key;
    const std::string& (*read)(const BrevanoSettings&);
};

// Every field of the asset, in declaration order, with a value of its own.
const std::vector<FieldCase> kFields = {
    {"GameAnalyticsAndroidGameKey", [](auto& s) -> auto& {return s.GameAnalyticsAndroidGameKey;
}  // namespace
}
, {"GameAnalyticsAndroidSecretKey", [](auto& s) -> auto& {return s.GameAnalyticsAndroidSecretKey;
}
}
, {"GameAnalyticsIosGameKey", [](auto& s) -> auto& {return s.GameAnalyticsIosGameKey;
}
}
, {"GameAnalyticsIosSecretKey", [](auto& s) -> auto& {return s.GameAnalyticsIosSecretKey;
}
}
, {"IronSourceIOSAppKey", [](auto& s) -> auto& {return s.IronSourceIOSAppKey;
}
}
, {"IronSourceAndroidAppKey", [](auto& s) -> auto& {return s.IronSourceAndroidAppKey;
}
}
, {"TenjinApiKey", [](auto& s) -> auto& {return s.TenjinApiKey;
}
}
, {"AppsFlyerKey", [](auto& s) -> auto& {return s.AppsFlyerKey;
}
}
, {"IOSAppID", [](auto& s) -> auto& {return s.IOSAppID;
}
}
, {"AppleID", [](auto& s) -> auto& {return s.AppleID;
}
}
, {"AndroidID", [](auto& s) -> auto& {return s.AndroidID;
}
}
,
}
;

// The key is part of the value, so a field read into the wrong member fails the comparison. The
// common tail lets a log check find a quoted value without knowing which field it came from.
std::string SecretOf(const FieldCase& field) {
    return std::string("secret-") + field.key + "-7f3a";
}

// Every text field set to its secret, and both ad-unit records.
std::string FullAsset() {
    std::string text = "{";
    // Each pair ends with a comma, which is valid JSON only because the ad-unit records follow.
    for (const auto& field : kFields)
        text += "\"" + std::string(field.key) + "\": \"" + SecretOf(field) + "\",";
    text +=
        "\"AndroidAdUnits\": {\"BannerAdUnit\": \"AndBanner\", \"InterstitialAdUnit\": "
        "\"AndInter\", \"RewardedVideoAdUnit\": \"AndVideo\"},"
        "\"IOSAdUnits\": {\"BannerAdUnit\": \"IosBanner\", \"InterstitialAdUnit\": \"IosInter\", "
        "\"RewardedVideoAdUnit\": \"IosVideo\"}}";
    return text;
}

void ExpectNoSecretLogged(const engine::LogCapture& log) {
    for (const auto& line : log.lines())
        for (const auto& field : kFields)
            EXPECT_EQ(line.text.find(SecretOf(field)), std::string::npos) << line.text;
}

TEST_F(SettingsAssetRoot, EveryFieldIsReadIntoItsOwnMemberWithoutALogLine) {
    WriteAsset(FullAsset());
    auto settings = Load();
    ASSERT_NE(settings, nullptr);
    for (const auto& field : kFields)
        EXPECT_EQ(field.read(*settings), SecretOf(field)) << field.key;
    // The six names differ by platform and by kind, so a swap of the two records or of two kinds
    // within one fails here.
    EXPECT_EQ(settings->AndroidAdUnits.BannerAdUnit, "AndBanner");
    EXPECT_EQ(settings->AndroidAdUnits.InterstitialAdUnit, "AndInter");
    EXPECT_EQ(settings->AndroidAdUnits.RewardedVideoAdUnit, "AndVideo");
    EXPECT_EQ(settings->IOSAdUnits.BannerAdUnit, "IosBanner");
    EXPECT_EQ(settings->IOSAdUnits.InterstitialAdUnit, "IosInter");
    EXPECT_EQ(settings->IOSAdUnits.RewardedVideoAdUnit, "IosVideo");
    // Reading the asset is not the record's constructor: no ad-unit lines either.
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front().text;
}

// A missing field and an explicit null both read as the empty string without a log line. A record
// may also be partial, as AndroidAdUnits is here, or missing altogether, as IOSAdUnits is.
TEST_F(SettingsAssetRoot, AbsentAndNullFieldsAreEmpty) {
    WriteAsset(R"({"TenjinApiKey": null, "AndroidAdUnits": {"BannerAdUnit": "OnlyBanner"}})");
    auto settings = Load();
    ASSERT_NE(settings, nullptr);
    for (const auto& field : kFields)
        EXPECT_EQ(field.read(*settings), "") << field.key;
    EXPECT_EQ(settings->AndroidAdUnits.BannerAdUnit, "OnlyBanner");
    EXPECT_EQ(settings->AndroidAdUnits.InterstitialAdUnit, "");
    EXPECT_EQ(settings->IOSAdUnits.RewardedVideoAdUnit, "");
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SettingsAssetRoot, AMissingAssetIsNoneWithOneLineNamingIt) {
    EXPECT_EQ(Load(), nullptr);
    // This has to be an ASSERT: the next lines index the first entry, which would be out of range
    // if nothing had been logged.
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(log_.lines()[0].text.find("missing settings asset \"BrevanoSettings\""),
              std::string::npos);
}

TEST_F(SettingsAssetRoot, AnUnreadableAssetIsNoneWithOneLineNamingTheFileAndQuotingNoKey) {
    // The first three texts hold no JSON object: one is empty and two are valid values of another
    // kind. The last three break right at a key's value, where a parse error would most easily
    // quote the text around it.
    const std::string secret = SecretOf(kFields[0]);
    const std::vector<std::string> broken = {
        "",
        "[1, 2]",
        "\"just a text\"",
        "{\"GameAnalyticsAndroidGameKey\": \"" + secret,            // unterminated text
        "{\"GameAnalyticsAndroidGameKey\": \"" + secret + "\" x}",  // junk after a value
        "{\"GameAnalyticsAndroidGameKey\": " + secret + "}",        // an unquoted key
    };
    for (const auto& text : broken) {
        // Lines pile up from one round to the next, so without this the count of one would fail
        // from the second text on.
        log_.Clear();
        WriteAsset(text);
        EXPECT_EQ(Load(), nullptr) << text;
        ASSERT_EQ(log_.lines().size(), 1u) << text;
        EXPECT_EQ(log_.lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(log_.lines()[0].text.find(AssetFile()), std::string::npos)
            << log_.lines()[0].text;
        EXPECT_EQ(log_.lines()[0].text.find("7f3a"), std::string::npos) << log_.lines()[0].text;
    }
}

// A wrong form costs only the field that has it: Load still returns settings, and the good
// AppsFlyerKey beside it is read.
TEST_F(SettingsAssetRoot, AFieldOfTheWrongFormIsNamedAndLeftEmptyWhileTheOthersAreRead) {
    struct Case {
        std::string member;  // JSON member text
        std::string named;   // field the line names
    };
    // The cases cover both levels: a number and a list in place of text, text in place of a whole
    // record, and a boolean inside a record, which the log names by its dotted path.
    const std::vector<Case> cases = {
        {R"("IronSourceAndroidAppKey": 85460)", "\"IronSourceAndroidAppKey\""},
        {R"("IOSAppID": ["secret-IOSAppID-7f3a"])", "\"IOSAppID\""},
        {R"("AndroidAdUnits": "DefaultBanner")", "\"AndroidAdUnits\""},
        {R"("IOSAdUnits": {"InterstitialAdUnit": true})", "\"IOSAdUnits.InterstitialAdUnit\""},
    };
    for (const auto& c : cases) {
        log_.Clear();
        WriteAsset(R"({"AppsFlyerKey": "secret-AppsFlyerKey-7f3a", )" + c.member + "}");
        auto settings = Load();
        ASSERT_NE(settings, nullptr) << c.member;
        EXPECT_EQ(settings->AppsFlyerKey, "secret-AppsFlyerKey-7f3a") << c.member;
        // All four targets are checked in each round. The three that this round does not write are
        // absent, so they are empty as well.
        EXPECT_EQ(settings->IronSourceAndroidAppKey, "");
        EXPECT_EQ(settings->IOSAppID, "");
        EXPECT_EQ(settings->AndroidAdUnits.BannerAdUnit, "");
        EXPECT_EQ(settings->IOSAdUnits.InterstitialAdUnit, "");
        ASSERT_EQ(log_.lines().size(), 1u) << c.member;
        const std::string& line = log_.lines()[0].text;
        EXPECT_EQ(log_.lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(line.find(AssetFile()), std::string::npos) << line;
        EXPECT_NE(line.find("field " + c.named), std::string::npos) << line;
        // The tail occurs in the good AppsFlyerKey and in the rejected list, and 85460 is the
        // rejected number, so neither an accepted nor a refused value may be quoted.
        EXPECT_EQ(line.find("7f3a"), std::string::npos) << line;
        EXPECT_EQ(line.find("85460"), std::string::npos) << line;
    }
}

// Keys are matched with case: the small k in IronSourceAndroidAppkey makes it another, unknown
// field, and the real one stays empty. Load still succeeds.
TEST_F(SettingsAssetRoot, AMisspelledFieldIsNamedInAWarning) {
    WriteAsset(
        R"({"IronSourceAndroidAppkey": "secret-x-7f3a", "AndroidAdUnits": {"Banner": "B"}})");
    auto settings = Load();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->IronSourceAndroidAppKey, "");
    EXPECT_EQ(log_.Count("BrevanoSettings: " + AssetFile() +
                         ": unknown field \"IronSourceAndroidAppkey\" ignored"),
              1);
    EXPECT_EQ(log_.Count("BrevanoSettings: " + AssetFile() +
                         ": unknown field \"AndroidAdUnits.Banner\" ignored"),
              1);
    EXPECT_EQ(log_.lines().size(), 2u);
    ExpectNoSecretLogged(log_);
}

// This reads the data the game ships with, so an edit to that asset can fail it without a code
// change. The keys only have to be non-empty, which avoids repeating their values here.
TEST(ShippedSettingsAsset, CarriesEveryKeyAndTheDefaultAdUnitNamesWithoutALogLine) {
    engine::LogCapture log;
    engine::EngineOptions options;
    options.dataRoot = ShippedDataRoot();
    engine::Engine engine(std::move(options));
    auto settings = BrevanoSettings::Load(engine);
    ASSERT_NE(settings, nullptr);
    for (const auto& field : kFields)
        EXPECT_FALSE(field.read(*settings).empty()) << field.key;
    for (const AdUnits* units : {&settings->AndroidAdUnits, &settings->IOSAdUnits}) {
        EXPECT_EQ(units->BannerAdUnit, "DefaultBanner");
        EXPECT_EQ(units->InterstitialAdUnit, "DefaultInterstitial");
        EXPECT_EQ(units->RewardedVideoAdUnit, "DefaultRewardedVideo");
    }
    EXPECT_TRUE(log.lines().empty());
}

// The order of the lines is the order of the arguments. An empty name is logged too, so the third
// line is just its label and the colon.
TEST(AdUnitsRecord, TheConstructorStoresTheNamesAndLogsOneLinePerName) {
    engine::LogCapture log;
    AdUnits units("Banner_A", "Inter_B", "");
    EXPECT_EQ(units.BannerAdUnit, "Banner_A");
    EXPECT_EQ(units.InterstitialAdUnit, "Inter_B");
    EXPECT_EQ(units.RewardedVideoAdUnit, "");
    ASSERT_EQ(log.lines().size(), 3u);
    const char* expected[] = {"BannerAdUnit :Banner_A", "InterstitialAdUnit :Inter_B",
                              "RewardedVideoAdUnit :"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(log.lines()[i].text, expected[i]);
        EXPECT_EQ(log.lines()[i].level, engine::LogLevel::Info);
    }
}

// Unlike the constructor with three names, the default one logs nothing.
TEST(AdUnitsRecord, ADefaultRecordIsEmptyAndSilent) {
    engine::LogCapture log;
    AdUnits units;
    EXPECT_EQ(units.BannerAdUnit, "");
    EXPECT_EQ(units.InterstitialAdUnit, "");
    EXPECT_EQ(units.RewardedVideoAdUnit, "");
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
