#include "sdk/logging/local_date_time.h"

#include <ctime>

namespace {

// A time the platform cannot turn into a date; the line still reads as a date-time.
constexpr const char* kNoDateTime = "0000-00-00 00:00:00";

}  // namespace

std::string LocalDateTimeText(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return kNoDateTime;
    char text[64];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
        return kNoDateTime;
    return text;
}
