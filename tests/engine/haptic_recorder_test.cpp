// The haptic stand-ins keep only the latest requests: a run of any length holds a bounded record,
// while the listener and the log still hear every request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/device/haptics.h"
#include "engine/log/log.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {

TEST(HapticRecorder, KeepsTheLatestRequestsInOrderAndHearsEveryOne) {
    LogCapture log;
    Time time;
    AndroidVibratorStandIn vibrator(time);
    std::size_t heard = 0;
    long lastHeard = 0;
    vibrator.SetListener([&](const HapticRequest& request) {
        ++heard;
        lastHeard = request.milliseconds;
    });
    const std::size_t kept = HapticRecorder::kKeptRequests;
    // Enough requests to wrap the record several times, and an odd count past it.
    const long total = static_cast<long>(7 * kept + 3);
    std::size_t largest = 0;
    for (long i = 1; i <= total; ++i) {
        time.Advance(0.5f);
        vibrator.Vibrate(i);
        largest = std::max(largest, vibrator.requests().size());
    }
    EXPECT_EQ(vibrator.requestCount(), static_cast<std::size_t>(total));
    EXPECT_EQ(heard, static_cast<std::size_t>(total));
    EXPECT_EQ(lastHeard, total);
    EXPECT_EQ(log.Count("Android vibrator: vibrate 1 ms"), 1);
    EXPECT_EQ(log.Count("Android vibrator: vibrate " + std::to_string(total) + " ms"), 1);

    EXPECT_LE(largest, 2 * kept) << "the record never grows past its bound";
    const auto& requests = vibrator.requests();
    ASSERT_GE(requests.size(), kept) << "at least the latest ones are kept";
    // Consecutive, ending at the last one, each stamped with its own time.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const long expected = total - static_cast<long>(requests.size() - 1 - i);
        EXPECT_EQ(requests[i].milliseconds, expected);
        EXPECT_DOUBLE_EQ(requests[i].time, 0.5 * static_cast<double>(expected));
    }
}

TEST(HapticRecorder, ClearingStartsTheRecordAfreshButNotTheCount) {
    Time time;
    IosHapticsStandIn haptics(time);
    LogCapture log;
    haptics.Impact(0);
    haptics.Impact(2);
    haptics.ClearRequests();
    EXPECT_TRUE(haptics.requests().empty());
    haptics.Impact(1);
    ASSERT_EQ(haptics.requests().size(), 1u);
    EXPECT_EQ(haptics.requests()[0].impact, 1);
    EXPECT_EQ(haptics.requestCount(), 3u);
}

}  // namespace
}  // namespace engine
