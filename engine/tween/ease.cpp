/*
 * Turns linear progress into eased progress by running one of tweeny's curves from 0 to 1, and
 * finds a curve by name. A new enumerator needs both a case in the switch, or it runs linearly,
 * and a row in the name table, or its name yields nullopt.
 */
#include "engine/tween/ease.h"

#include <tweeny/easing.h>

#include <algorithm>

namespace engine {

float Evaluate(Ease ease, float t) {
    // Only the input is bounded: OutBack still rises above 1 before it settles, so setters can
    // receive values past their end.
    t = std::clamp(t, 0.0f, 1.0f);
    using tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return easing::linear.run(t, 0.0f, 1.0f);
        case Ease::InQuad:
            return easing::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return easing::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return easing::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return easing::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return easing::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return easing::backOut.run(t, 0.0f, 1.0f);
        case Ease::OutBounce:
            return easing::bounceOut.run(t, 0.0f, 1.0f);
    }
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Ease> kNames[] = {
        {"Linear", Ease::Linear},     {"InQuad", Ease::InQuad},
        {"OutQuad", Ease::OutQuad},   {"InOutQuad", Ease::InOutQuad},
        {"OutCubic", Ease::OutCubic}, {"InOutSine", Ease::InOutSine},
        {"OutBack", Ease::OutBack},   {"OutBounce", Ease::OutBounce},
    };
    // The match is exact, case included: "outquad" gives nullopt.
    for (auto& [n, e] : kNames)
        if (n == name)
            return e;
    return std::nullopt;
}

}  // namespace engine
