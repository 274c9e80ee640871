// The outside services' configuration (Services.json).
#include <cmath>
#include <cstdlib>

#include "engine/services/services_config.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ServicesConfig config =
        engine::ParseServicesConfig(fuzz::AsText(data, size), "Services.json");
    // A NaN compares false with everything, so the test for below zero would let it through
    // without isfinite. Zero passes as a length, and one bad format out of three aborts.
    for (const auto* format : {&config.interstitial, &config.rewardedVideo, &config.banner})
        if (!std::isfinite(format->loadSeconds) || format->loadSeconds < 0.0 ||
            !std::isfinite(format->seconds) || format->seconds < 0.0)
            std::abort();
    return 0;
}
