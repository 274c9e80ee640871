// Colour science for the ring colour table: sRGB to CIELAB, the CIEDE2000 difference, and how a
// colour looks to an eye without one kind of cone. Standard library only, so the level kit, the
// tests and the colour tool share it.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace colours {

struct Srgb {
    int r = 0, g = 0, b = 0;  // 0..255, gamma-encoded
};
struct LinearRgb {
    double r = 0.0, g = 0.0, b = 0.0;  // 0..1, linear light
};
struct Lab {
    double L = 0.0, a = 0.0, b = 0.0;  // CIELAB under D65
};

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<Vision, 4> kVisions{Vision::Normal, Vision::Protanopia,
                                                Vision::Deuteranopia, Vision::Tritanopia};
std::string_view VisionName(Vision vision);

LinearRgb ToLinear(Srgb colour);
// The colour as that eye sees it, clamped to the display's range as a screen would show it.
LinearRgb Simulate(LinearRgb colour, Vision vision);
Lab ToLab(LinearRgb colour);
Lab SeenAs(Srgb colour, Vision vision);
double DeltaE2000(const Lab& first, const Lab& second);

struct Pair {
    int first = 0, second = 0;  // indices into the table, first < second
    double deltaE = 0.0;
};
// Every pair of the table's colours under `vision`, closest first.
std::vector<Pair> PairsByDistance(const std::vector<Srgb>& table, Vision vision);

}  // namespace colours
