// The phone's vibrator: short buzzes for touches and wins. Every buzz first asks the player's
// vibration setting (AudioManager::IsTaptic) and does nothing when it is off.
#pragma once

#include <vector>

class Vibration {
  public:
    static constexpr long VibrateTime = 20;  // milliseconds of the default buzz

    static void Vibrate();
    static void Vibrate(long milliseconds);
    // Off/on durations in milliseconds, starting with an off; `repeat` is the index to loop
    // from, -1 to play once.
    static void Vibrate(const std::vector<long>& pattern, int repeat);
    static bool HasVibrator();
    // Stops any buzz, whatever the setting.
    static void Cancel();
};
