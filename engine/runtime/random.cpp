#include "engine/runtime/random.h"

#include <chrono>
#include <exception>
#include <string>

#include "engine/log/log.h"

namespace engine {

std::uint32_t Random::EntropySeed() {
    try {
        std::random_device entropy;
        return static_cast<std::uint32_t>(entropy());
    } catch (const std::exception& e) {
        // Without an entropy source the clock still differs from one launch to the next.
        log::Warning(std::string("Random: no entropy source (") + e.what() +
                     "); seeding from the clock");
        auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
        return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
    }
}

}  // namespace engine
