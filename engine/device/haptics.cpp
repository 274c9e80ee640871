/*
 * Turns vibration calls into stored requests and log lines. Each device call fills the fields its
 * kind uses, leaves the rest at their defaults and hands the request to Add with its log text. Add
 * stamps, stores, counts and logs it, then tells the listener.
 */
#include "engine/device/haptics.h"

#include <string>

#include "engine/log/log.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

const char* ImpactName(int kind) {
    switch (kind) {
        case 0:
            return "light";
        case 1:
            return "medium";
        case 2:
            return "heavy";
        default:
            return "unknown";
    }
}

}  // namespace

// With 512 requests stored, the oldest 256 go first and the new one makes 257.
void HapticRecorder::Add(HapticRequest request, const std::string& line) {
    request.time = time_.unscaledTime;
    // The older half goes in one step, so a request costs the same however long the run.
    if (requests_.size() >= 2 * kKeptRequests)
        requests_.erase(requests_.begin(), requests_.begin() + kKeptRequests);
    requests_.push_back(std::move(request));
    // Counted apart from the vector, which shrinks on trimming and on ClearRequests.
    ++requestCount_;
    // The log folds equal lines in a row, so it may show fewer lines than there are requests.
    log::Info(line);
    // The listener's reference points into the vector: it holds only until the next Add or
    // ClearRequests.
    if (listener_)
        listener_(requests_.back());
}

void AndroidVibratorStandIn::Vibrate(long milliseconds) {
    HapticRequest request;
    request.kind = HapticRequestKind::Vibrate;
    request.milliseconds = milliseconds;
    Add(std::move(request), "Android vibrator: vibrate " + std::to_string(milliseconds) + " ms");
}

void AndroidVibratorStandIn::Vibrate(const std::vector<long>& pattern, int repeat) {
    std::string line = "Android vibrator: pattern [";
    // {0, 50} reads "[0, 50]"; an empty pattern reads "[]".
    for (std::size_t i = 0; i < pattern.size(); ++i)
        line += (i ? ", " : "") + std::to_string(pattern[i]);
    line += "] ms, repeat " + std::to_string(repeat);
    HapticRequest request;
    request.kind = HapticRequestKind::VibratePattern;
    request.pattern = pattern;
    request.repeat = repeat;
    Add(std::move(request), line);
}

void AndroidVibratorStandIn::Cancel() {
    HapticRequest request;
    request.kind = HapticRequestKind::Cancel;
    Add(std::move(request), "Android vibrator: cancel");
}

void IosHapticsStandIn::Impact(int kind) {
    HapticRequest request;
    request.kind = HapticRequestKind::Impact;
    // Kept unchecked: 7 is stored as 7 and logged as "unknown (7)".
    request.impact = kind;
    Add(std::move(request),
        std::string("iOS haptics: impact ") + ImpactName(kind) + " (" + std::to_string(kind) + ")");
}

}  // namespace engine
