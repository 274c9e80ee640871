/*
 * Renders per-level figures as text and as an SVG picture, each function building and returning
 * one string. The terminal charts share BarChart, which gets its figure through a callback. Levels
 * are placed by their index in the vector, while the printed labels come from the level text. The
 * band functions cut the vector into runs of `band` levels, the last possibly shorter, and need
 * band above 0, or their loops would not advance.
 */
#include "tools/levels/stats.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/levels/format.h"

namespace levelkit {
namespace {

std::string MovesText(const Solution& s) {
    switch (s.status) {
        case Solution::Status::Solved:
            return std::to_string(s.moves.size());
        case Solution::Status::Unsolvable:
            return "none";
        case Solution::Status::BudgetExhausted:
            return "unknown";
        case Solution::Status::TooLarge:
            return "too large";
    }
    // The switch has no default; this covers a status value outside the enum.
    return "?";
}

// Eighths of a character cell, bottom up.
constexpr const char* kBlocks[] = {" ", "▁", "▂", "▃", "▄", "▅", "▆", "▇", "█"};

// Bars of `value` per level, `per` neighbouring levels to a column: their mean, or their highest.
std::string BarChart(const std::vector<LevelStats>& levels, int width, int height,
                     const std::string& title,
                     const std::function<double(const LevelStats&)>& value, bool mean) {
    // Needed before the chart is built: max_element over no columns would give an end iterator,
    // which must not be read.
    if (levels.empty())
        return "";
    width = std::max(width, 10);
    height = std::max(height, 2);
    // Rounded up, so the columns never outnumber width: 450 levels at width 100 give (450 + 99) /
    // 100 = 5 per column and 90 columns.
    const std::size_t per =
        (levels.size() + static_cast<std::size_t>(width) - 1) / static_cast<std::size_t>(width);
    std::vector<double> columns;
    for (std::size_t i = 0; i < levels.size(); i += per) {
        const std::size_t end = std::min(levels.size(), i + per);
        double top = 0.0, sum = 0.0;
        for (std::size_t j = i; j < end; ++j) {
            top = std::max(top, value(levels[j]));
            sum += value(levels[j]);
        }
        // The last group may hold fewer levels than per, so the mean divides by its real size.
        columns.push_back(mean ? sum / static_cast<double>(end - i) : top);
    }
    // At least 1, so a chart of zeros does not divide by zero below.
    const double peak = std::max(1.0, *std::max_element(columns.begin(), columns.end()));

    std::string text = title + ", " +
                       (per == 1 ? std::string("one column per level")
                                 : "one column per " + std::to_string(per) + " levels, " +
                                       (mean ? "their mean" : "highest")) +
                       "\n";
    for (int row = height - 1; row >= 0; --row) {
        // The label is the value at the top edge of the row: with peak 80 and height 8, row 7
        // reads 80 and row 0 reads 10.
        text += Format("%6.0f |", peak * (row + 1) / height);
        for (double v : columns) {
            // How many eighths of this row the bar fills. With peak 80 and height 8, a value of 45
            // is 36 eighths tall: row 3 gets 12, clamped to a full block, row 4 gets 4, a half
            // block, and row 5 gets -4, a blank.
            const double eighths = v / peak * height * 8.0 - row * 8.0;
            const int index = static_cast<int>(std::clamp(std::round(eighths), 0.0, 8.0));
            text += kBlocks[index];
        }
        text += "\n";
    }
    text += "       +" + std::string(columns.size(), '-') + "\n";
    // Level numbers under the axis, every ten columns.
    std::string labels(columns.size() + 8, ' ');
    for (std::size_t c = 0; c < columns.size(); c += 10) {
        const std::string number = levels[c * per].level;
        // The offset of 8 matches the width of the value axis. A number that would run past the
        // last column is dropped: with 11 columns, a two-digit number at column 10 needs 20
        // characters and the line has 19.
        if (c + 8 + number.size() <= labels.size())
            labels.replace(c + 8, number.size(), number);
    }
    text += "level" + labels.substr(5) + "\n";
    return text;
}

}  // namespace

// Keeps the order of the vector, because RampFaults reads the position as the level number. The
// deadEnds passed here counts dead-end moves, not the lost tries held in play.
std::vector<RampLevel> RampLevels(const std::vector<LevelStats>& levels) {
    std::vector<RampLevel> ramp;
    for (const auto& l : levels)
        ramp.push_back({KindOf(l.facts), l.Difficulty(), l.deadEnds, l.play});
    return ramp;
}

std::string StatsTable(const std::vector<LevelStats>& levels) {
    std::string text =
        "level  holders  colours  capacity  empty  moves      states  dead ends  sim solved  "
        "sim dead  difficulty\n";
    for (const auto& l : levels) {
        // The field widths follow the header above, two spaces apart; change both together.
        text += Format("%5s  %7d  %7d  %8d  %5d  %5s  %10zu  %9d  %9.1f%%  %7.1f%%  %10.1f\n",
                       l.level.c_str(), l.facts.holders, l.facts.colours, l.facts.capacity,
                       l.facts.emptyHolders, MovesText(l.solution).c_str(),
                       l.solution.statesExplored, l.deadEnds, 100.0 * l.play.SolveRate(),
                       100.0 * l.play.DeadEndRate(), l.Difficulty());
    }
    return text;
}

std::string DifficultyChart(const std::vector<LevelStats>& levels, int width, int height) {
    return BarChart(
        levels, width, height, "difficulty (see the README)",
        [](const LevelStats& l) { return l.Difficulty(); }, true);
}

std::string SolveRateChart(const std::vector<LevelStats>& levels, int width, int height) {
    return BarChart(
        levels, width, height, "simulated player's solve rate, per cent",
        [](const LevelStats& l) { return 100.0 * l.play.SolveRate(); }, true);
}

std::string MovesByBand(const std::vector<LevelStats>& levels, int band) {
    std::string text;
    for (std::size_t i = 0; i < levels.size(); i += static_cast<std::size_t>(band)) {
        const std::size_t end = std::min(levels.size(), i + static_cast<std::size_t>(band));
        std::size_t lo = SIZE_MAX, hi = 0, sum = 0, n = 0, traps = 0;
        double difficulty = 0.0, solved = 0.0, dead = 0.0;
        for (std::size_t j = i; j < end; ++j) {
            // An unsolved level has no shortest length to average, so it is left out of the band's
            // other means as well.
            if (levels[j].solution.status != Solution::Status::Solved)
                continue;
            const std::size_t m = levels[j].solution.moves.size();
            lo = std::min(lo, m);
            hi = std::max(hi, m);
            sum += m;
            traps += static_cast<std::size_t>(levels[j].deadEnds);
            difficulty += levels[j].Difficulty();
            solved += levels[j].play.SolveRate();
            dead += levels[j].play.DeadEndRate();
            ++n;
        }
        text += Format("levels %5s-%-5s", levels[i].level.c_str(), levels[end - 1].level.c_str());
        const double count = static_cast<double>(n);
        // Only the chosen branch is evaluated, so a band with n of 0 neither divides by zero nor
        // prints the starting value of lo.
        text += n ? Format(
                        "  difficulty %5.1f; moves %3zu to %3zu, mean %5.1f; dead ends, mean "
                        "%5.1f; simulated player solves %5.1f%%, dead ends %5.1f%%\n",
                        difficulty / count, lo, hi, static_cast<double>(sum) / count,
                        static_cast<double>(traps) / count, 100.0 * solved / count,
                        100.0 * dead / count)
                  : std::string("  none solved\n");
    }
    return text;
}

// Draws back to front: background, grid, frame, dots, then band means, since SVG paints later
// elements over earlier ones and the lines have to stay readable among the dots.
std::string StatsSvg(const std::vector<LevelStats>& levels, int band) {
    constexpr double kWidth = 1600, kHeight = 700, kLeft = 70, kRight = 70, kTop = 50, kBottom = 60;
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    double peak = 10.0;
    for (const auto& l : levels)
        peak = std::max(peak, l.Difficulty());
    // Rounded up to a whole ten, so the ten grid steps carry whole numbers: 73.2 becomes 80,
    // marked 80, 72, 64 and so on down to 0.
    peak = std::ceil(peak / 10.0) * 10.0;
    // At least 1, which keeps the divisions valid for an empty sheet.
    const double n = static_cast<double>(std::max<std::size_t>(levels.size(), 1));
    // Half a slot in, so a dot sits in the middle of its level's share of the width: with 300
    // levels, each 4.87 wide, the first is at 72.4.
    auto x = [&](std::size_t i) { return kLeft + plotW * (static_cast<double>(i) + 0.5) / n; };
    // In SVG y grows downwards, hence 1 minus the share: difficulty 0 lies at 640, the peak at 50.
    auto yDifficulty = [&](double d) { return kTop + plotH * (1.0 - d / peak); };
    auto yRate = [&](double r) { return kTop + plotH * (1.0 - r); };

    std::string svg = Format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
        "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"14\">\n"
        "<rect width=\"100%%\" height=\"100%%\" fill=\"#ffffff\"/>\n",
        kWidth, kHeight, kWidth, kHeight);
    svg += Format(
        "<text x=\"%.0f\" y=\"28\" font-size=\"18\">Difficulty (orange, left axis) and simulated "
        "solve rate (blue, right axis) per level; lines: means per band of %d</text>\n",
        kLeft, band);
    // Grid and axes.
    for (int k = 0; k <= 10; ++k) {
        const double y = kTop + plotH * k / 10.0;
        svg +=
            Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e4e4e4\"/>\n",
                   kLeft, y, kLeft + plotW, y);
        svg +=
            Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" fill=\"#c0580a\">%.0f</text>\n",
                   kLeft - 8, y + 5, peak * (10 - k) / 10.0);
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" fill=\"#1f5fbf\">%d%%</text>\n",
                      kLeft + plotW + 8, y + 5, 10 * (10 - k));
    }
    const std::size_t tick = levels.size() > 400 ? 100 : levels.size() > 100 ? 20 : 10;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The first level gets a line and a number whatever the step.
        if ((i + 1) % tick != 0 && i != 0)
            continue;
        svg +=
            Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#e4e4e4\"/>\n",
                   x(i), kTop, x(i), kTop + plotH);
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n", x(i),
                      kTop + plotH + 20, levels[i].level.c_str());
    }
    svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">level</text>\n",
                  kLeft + plotW / 2, kHeight - 12);
    svg += Format(
        "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
        "stroke=\"#888888\"/>\n",
        kLeft, kTop, plotW, plotH);
    // Points per level.
    const double radius = levels.size() > 400 ? 1.6 : 2.5;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        svg += Format(
            "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#f08a24\" "
            "fill-opacity=\"0.55\"/>\n",
            x(i), yDifficulty(levels[i].Difficulty()), radius);
        svg += Format(
            "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" fill=\"#3a7bd5\" "
            "fill-opacity=\"0.55\"/>\n",
            x(i), yRate(levels[i].play.SolveRate()), radius);
    }
    // Band means as steps.
    std::string difficultyPath, ratePath;
    for (std::size_t i = 0; i < levels.size(); i += static_cast<std::size_t>(band)) {
        const std::size_t end = std::min(levels.size(), i + static_cast<std::size_t>(band));
        double d = 0.0, r = 0.0;
        // Unlike in MovesByBand, unsolved levels count towards these means.
        for (std::size_t j = i; j < end; ++j) {
            d += levels[j].Difficulty();
            r += levels[j].play.SolveRate();
        }
        const double count = static_cast<double>(end - i);
        // Band ends lie on slot borders, without the half slot of the dots. Each band adds two
        // points at its mean, and the next band's first point has the same x, so the joining line
        // is upright. With 300 levels and bands of 20 the first step runs from 70 to 167.3.
        const double x0 = kLeft + plotW * static_cast<double>(i) / n;
        const double x1 = kLeft + plotW * static_cast<double>(end) / n;
        const char* move = i == 0 ? "M" : "L";
        difficultyPath += Format("%s%.1f,%.1f L%.1f,%.1f ", move, x0, yDifficulty(d / count), x1,
                                 yDifficulty(d / count));
        ratePath +=
            Format("%s%.1f,%.1f L%.1f,%.1f ", move, x0, yRate(r / count), x1, yRate(r / count));
    }
    svg += "<path d=\"" + difficultyPath +
           "\" fill=\"none\" stroke=\"#c0580a\" stroke-width=\"2.5\"/>\n";
    svg += "<path d=\"" + ratePath + "\" fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2.5\"/>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace levelkit
