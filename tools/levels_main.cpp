// spindle-levels: design, check and add levels, every one proven solvable by the solver.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "tools/levels/commands.h"

namespace {

// Shown in the help of the program, of solve and of preview. A board of 5, for example, has
// holders 1 to 3 at the back and 4 and 5 in front.
constexpr const char* kNumbering =
    "Holders are numbered from 1 in the order of the level's Data cell, which is how the game "
    "lays them out: left to right along the back (upper) row, then along the front row. Boards "
    "of up to 4 holders have one row; of 5 or 6, the first 3 at the back; of 7 to 9, the first "
    "4 at the back.";

}  // namespace

// Declares options bound to local variables, parses once, then hands the filled variables to one
// Run function whose result is the exit status. The pointers from add_subcommand are kept because
// they tell after parsing which subcommand was given.
int main(int argc, char** argv) {
    CLI::App app{
        "Level tools for Spindle designers: check, solve, chart, generate and draw "
        "the levels of a LevelDesign sheet."};
    // Exactly one subcommand; the last return relies on it.
    app.require_subcommand(1);
    app.fallthrough();  // --data, --colours and --limit also after the subcommand
    app.footer(kNumbering);

    levelkit::CommonOptions common;
    // Set before parsing, so the path built into the program holds unless --data replaces it;
    // default_str below only affects the help text.
    common.dataRoot = SPINDLE_DATA_DIR;
    app.add_option("--data", common.dataRoot, "Data folder (colour table, default sheet)")
        ->default_str(SPINDLE_DATA_DIR);
    app.add_option("--colours", common.colours,
                   "Colour ids allowed are 1..N (default: the main scene's colour table)");
    // The default is taken from the variable's own initial value, so the help and the behaviour
    // cannot drift apart.
    app.add_option("--limit", common.stateBudget,
                   "State limit: positions the solver may store per level before it answers "
                   "\"unknown\"")
        ->default_val(common.stateBudget);

    auto* validate = app.add_subcommand(
        "validate",
        "Check a sheet: format, colour range, equal capacities, numbering 1..N without gaps, "
        "one holder's worth of rings per colour, solvability, duplicates up to holder order and "
        "colour names. One line per fault naming the line; exit status 1 on any fault");
    // The same variable backs the positional sheet of validate and stats and the --sheet of solve
    // and preview; as only one subcommand runs, they do not overwrite each other.
    validate->add_option("sheet", common.sheet, "LevelDesign CSV (default: the shipped one)");

    // Shared by solve and preview and handed over as raw text; telling a level number from a board
    // is left to RunSolve and RunPreview.
    std::string board;
    auto* solve = app.add_subcommand(
        "solve", "Print the shortest solution of a level as moves \"FROM -> TO\"");
    solve
        ->add_option("board", board,
                     "A level number of the sheet, or a board as a Data cell, e.g. "
                     "\"[[1,2,1],[2,1,2],[0,0,0]]\"")
        ->required();
    solve->add_option("--sheet", common.sheet, "LevelDesign CSV (default: the shipped one)");
    solve->footer(kNumbering);

    auto* stats = app.add_subcommand(
        "stats",
        "A table per level (holders, colours, capacity, empty holders, shortest solution, "
        "states explored, dead ends, the simulated player's solve rate and dead ends, "
        "difficulty), charts of the difficulty and solve rate, figures per band of 20 and the "
        "ramp's rules");
    stats->add_option("sheet", common.sheet, "LevelDesign CSV (default: the shipped one)");
    std::filesystem::path chart;
    stats->add_option("--chart", chart,
                      "Also draw difficulty and simulated solve rate per level, with band means, "
                      "as an SVG picture in this file");

    // The initial values of GenerateOptions serve as the shown defaults, so changing a default
    // means changing the struct, not the options here.
    levelkit::GenerateOptions gen;
    auto* generate = app.add_subcommand(
        "generate",
        "Print new levels as sheet rows, each proven solvable and unlike the others; the same "
        "seed and options give the same levels");
    generate->add_option("--seed", gen.seed, "Seed of the deal")->default_val(gen.seed);
    generate->add_option("--count", gen.count, "Levels to make")->default_val(gen.count);
    // Range refuses anything outside 1 to 10 while parsing, before RunGenerate is called.
    generate
        ->add_option("--difficulty", gen.difficulty,
                     "1 (2 colours, 3 to a holder) to 10 (7 colours, 5 to a holder); sets "
                     "colours, capacity and empty holders")
        ->check(CLI::Range(1, 10));
    generate->add_option("--colours-used", gen.targets.colours, "Colours on the board")
        ->default_val(gen.targets.colours);
    generate->add_option("--capacity", gen.targets.capacity, "Rings per holder")
        ->default_val(gen.targets.capacity);
    auto* empty = generate->add_option("--empty", gen.targets.emptyHolders, "Empty holders")
                      ->default_val(gen.targets.emptyHolders);
    // Both options settle the number of empty holders, so giving both is a parse error rather than
    // one silently winning.
    generate->add_option("--holders", gen.holders, "Holders in all (sets --empty)")
        ->excludes(empty);
    generate->add_option("--min-moves", gen.targets.minMoves, "Shortest solution at least");
    generate->add_option("--max-moves", gen.targets.maxMoves, "Shortest solution at most");
    generate->add_option("--start", gen.start, "Number of the first level printed")
        ->default_val(gen.start);
    // The leading ! makes this a negative flag: giving --no-header stores false in gen.header.
    generate->add_flag("!--no-header", gen.header, "Rows only, to append to a sheet");
    generate->add_option("--avoid", gen.avoid, "Sheet whose boards are not to be made again");
    generate->add_option("--campaign", gen.campaign,
                         "A whole sheet of N levels of rising difficulty instead");
    generate->add_option("--opening", gen.opening,
                         "With --campaign: sheet of the first levels, kept as they are");

    auto* preview = app.add_subcommand("preview",
                                       "Draw a level in the terminal (colour on a terminal "
                                       "unless NO_COLOR is set)");
    preview->add_option("board", board, "A level number of the sheet, or a board as a Data cell")
        ->required();
    preview->add_option("--sheet", common.sheet, "LevelDesign CSV (default: the shipped one)");
    preview->footer(kNumbering);

    // The variables bound above are filled here. On a parse error, and also on --help, the macro
    // returns from main with CLI11's exit code, so nothing below runs.
    CLI11_PARSE(app, argc, argv);

    // An App converts to true when it was given on the command line.
    if (*validate)
        return levelkit::RunValidate(common);
    if (*solve)
        return levelkit::RunSolve(common, board);
    if (*stats)
        return levelkit::RunStats(common, chart);
    if (*generate)
        return levelkit::RunGenerate(common, gen);
    // Only preview is left, because exactly one subcommand was required.
    return levelkit::RunPreview(common, board);
}
