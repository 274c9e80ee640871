// The stacking and sorted rules on plain values: a holder is the colours of its rings, bottom
// first, and how many rings it takes. The game's holders, the guide, the solver (inside its
// search too) and the level kit all ask these, so they cannot drift apart.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <type_traits>

namespace move_rule {

// Whether a ring of `colour` may go onto the holder: always onto an empty one (so a holder of
// capacity 0 takes one ring), never onto a full one, otherwise only onto a ring of its colour.
template <typename Colour>
constexpr bool CanPut(std::span<const std::type_identity_t<Colour>> rings, int capacity,
                      Colour colour) {
    if (rings.empty())
        return true;
    if (std::ssize(rings) >= capacity)
        return false;
    return rings.back() == colour;
}

// Whether the holder counts as sorted: empty, or at least at capacity with every ring the colour
// of the top one. Name the colour type, IsSorted<int>(rings, capacity), when passing a vector.
template <typename Colour>
constexpr bool IsSorted(std::span<const Colour> rings, int capacity) {
    if (rings.empty())
        return true;
    if (std::ssize(rings) < capacity)
        return false;
    return std::all_of(rings.begin(), rings.end(), [&](Colour c) { return c == rings.back(); });
}

}  // namespace move_rule
