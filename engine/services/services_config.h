// How the stand-ins of the outside services behave: load times, fill, failures, advert lengths,
// capped placements, the social app id and the rate prompt's answer. Read from a JSON file in
// data/ (Services.json); every field is optional and the defaults let a fresh run see every advert.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// One advert format of the mediation stand-in.
struct AdFormatConfig {
    double loadSeconds = 2.0;  // from a load request to its ready or failed event
    bool fill = true;          // false: every load ends in a no-fill failure
    bool failLoad = false;     // every load ends in a network failure
    bool failShow = false;     // every show ends in a show failure
    double seconds = 0.0;      // how long the advert stays on screen; 0 for the banner
};

struct ServicesConfig {
    AdFormatConfig interstitial{2.0, true, false, false, 5.0};
    AdFormatConfig rewardedVideo{2.0, true, false, false, 15.0};
    AdFormatConfig banner{2.0, true, false, false, 0.0};
    // Rewarded-video placement names the mediation reports as capped.
    std::set<std::string, std::less<>> cappedPlacements;
    std::string socialAppId = "1602945278123456";
    bool socialInitFails = false;
    // The button index text the rate prompt answers with: "0" rate, "1" later, "2" decline;
    // anything else is passed on as it is. Empty: the player never answers.
    std::string rateAnswer = "1";
    // Height of the standard banner in dp (a dp is 1/800 of the screen's height): the strip the
    // layout keeps free at the bottom while the game shows a banner. 0 keeps none.
    double bannerHeightDp = 50.0;
};

// Reads `path`. A missing or unparsable file gives one line and the defaults; a field of the
// wrong type or range gives one line naming the file and the field, and that field's default.
ServicesConfig LoadServicesConfig(const std::filesystem::path& path);
// The same, from text already read; `label` names the file in the log lines.
ServicesConfig ParseServicesConfig(std::string_view text, const std::string& label);

}  // namespace engine
