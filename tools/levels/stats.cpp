/*
 * Turns solved levels into text: a table, a bar chart and a summary per band. The table and the
 * chart both take their score from DifficultyScore, so they agree for a given level. Chart columns
 * and bands group levels by their position in the vector and use the level text only as a label,
 * so the caller decides the order.
 */
#include "tools/levels/stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levelkit {
namespace {

// The values pass through C variable arguments, so each must match its format exactly and strings
// go in as c_str(). Text beyond 255 characters is cut.
std::string Format(const char* format, auto... values) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::string MovesText(const Solution& s) {
    switch (s.status) {
        // Only a solved level has a meaningful move count; the others print a word so that they
        // cannot be taken for zero moves.
        case Solution::Status::Solved:
            return std::to_string(s.moves.size());
        case Solution::Status::Unsolvable:
            return "none";
        case Solution::Status::BudgetExhausted:
            return "unknown";
        case Solution::Status::TooLarge:
            return "too large";
    }
    return "?";
}

// Eighths of a character cell, bottom up.
constexpr const char* kBlocks[] = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};

}  // namespace

std::string StatsTable(const std::vector<LevelStats>& levels) {
    std::string text =
        "level  holders  colours  capacity  empty  moves      states  dead ends  difficulty\n";
    for (const auto& l : levels) {
        text += Format("%5s  %7d  %7d  %8d  %5d  %5s  %10zu  %9d  %10.1f\n", l.level.c_str(),
                       l.facts.holders, l.facts.colours, l.facts.capacity, l.facts.emptyHolders,
                       MovesText(l.solution).c_str(), l.solution.statesExplored, l.deadEnds,
                       DifficultyScore(l.solution, l.deadEnds));
    }
    return text;
}

std::string DifficultyChart(const std::vector<LevelStats>& levels, int width, int height) {
    if (levels.empty())
        return "";
    width = std::max(width, 10);
    height = std::max(height, 2);
    // Levels per column, rounded up so that the columns never exceed width: 250 levels at width
    // 100 give 3 per column and 84 columns.
    const std::size_t per =
        (levels.size() + static_cast<std::size_t>(width) - 1) / static_cast<std::size_t>(width);
    std::vector<double> columns;
    for (std::size_t i = 0; i < levels.size(); i += per) {
        double top = 0.0;
        for (std::size_t j = i; j < std::min(levels.size(), i + per); ++j)
            top = std::max(top, DifficultyScore(levels[j].solution, levels[j].deadEnds));
        columns.push_back(top);
    }
    // At least 1, so a sheet whose scores are all zero does not divide by zero below.
    const double peak = std::max(1.0, *std::max_element(columns.begin(), columns.end()));

    std::string text = "difficulty (moves + 4 log10 states + dead ends), " +
                       (per == 1 ? std::string("one column per level")
                                 : "one column per " + std::to_string(per) + " levels, highest") +
                       "\n";
    for (int row = height - 1; row >= 0; --row) {
        // The axis value is the upper edge of the row, so the top row is labelled with the peak
        // itself.
        text += Format("%6.0f |", peak * (row + 1) / height);
        for (double value : columns) {
            // How much of this row the bar fills, in eighths. With a peak of 20 and 10 rows, a
            // value of 7 is 28 eighths tall: rows 0 to 2 clamp to full blocks, row 3 gets 4
            // eighths and the rows above get none.
            const double eighths = value / peak * height * 8.0 - row * 8.0;
            const int index = static_cast<int>(std::clamp(std::round(eighths), 0.0, 8.0));
            text += kBlocks[index];
        }
        text += "\n";
    }
    text += "       +" + std::string(columns.size(), '-') + "\n";
    // Level numbers under the axis, every ten columns.
    std::string labels(columns.size() + 8, ' ');
    // The offset of 8 is the width of the axis text before the first column. A number that would
    // run past the right edge is left out.
    for (std::size_t c = 0; c < columns.size(); c += 10) {
        const std::string number = levels[c * per].level;
        if (c + 8 + number.size() <= labels.size())
            labels.replace(c + 8, number.size(), number);
    }
    // The word takes the place of five of the eight leading blanks, so the numbers stay under
    // their columns.
    text += "level" + labels.substr(5) + "\n";
    return text;
}

// band must be at least 1, as it is the step of the loop. The last band may be short: 25 levels in
// bands of 10 end with a band of 5.
std::string MovesByBand(const std::vector<LevelStats>& levels, int band) {
    std::string text;
    for (std::size_t i = 0; i < levels.size(); i += static_cast<std::size_t>(band)) {
        const std::size_t end = std::min(levels.size(), i + static_cast<std::size_t>(band));
        std::size_t lo = SIZE_MAX, hi = 0, sum = 0, n = 0, traps = 0;
        for (std::size_t j = i; j < end; ++j) {
            // Levels without a solution stay out of the range and both means: with 7 of 10 solved,
            // the sums are divided by 7.
            if (levels[j].solution.status != Solution::Status::Solved)
                continue;
            const std::size_t m = levels[j].solution.moves.size();
            lo = std::min(lo, m);
            hi = std::max(hi, m);
            sum += m;
            traps += static_cast<std::size_t>(levels[j].deadEnds);
            ++n;
        }
        text += Format("levels %5s-%-5s", levels[i].level.c_str(), levels[end - 1].level.c_str());
        // The means are worked out only when n is not zero; otherwise lo would still be SIZE_MAX
        // and the division would be by zero.
        text += n ? Format("  moves %3zu to %3zu, mean %5.1f; dead ends, mean %5.1f\n", lo, hi,
                           static_cast<double>(sum) / static_cast<double>(n),
                           static_cast<double>(traps) / static_cast<double>(n))
                  : std::string("  none solved\n");
    }
    return text;
}

}  // namespace levelkit
