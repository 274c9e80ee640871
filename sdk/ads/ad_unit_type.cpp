/*
 * Turns an advert format into text for log lines; a value outside the three formats, such as 7,
 * becomes "7".
 */
#include "sdk/ads/ad_unit_type.h"

std::string ToString(AdUnitType type) {
    switch (type) {
        case AdUnitType::Banner:
            return "Banner";
        case AdUnitType::Interstitial:
            return "Interstitial";
        case AdUnitType::RewardedVideo:
            return "RewardedVideo";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}
