// Stand-ins for the phones' haptics, which this build has no device for: the Android vibrator
// service and the iOS impact feedback plug-in. Each engine owns one of each; they keep the latest
// requests in order (for tests and developers to read) and log one line per request; the window
// build listens to show a small vibration mark on screen.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct Time;

enum class HapticRequestKind { Vibrate, VibratePattern, Cancel, Impact };

struct HapticRequest {
    double time = 0.0;  // unscaled engine time of the request; 0 when no engine runs
    HapticRequestKind kind = HapticRequestKind::Vibrate;
    long milliseconds = 0;      // Vibrate
    std::vector<long> pattern;  // VibratePattern: off/on durations in ms, from an off
    int repeat = -1;            // VibratePattern: index to repeat from, -1 for once
    int impact = -1;            // Impact: light 0, medium 1, heavy 2
};

using HapticListener = std::function<void(const HapticRequest&)>;

// The requests of one device service, stamped with the engine's unscaled time. Only the latest
// ones are kept, so a game that runs for hours holds no more than a short one.
class HapticRecorder {
  public:
    // At least this many of the latest requests are kept, oldest first; at most twice as many.
    static constexpr std::size_t kKeptRequests = 256;

    explicit HapticRecorder(const Time& time) : time_(time) {}
    const std::vector<HapticRequest>& requests() const { return requests_; }
    // Every request of the run, the forgotten ones too.
    std::size_t requestCount() const { return requestCount_; }
    void ClearRequests() { requests_.clear(); }
    // Called after each request is recorded; an empty function removes it.
    void SetListener(HapticListener listener) { listener_ = std::move(listener); }

  protected:
    void Add(HapticRequest request, const std::string& line);

  private:
    const Time& time_;
    std::vector<HapticRequest> requests_;
    std::size_t requestCount_ = 0;
    HapticListener listener_;
};

class AndroidVibratorStandIn : public HapticRecorder {
  public:
    using HapticRecorder::HapticRecorder;
    void Vibrate(long milliseconds);
    void Vibrate(const std::vector<long>& pattern, int repeat);
    void Cancel();
    bool HasVibrator() const { return true; }
};

class IosHapticsStandIn : public HapticRecorder {
  public:
    using HapticRecorder::HapticRecorder;
    // `kind`: light 0, medium 1, heavy 2.
    void Impact(int kind);
};

}  // namespace engine
