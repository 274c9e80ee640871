// Kinds of haptic impact the native haptics offer; the game always asks for Medium.
#pragma once

#include <cstdint>

enum class ImpactFeedback : std::int32_t { Light = 0, Medium = 1, Heavy = 2 };
