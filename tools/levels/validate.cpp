/*
 * Checks a sheet in two passes: the first goes through the rows in order for numbering, parsing,
 * board shape and duplicates, and the second solves the well-formed boards together. Solver faults
 * therefore arrive after those of later rows, so row faults are held with their line and sorted at
 * the end. The report lists the reader's faults first, then a shortage of levels, then the rows.
 */
#include "tools/levels/validate.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/levels/board_symmetry.h"
#include "tools/levels/solve_all.h"

namespace levelkit {
namespace {

std::string Where(const LevelSheet& sheet, const SheetLevel& level) {
    return sheet.source + ": line " + std::to_string(level.line) + ": level " + level.levelText +
           ": ";
}

}  // namespace

std::vector<std::string> BoardFaults(const HolderList& slots, int colourCount) {
    std::vector<std::string> faults = Validate(slots, colourCount);
    // Has to return before slots.front() is read below.
    if (slots.empty()) {
        faults.push_back("has no holders");
        return faults;
    }
    if (!faults.empty())
        return faults;  // counting rings of a malformed board would only repeat the same fault
    // A holder counts as sorted only when full of one colour, so every colour must fill holders
    // exactly; the levels hold one holder's worth of each.
    const auto capacity = static_cast<int>(slots.front().size());
    // Zeros are empty places and are not counted, so the map holds just the colours present on the
    // board.
    std::map<int, int> rings;
    for (const auto& holder : slots)
        for (int id : holder)
            if (id > 0)
                ++rings[id];
    for (const auto& [colour, count] : rings) {
        if (count != capacity)
            faults.push_back("colour " + std::to_string(colour) + " has " + std::to_string(count) +
                             " rings where a holder takes " + std::to_string(capacity) +
                             "; each colour fills exactly one holder");
    }
    // With one holder's worth per colour, as many colours as holders means no free place: 3
    // colours of 4 rings fill all 12 places of 3 holders.
    if (rings.size() >= slots.size())
        faults.push_back(std::to_string(rings.size()) + " colours on " +
                         std::to_string(slots.size()) + " holders leaves no room to move");
    return faults;
}

ValidateReport ValidateSheet(const LevelSheet& sheet, const ValidateOptions& options) {
    ValidateReport report;
    report.faults = sheet.readerFaults;
    if (!sheet.opened)
        return report;
    report.levels = sheet.levels.size();
    // Faults of the rows, by line, so a designer reads them top to bottom.
    std::vector<std::pair<int, std::string>> rowFaults;
    auto fault = [&](const SheetLevel& level, const std::string& text) {
        rowFaults.emplace_back(level.line, Where(sheet, level) + text);
    };

    std::vector<Board> boards;
    // Grows in step with boards, so solution i belongs to toSolve[i]. The pointers refer to the
    // caller's sheet, which does not change during the check.
    std::vector<const SheetLevel*> toSolve;
    std::map<int, int> lineOfNumber;
    std::map<std::string, const SheetLevel*> firstOfBoard;
    long long expected = 1;  // wide: a LEVEL of INT_MAX must not overflow it
    for (const auto& level : sheet.levels) {
        if (level.number) {
            const int n = *level.number;
            // For the numbers 1, 2, 4, 4, 5 the first 4 is reported because 3 was expected, the
            // second as a repeat, and 5 passes. One gap or repeat thus gives one fault and does
            // not spread to the rows after it.
            if (auto seen = lineOfNumber.find(n); seen != lineOfNumber.end()) {
                fault(level, "level " + std::to_string(n) + " is already on line " +
                                 std::to_string(seen->second));
            } else if (n != expected) {
                fault(level, "expected level " + std::to_string(expected) +
                                 " here; levels run from 1 without gaps");
            }
            // emplace leaves an existing entry alone, so each later repeat points to the line
            // where the number first stood.
            lineOfNumber.emplace(n, level.line);
            // The maximum keeps a low number out of order from pulling the expected one back.
            expected = std::max(expected, static_cast<long long>(n) + 1);
        } else {
            ++expected;  // the row stands for a level, so one bad number gives one line
        }
        if (!level.error.empty())
            fault(level, level.error);
        // Without slots there is nothing more to check; the reason was reported just above.
        if (!level.slots)
            continue;
        const auto faults = BoardFaults(*level.slots, options.colourCount);
        for (const auto& text : faults)
            fault(level, text);
        // Malformed boards go no further: they are neither compared with others nor given to the
        // solver.
        if (!faults.empty())
            continue;
        const std::string key = SymmetryKey(*level.slots);
        // The first board with a key stays in the map, so all later copies name that one. A copy
        // is still solved below and can add to report.solved.
        if (auto [it, isNew] = firstOfBoard.emplace(key, &level); !isNew) {
            fault(level, "the same board as level " + it->second->levelText + " (line " +
                             std::to_string(it->second->line) +
                             ") with holders reordered or colours renamed");
        }
        boards.push_back(BoardFromSlots(*level.slots));
        toSolve.push_back(&level);
    }
    // Counts every row read, faulty ones included, so bad rows do not also show up as a shortage
    // of levels.
    if (report.levels < kMinLevels)
        report.faults.push_back(sheet.source + ": " + std::to_string(report.levels) +
                                " levels; the game needs more than 10, as it repeats from "
                                "level 11 after the last");

    const auto solutions = SolveAll(boards, options.stateBudget, options.progress);
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        const SheetLevel& level = *toSolve[i];
        switch (solutions[i].status) {
            case Solution::Status::Solved:
                // The game checks for a pass only after a drop: a sorted board is no level.
                if (solutions[i].moves.empty())
                    fault(level, "is solved before any move");
                else
                    ++report.solved;
                break;
            case Solution::Status::Unsolvable:
                fault(level, "cannot be solved (every one of " +
                                 std::to_string(solutions[i].statesExplored) +
                                 " reachable positions tried)");
                break;
            // A level not decided within the budget is a fault as well, since the sheet passes
            // only with a proof for each level.
            case Solution::Status::BudgetExhausted:
                fault(level, "unknown: not decided within " + std::to_string(options.stateBudget) +
                                 " positions (raise --limit)");
                break;
            case Solution::Status::TooLarge:
                fault(level, "too large to search");
                break;
        }
    }
    // Stable, so the faults of one row keep the order they were found in: numbering, parsing,
    // board, duplicate, then solver.
    std::stable_sort(rowFaults.begin(), rowFaults.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [line, text] : rowFaults)
        report.faults.push_back(std::move(text));
    return report;
}

}  // namespace levelkit
