/*
 * Carries out the level tool's commands: checking a sheet, solving or previewing one board,
 * charting a sheet and generating new levels. Each Run function takes the parsed options, loads a
 * sheet or a single board, hands the work to the solver, generator or chart code, prints the
 * result and returns the process exit status, 0 for success and 1 otherwise. The helpers at the
 * top settle the colour count, the chart width and which levels of a sheet can be used. The
 * functions share no state beyond the options passed in.
 */
#include "tools/levels/commands.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/levels/board_choice.h"
#include "tools/levels/board_symmetry.h"
#include "tools/levels/level_sheet.h"
#include "tools/levels/preview.h"
#include "tools/levels/ramp.h"
#include "tools/levels/simulated_player.h"
#include "tools/levels/solve_all.h"
#include "tools/levels/stats.h"
#include "tools/levels/validate.h"

namespace levelkit {
namespace {

// An explicit count wins, then the size of the scene's colour table.
int ColourCount(const CommonOptions& options) {
    if (options.colours > 0)
        return options.colours;
    if (auto table = ColourTableFromScene(options.dataRoot))
        return static_cast<int>(table->size());
    std::cerr << "no colour table in " << (options.dataRoot / "Resources/Scenes/Main.json")
              << "; colour ids are not range-checked (give --colours)\n";
    // The largest int lets every colour id pass an upper range check, so a missing table costs a
    // warning and not the whole command.
    return INT_MAX;
}

int TerminalWidth() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    // Used when standard output is a pipe or a file, or when the terminal reports zero columns.
    return 100;
}

// The levels of a sheet that are boards at all; the others are reported on standard error.
std::vector<const SheetLevel*> ReadableLevels(const LevelSheet& sheet) {
    // The pointers lead into sheet.levels, so the sheet must outlive the result and its levels
    // must not be moved meanwhile. Levels without slots are left out, which callers detect by
    // comparing sizes.
    std::vector<const SheetLevel*> levels;
    for (const auto& fault : sheet.readerFaults)
        std::cerr << fault << '\n';
    for (const auto& level : sheet.levels) {
        if (level.slots)
            levels.push_back(&level);
        else
            std::cerr << sheet.source << ": line " << level.line << ": level " << level.levelText
                      << ": " << level.error << '\n';
    }
    return levels;
}

}  // namespace

std::filesystem::path CommonOptions::SheetPath() const {
    return sheet.empty() ? dataRoot / "Sheets" / "LevelDesign.csv" : sheet;
}

int RunValidate(const CommonOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const LevelSheet sheet = ReadLevelSheet(options.SheetPath());
    // Declared before the validation options because they hold a pointer to it; it has to live
    // until ValidateSheet returns.
    ProgressBar progress("solving", sheet.levels.size(), ProgressBar::StderrIsTerminal());
    ValidateOptions validate;
    validate.colourCount = ColourCount(options);
    validate.stateBudget = options.stateBudget;
    validate.progress = &progress;
    const ValidateReport report = ValidateSheet(sheet, validate);
    progress.Finish();
    for (const auto& fault : report.faults)
        std::cout << fault << '\n';
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << sheet.source << ": " << report.levels << " levels, " << report.solved
              << " proven solvable, " << report.faults.size() << " faults ("
              << static_cast<int>(seconds * 1000.0) << " ms)\n";
    // Any fault at all makes the status 1, so the command can gate a build.
    return report.faults.empty() ? 0 : 1;
}

// Returns 0 only for a board with a solution found; an undecided search counts as failure just as
// an unsolvable board does.
int RunSolve(const CommonOptions& options, const std::string& board) {
    std::string error;
    const auto choice = ChooseBoard(board, options.SheetPath(), ColourCount(options), error);
    if (!choice) {
        std::cerr << error << '\n';
        return 1;
    }
    const Solution solution = Solve(BoardFromSlots(choice->slots), options.stateBudget);
    switch (solution.status) {
        case Solution::Status::Solved:
            std::cout << choice->name << ": " << solution.moves.size() << " moves, "
                      << solution.statesExplored << " states explored\n";
            // Holders are numbered from 0 inside and from 1 in print: a move from 0 to 2 shows as
            // "1 -> 3".
            for (const Move& m : solution.moves)
                std::cout << m.from + 1 << " -> " << m.to + 1 << '\n';
            return 0;
        case Solution::Status::Unsolvable:
            std::cout << choice->name << ": no solution (all " << solution.statesExplored
                      << " reachable positions tried)\n";
            return 1;
        // Running out of budget proves nothing about the board, so the message must stay apart
        // from "no solution".
        case Solution::Status::BudgetExhausted:
            std::cout << choice->name << ": unknown: not decided within " << options.stateBudget
                      << " positions (raise --limit)\n";
            return 1;
        case Solution::Status::TooLarge:
            std::cout << choice->name << ": too large to search\n";
            return 1;
    }
    return 1;
}

int RunStats(const CommonOptions& options, const std::filesystem::path& chart) {
    const LevelSheet sheet = ReadLevelSheet(options.SheetPath());
    if (!sheet.opened) {
        for (const auto& fault : sheet.readerFaults)
            std::cerr << fault << '\n';
        return 1;
    }
    const auto readable = ReadableLevels(sheet);
    // Sized in full beforehand so that each parallel task writes only its own element. That needs
    // no lock and keeps the results in sheet order however the tasks finish.
    std::vector<LevelStats> stats(readable.size());
    ProgressBar progress("solving", readable.size(), ProgressBar::StderrIsTerminal());
    ParallelFor(
        readable.size(),
        [&](std::size_t i) {
            const Board board = BoardFromSlots(*readable[i]->slots);
            stats[i].level = readable[i]->levelText;
            stats[i].facts = FactsOf(*readable[i]->slots);
            // Must come before the next two calls, which both take the solution it stores.
            stats[i].solution = Solve(board, options.stateBudget);
            stats[i].deadEnds = DeadEndMoves(board, stats[i].solution);
            stats[i].play = PlayAtRandom(board, stats[i].solution);
        },
        &progress);
    progress.Finish();

    // Leaves 12 columns of the terminal outside the plot and never goes below 20: a width of 100
    // gives 88, a width of 25 gives 20 and not 13.
    const int width = std::max(20, TerminalWidth() - 12);
    std::cout << StatsTable(stats) << '\n'
              << DifficultyChart(stats, width, 12) << '\n'
              << SolveRateChart(stats, width, 8) << '\n'
              << MovesByBand(stats, kRampBand) << '\n';
    // Ramp faults are printed for information and do not change the exit status.
    const auto faults = RampFaults(RampLevels(stats));
    for (const auto& fault : faults)
        std::cout << "ramp: " << fault << '\n';
    std::cout << "ramp: " << (faults.empty() ? "kept" : std::to_string(faults.size()) + " faults")
              << '\n';
    if (!chart.empty()) {
        std::ofstream out(chart, std::ios::binary);
        out << StatsSvg(stats, kRampBand);
        // A file that could not be opened shows up here too, since writing to an unopened stream
        // leaves it in a failed state.
        if (!out) {
            std::cerr << "cannot write " << chart << '\n';
            return 1;
        }
    }
    // The tables above cover just the readable levels, so a sheet with unreadable ones still gets
    // its charts but ends with status 1.
    const bool allRead = readable.size() == sheet.levels.size() && sheet.readerFaults.empty();
    return allRead ? 0 : 1;
}

// Works in one of two modes: a positive campaign count builds a whole sequence, otherwise single
// levels are made to targets. The options are taken by value because the targets are adjusted
// here.
int RunGenerate(const CommonOptions& options, GenerateOptions generate) {
    std::vector<GeneratedLevel> levels;
    if (generate.campaign > 0) {
        std::vector<HolderList> opening;
        if (!generate.opening.empty()) {
            const LevelSheet sheet = ReadLevelSheet(generate.opening);
            // An opening with any unreadable level is refused whole. This check also guarantees
            // that every level has slots before the loop below dereferences them.
            if (ReadableLevels(sheet).size() != sheet.levels.size() || !sheet.opened ||
                !sheet.readerFaults.empty())
                return 1;
            for (const auto& level : sheet.levels)
                opening.push_back(*level.slots);
        }
        ProgressBar progress("generating", static_cast<std::size_t>(generate.campaign),
                             ProgressBar::StderrIsTerminal());
        levels = Campaign(opening, generate.campaign, generate.seed, &progress);
        progress.Finish();
        // A short campaign prints no rows at all, unlike the other mode, which prints the levels
        // it did find and still returns 1.
        if (static_cast<int>(levels.size()) < generate.campaign) {
            std::cerr << "found only " << levels.size() << " of " << generate.campaign
                      << " levels\n";
            return 1;
        }
    } else {
        if (generate.difficulty > 0) {
            // The difficulty replaces the whole set of targets, so the move limits asked for are
            // saved first and put back after.
            const GenerateTargets asked = generate.targets;
            generate.targets = TargetsForDifficulty(generate.difficulty);
            generate.targets.minMoves = asked.minMoves;
            generate.targets.maxMoves = asked.maxMoves;
        }
        // The total overrides the empty holders chosen so far, so it must follow the difficulty
        // step: 7 holders with 5 colours leave 2 empty. A total no larger than the colour count
        // gives 0 or less and is refused below.
        if (generate.holders > 0)
            generate.targets.emptyHolders = generate.holders - generate.targets.colours;
        const auto& t = generate.targets;
        const int holders = t.colours + t.emptyHolders;
        if (t.colours < 1 || t.capacity < 1 || t.emptyHolders < 1 || holders > 9 ||
            t.capacity > 8 || t.colours > ColourCount(options)) {
            std::cerr << "no such board: " << t.colours << " colours of " << t.capacity
                      << " rings and " << t.emptyHolders
                      << " empty holders (at least one empty holder, at most 9 holders of 8, "
                         "colours within the colour table)\n";
            return 1;
        }
        // Holds symmetry keys, not boards, so a level that differs from an avoided one only in
        // holder order or colour names also counts as taken. Unreadable levels in this sheet are
        // reported and skipped.
        std::set<std::string> taken;
        if (!generate.avoid.empty()) {
            const LevelSheet avoid = ReadLevelSheet(generate.avoid);
            for (const SheetLevel* level : ReadableLevels(avoid))
                taken.insert(SymmetryKey(*level->slots));
        }
        ProgressBar progress("generating", static_cast<std::size_t>(generate.count),
                             ProgressBar::StderrIsTerminal());
        levels = Generate(generate.targets, generate.count, generate.seed, taken, &progress);
        progress.Finish();
        if (static_cast<int>(levels.size()) < generate.count) {
            std::cerr << "found only " << levels.size() << " of " << generate.count
                      << " levels with these targets\n";
            if (levels.empty())
                return 1;
        }
    }
    // Only sheet text goes to standard output here, while the messages above use standard error,
    // so the output can be redirected straight into a sheet.
    if (generate.header)
        std::cout << kSheetHeader << '\n';
    // Numbers run on from `start`: with 21 and three levels, the rows are 21, 22 and 23.
    for (std::size_t i = 0; i < levels.size(); ++i)
        std::cout << SheetRow(generate.start + static_cast<int>(i), levels[i].slots) << '\n';
    return static_cast<int>(levels.size()) ==
                   (generate.campaign > 0 ? generate.campaign : generate.count)
               ? 0
               : 1;
}

int RunPreview(const CommonOptions& options, const std::string& board) {
    std::string error;
    const auto choice = ChooseBoard(board, options.SheetPath(), ColourCount(options), error);
    if (!choice) {
        std::cerr << error << '\n';
        return 1;
    }
    // Without a scene table the preview still runs, with an empty colour list.
    const auto colours = ColourTableFromScene(options.dataRoot).value_or(std::vector<Rgb>{});
    const LevelFacts facts = FactsOf(choice->slots);
    std::cout << choice->name << ": " << facts.holders << " holders, " << facts.colours
              << " colours, " << facts.capacity << " to a holder\n\n"
              << Preview(choice->slots, colours, StdoutWantsColour());
    return 0;
}

}  // namespace levelkit
