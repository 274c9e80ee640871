// The publisher layer's settings asset "BrevanoSettings" (Resources/BrevanoSettings.json): the
// outside services' keys and the ad-unit names, authored per game. The keys are secrets of the
// publisher's accounts: they go to the services only, never to a log, an event or the screen.
//   {"IronSourceAndroidAppKey": "…", …, "AndroidAdUnits": {"BannerAdUnit": "DefaultBanner", …}}
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "sdk/settings/ad_units.h"

namespace engine {
class Engine;
}

class BrevanoSettings {
  public:
    static constexpr const char* kResourcePath = "BrevanoSettings";

    // The asset at `path`; nullptr when it is missing or is not a JSON object, with one log line
    // naming the file. A field of the wrong form keeps its default (empty) with one line naming
    // the file and the field. No line quotes a value.
    static std::shared_ptr<const BrevanoSettings> Load(engine::Engine& engine,
                                                       std::string_view path = kResourcePath);

    std::string GameAnalyticsAndroidGameKey;
    std::string GameAnalyticsAndroidSecretKey;
    std::string GameAnalyticsIosGameKey;
    std::string GameAnalyticsIosSecretKey;
    std::string IronSourceIOSAppKey;
    std::string IronSourceAndroidAppKey;
    std::string TenjinApiKey;
    std::string AppsFlyerKey;
    std::string IOSAppID;
    std::string AppleID;
    std::string AndroidID;
    AdUnits AndroidAdUnits;
    AdUnits IOSAdUnits;
};
