/*
 * Draws a board as text, one row of holders at a time: rings from the top level down, then the
 * bases, then the holder numbers. Rings, empty places and blanks each take kCell visible columns,
 * which is what keeps a holder's parts under one another. Colour codes add characters to the
 * string but no width on screen, so padding has to be reckoned from visible characters and not
 * from string length.
 */
#include "tools/levels/preview.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace levelkit {
namespace {

constexpr int kCell = 6;  // characters per holder, the gap included

// Ids from 10 up show as "+" so that a ring stays three characters wide. An id outside the colour
// table is drawn in plain brackets even when colour is on.
std::string Ring(int id, const std::vector<Rgb>& colours, bool colour) {
    const std::string digit = id < 10 ? std::to_string(id) : "+";
    if (!colour || id < 1 || static_cast<std::size_t>(id) > colours.size())
        return "[" + digit + "]   ";
    const Rgb c = colours[static_cast<std::size_t>(id - 1)];
    // Dark text on light rings, light text on dark ones.
    const bool light = c.r * 299 + c.g * 587 + c.b * 114 > 140'000;
    return "\x1b[48;2;" + std::to_string(c.r) + ";" + std::to_string(c.g) + ";" +
           std::to_string(c.b) + "m" + (light ? "\x1b[30m" : "\x1b[97m") + " " + digit + " " +
           "\x1b[0m   ";
}

std::string Trimmed(std::string line) {
    // On a line of spaces alone the search returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

}  // namespace

std::vector<std::vector<int>> BoardRows(int holders) {
    auto range = [](int from, int to) {
        std::vector<int> r;
        for (int i = from; i < to; ++i)
            r.push_back(i);
        return r;
    };
    // Seven holders split into 4 and 3, five into 3 and 2. No holders give one empty row, which
    // Preview skips.
    if (holders <= 4)
        return {range(0, holders)};
    if (holders <= 6)
        return {range(0, 3), range(3, holders)};
    return {range(0, 4), range(4, holders)};
}

std::string Preview(const HolderList& slots, const std::vector<Rgb>& colours, bool colour) {
    const auto rows = BoardRows(static_cast<int>(slots.size()));
    std::size_t widest = 0;
    for (const auto& row : rows)
        widest = std::max(widest, row.size());
    std::string text;
    for (const auto& row : rows) {
        if (row.empty())
            continue;
        // Rows are centred on one another, as the game centres each on the board's middle.
        const std::string indent(2 + (widest - row.size()) * kCell / 2, ' ');
        std::size_t height = 0;
        for (int h : row)
            height = std::max(height, slots[static_cast<std::size_t>(h)].size());
        // The index is unsigned, so it is tested before it is lowered: the loop visits height - 1
        // down to 0 and stops there. Index 0 is the bottom ring.
        for (std::size_t level = height; level-- > 0;) {
            std::string line = indent;
            for (int h : row) {
                const auto& holder = slots[static_cast<std::size_t>(h)];
                if (level >= holder.size())
                    line += std::string(kCell, ' ');
                else if (holder[level] > 0)
                    line += Ring(holder[level], colours, colour);
                else
                    line += " |    ";
            }
            text += Trimmed(line) + "\n";
        }
        std::string base = indent, numbers = indent;
        for (int h : row) {
            base += "===   ";
            // h counts over the whole board, so the numbers run on from one row to the next: with
            // seven holders the front row starts at 5.
            std::string n = std::to_string(h + 1);
            numbers += " " + n + std::string(kCell - 1 - n.size(), ' ');
        }
        text += Trimmed(base) + "\n" + Trimmed(numbers) + "\n\n";
    }
    return text;
}

bool StdoutWantsColour() {
    const char* noColour = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) == 1 && (!noColour || !*noColour);
}

}  // namespace levelkit
