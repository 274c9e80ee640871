// The moments of play that each have a short sound and a pulse of their own, and what pulse each
// one gives. AudioManager::Cue plays them.
#pragma once

#include <cstdint>

enum class MoveCue : std::int32_t { PickUp, Land, Refused, HolderComplete, Undo, Hint };

// How a cue is felt: a light tap, a medium one, two medium taps close together, a strong one.
enum class HapticPulse : std::int32_t { None, Light, Medium, Double, Strong };

// The pulse of each cue; undo and hint are heard only (an undo's ring is felt as it lands).
constexpr HapticPulse PulseOf(MoveCue cue) {
    switch (cue) {
        case MoveCue::PickUp:
            return HapticPulse::Light;
        case MoveCue::Land:
            return HapticPulse::Medium;
        case MoveCue::Refused:
            return HapticPulse::Double;
        case MoveCue::HolderComplete:
            return HapticPulse::Strong;
        case MoveCue::Undo:
        case MoveCue::Hint:
            break;
    }
    return HapticPulse::None;
}
