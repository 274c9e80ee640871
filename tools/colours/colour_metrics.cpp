/*
 * Converts sRGB colours to CIELAB as a chosen eye would see them and scores how different two of
 * them look. A colour passes through gamma decoding, the deficiency matrix with its clamp, then
 * XYZ and Lab; the order matters because both matrix steps work on linear light, not on encoded
 * values. PairsByDistance runs a whole table along this path and ranks its pairs by DeltaE2000.
 * Nothing is kept between calls.
 */
#include "tools/colours/colour_metrics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace colours {
namespace {

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
double Degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// IEC 61966-2-1 (sRGB) transfer function.
double Decode(int channel) {
    const double v = std::clamp(channel, 0, 255) / 255.0;
    // The straight piece covers values near black, up to channel 10 (10/255 = 0.039); from 11 the
    // power curve applies. Channel 128 decodes to about 0.216, not 0.5.
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

using Matrix = std::array<std::array<double, 3>, 3>;

// Row times column. With kToXyz the r, g and b of the result carry X, Y and Z.
LinearRgb Apply(const Matrix& m, LinearRgb c) {
    return {m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b,
            m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b,
            m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b};
}

// Machado, Oliveira & Fernandes, "A Physiologically-based Model for Simulation of Color Vision
// Deficiency", IEEE TVCG 15(6), 2009: the severity 1.0 matrices of their table, which act on
// linear RGB.
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

// Linear sRGB to CIE XYZ (IEC 61966-2-1); the rows sum to the D65 white point.
constexpr Matrix kToXyz{{{0.4124564, 0.3575761, 0.1804375},
                         {0.2126729, 0.7151522, 0.0721750},
                         {0.0193339, 0.1191920, 0.9503041}}};

// The line replaces the cube root below about 0.00886, where the root grows too steep; both give
// 6/29 at the join. At t = 0 it yields 4/29, which makes L of black 116 * 4/29 - 16 = 0.
double LabCurve(double t) {
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3.0 * delta * delta) + 4.0 / 29.0;
}

}  // namespace

std::string_view VisionName(Vision vision) {
    switch (vision) {
        case Vision::Normal:
            return "normal";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "normal";
}

LinearRgb ToLinear(Srgb colour) {
    return {Decode(colour.r), Decode(colour.g), Decode(colour.b)};
}

LinearRgb Simulate(LinearRgb colour, Vision vision) {
    LinearRgb seen = colour;
    if (vision == Vision::Protanopia)
        seen = Apply(kProtanopia, colour);
    else if (vision == Vision::Deuteranopia)
        seen = Apply(kDeuteranopia, colour);
    else if (vision == Vision::Tritanopia)
        seen = Apply(kTritanopia, colour);
    // Saturated colours can leave the range: pure green under protanopia gets r = 1.052583, pure
    // red gets b = -0.003882. Normal vision skips the matrices and is only clamped.
    return {std::clamp(seen.r, 0.0, 1.0), std::clamp(seen.g, 0.0, 1.0),
            std::clamp(seen.b, 0.0, 1.0)};
}

Lab ToLab(LinearRgb colour) {
    const LinearRgb xyz = Apply(kToXyz, colour);
    // White goes through the same matrix, so pure white gives three ratios of 1 and lands on L =
    // 100 with a = b = 0.
    const LinearRgb white = Apply(kToXyz, {1.0, 1.0, 1.0});
    const double fx = LabCurve(xyz.r / white.r);
    const double fy = LabCurve(xyz.g / white.g);
    const double fz = LabCurve(xyz.b / white.b);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Lab SeenAs(Srgb colour, Vision vision) {
    return ToLab(Simulate(ToLinear(colour), vision));
}

// Luo, Cui & Rigg, "The development of the CIE 2000 colour-difference formula: CIEDE2000",
// Color Res. Appl. 26(5), 2001, with the hue conventions of Sharma, Wu & Dalal, "The CIEDE2000
// color-difference formula: implementation notes, supplementary test data, and mathematical
// observations", Color Res. Appl. 30(1), 2005 (kL = kC = kH = 1).
double DeltaE2000(const Lab& first, const Lab& second) {
    constexpr double pow25to7 = 6103515625.0;  // 25^7
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double meanC7 = std::pow((c1 + c2) / 2.0, 7.0);
    // g nears 0.5 for a pair of greys and 0 for vivid pairs, so a is stretched by up to half where
    // chroma is low.
    const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + pow25to7)));
    const double a1 = (1.0 + g) * first.a;
    const double a2 = (1.0 + g) * second.a;
    const double cp1 = std::hypot(a1, first.b);
    const double cp2 = std::hypot(a2, second.b);
    auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0)
            return 0.0;
        // atan2 gives -180 to 180; a full turn is added to negatives, so -90 becomes 270.
        const double h = Degrees(std::atan2(b, a));
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(first.b, a1);
    const double h2 = hue(second.b, a2);

    const double dL = second.L - first.L;
    const double dC = cp2 - cp1;
    // When either colour is grey, dh stays 0 and meanH stays the plain sum, which is the other
    // colour's hue because the grey's is 0.
    const bool achromatic = cp1 * cp2 == 0.0;
    double dh = 0.0;
    if (!achromatic) {
        // Takes the shorter way round the circle: from 350 to 10 the raw -340 becomes 20.
        dh = h2 - h1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));

    const double meanL = (first.L + second.L) / 2.0;
    const double meanCp = (cp1 + cp2) / 2.0;
    double meanH = h1 + h2;
    if (!achromatic) {
        // The mean must lie on the shorter arc too: 350 and 20 sum to 370 and give 5, while 10 and
        // 200 sum to 210 and give 285.
        if (std::abs(h1 - h2) <= 180.0)
            meanH /= 2.0;
        else if (meanH < 360.0)
            meanH = (meanH + 360.0) / 2.0;
        else
            meanH = (meanH - 360.0) / 2.0;
    }
    const double t =
        1.0 - 0.17 * std::cos(Radians(meanH - 30.0)) + 0.24 * std::cos(Radians(2.0 * meanH)) +
        0.32 * std::cos(Radians(3.0 * meanH + 6.0)) - 0.20 * std::cos(Radians(4.0 * meanH - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2.0));
    const double meanCp7 = std::pow(meanCp, 7.0);
    const double rc = 2.0 * std::sqrt(meanCp7 / (meanCp7 + pow25to7));
    const double l50 = (meanL - 50.0) * (meanL - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * meanCp;
    const double sh = 1.0 + 0.015 * meanCp * t;
    const double rt = -std::sin(Radians(2.0 * dTheta)) * rc;

    const double l = dL / sl, c = dC / sc, h = dH / sh;
    // The last term depends on the signs of c and h, so dC and dH must both be taken as second
    // minus first.
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

std::vector<Pair> PairsByDistance(const std::vector<Srgb>& table, Vision vision) {
    std::vector<Lab> seen;
    seen.reserve(table.size());
    for (const Srgb& colour : table)
        seen.push_back(SeenAs(colour, vision));
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j)
            pairs.push_back(
                {static_cast<int>(i), static_cast<int>(j), DeltaE2000(seen[i], seen[j])});
    // Stable, so pairs at equal distance stay in index order and the ranking is repeatable.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& x, const Pair& y) { return x.deltaE < y.deltaE; });
    return pairs;
}

}  // namespace colours
