// Easing curves (Penner's equations through tweeny) by name.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, InOutSine, OutBack, OutBounce };

// What a tween uses when the caller asks for nothing else.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Where out-bounce first reaches its end (Penner's curve, 1 / 2.75): a bounced drop's first touch.
inline constexpr float kOutBounceFirstContact = 1.0f / 2.75f;

// Eased progress for linear progress t in [0, 1].
float Evaluate(Ease ease, float t);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
