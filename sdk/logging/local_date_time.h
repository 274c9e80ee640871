// The local date and time as the publisher layer's log lines show it: "2026-12-24 21:40:05".
#pragma once

#include <chrono>
#include <string>

std::string LocalDateTimeText(std::chrono::system_clock::time_point when);
