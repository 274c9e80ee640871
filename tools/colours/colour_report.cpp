/*
 * Reads and writes colours as hex text and prints, for each kind of vision, the closest pairs of a
 * table with a verdict against its bound. Report takes its pairs from PairsByDistance and relies
 * on their closest-first order.
 */
#include "tools/colours/colour_report.h"

#include <cstdio>
#include <sstream>

namespace colours {

std::optional<Srgb> ParseHex(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6)
        return std::nullopt;
    int channels[3]{};
    for (int i = 0; i < 6; ++i) {
        const char c = text[static_cast<std::size_t>(i)];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Two digits build one channel: "1A" gives 1 * 16 + 10 = 26.
        channels[i / 2] = channels[i / 2] * 16 + digit;
    }
    return Srgb{channels[0], channels[1], channels[2]};
}

std::string Hex(Srgb colour) {
    char text[8];
    // The mask keeps each channel to two digits, so the text and its terminator fill the 8 bytes
    // exactly.
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.r & 255, colour.g & 255,
                  colour.b & 255);
    return text;
}

std::string Report(const std::vector<Srgb>& table, const Bounds& bounds, int shown, bool& passed) {
    passed = true;
    std::ostringstream out;
    for (Vision vision : kVisions) {
        const std::vector<Pair> pairs = PairsByDistance(table, vision);
        const double bound = vision == Vision::Normal ? bounds.normal : bounds.deficient;
        std::string line(VisionName(vision));
        // Pads to a column two wider than the longest name, "deuteranopia".
        line.resize(14, ' ');
        for (int i = 0; i < shown && i < static_cast<int>(pairs.size()); ++i) {
            const Pair& pair = pairs[static_cast<std::size_t>(i)];
            char cell[40];
            std::snprintf(cell, sizeof cell, "%d-%d %.1f  ", pair.first + 1, pair.second + 1,
                          pair.deltaE);
            line += cell;
        }
        // The first pair is the closest, so it decides for all, whatever `shown` is. The unrounded
        // value counts: 19.96 prints as 20.0 yet fails a bound of 20.
        const bool kept = pairs.empty() || pairs.front().deltaE >= bound;
        passed = passed && kept;
        char verdict[32];
        std::snprintf(verdict, sizeof verdict, "below %g", bound);
        out << line << (kept ? "ok" : verdict) << '\n';
    }
    return out.str();
}

}  // namespace colours
