// Kinds of haptic impact the iOS haptics plug-in offers, by its numbers; the game asks for Medium.
#pragma once

#include <cstdint>

enum class ImpactFeedback : std::int32_t { Light = 0, Medium = 1, Heavy = 2 };
