// The answer of a rate-us prompt. The native prompt produces only RATED, REMIND and DECLINED.
#pragma once

#include <cstdint>

enum class MessageState : std::int32_t {
    OK = 0,
    YES = 1,
    NO = 2,
    RATED = 3,
    REMIND = 4,
    DECLINED = 5,
    CLOSED = 6,
};
