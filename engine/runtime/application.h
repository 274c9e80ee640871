// What the game may ask about the program it runs in. Desktop builds behave as the Android build
// unless told otherwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, Desktop };

#ifdef NDEBUG
inline constexpr bool kDevelopmentBuild = false;
#else
inline constexpr bool kDevelopmentBuild = true;  // the debug and sanitizer builds
#endif

struct Application {
    RuntimePlatform platform = RuntimePlatform::Android;
    bool isDevelopmentBuild = kDevelopmentBuild;
    std::string productName = "Spindle";
    std::string version = "0.1.0";
    // Called with true when the app goes to the background, false when it comes back.
    std::vector<std::function<void(bool)>> onPause;

    void NotifyPause(bool paused) {
        auto listeners = onPause;  // a listener may subscribe another
        for (auto& listener : listeners)
            listener(paused);
    }
};

}  // namespace engine
