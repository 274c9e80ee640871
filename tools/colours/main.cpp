// spindle-colours: how far apart the ring colours stand, with normal vision and for the three
// kinds of colour blindness.
#include <CLI/CLI.hpp>
#include <iostream>

#include "tools/colours/colour_report.h"
#include "tools/levels/level_sheet.h"

// Exits with 0 when every vision keeps its bound, 1 when a pair stands too close, and 2 when there
// is no usable table, so a script can tell a poor table from a bad call.
int main(int argc, char** argv) {
    CLI::App app{
        "Measure a ring colour table: the closest pairs (CIEDE2000) with normal vision and "
        "under simulated protanopia, deuteranopia and tritanopia (Machado 2009, full severity). "
        "Exit status 1 when a pair stands closer than its bound."};
    std::string dataRoot = SPINDLE_DATA_DIR;
    std::vector<std::string> given;
    colours::Bounds bounds;
    int shown = 3;
    app.add_option("--data", dataRoot, "Data folder whose main scene holds the colour table")
        ->default_str(SPINDLE_DATA_DIR);
    app.add_option("--normal", bounds.normal, "Smallest difference with normal vision")
        ->default_val(bounds.normal);
    app.add_option("--deficient", bounds.deficient,
                   "Smallest difference under each simulated deficiency")
        ->default_val(bounds.deficient);
    // 45 is the number of pairs ten colours make (10 * 9 / 2).
    app.add_option("--pairs", shown, "Closest pairs shown per vision")
        ->default_val(shown)
        ->check(CLI::Range(1, 45));
    app.add_option("colours", given,
                   "Colours as #RRGGBB, in id order (default: the scene's table)");
    // Fills the variables bound above, and returns from main itself on a bad option or a help
    // request, so nothing may use them earlier.
    CLI11_PARSE(app, argc, argv);

    std::vector<colours::Srgb> table;
    if (given.empty()) {
        // The scene is read only when no colours are given; colours on the command line replace
        // its table entirely.
        const auto scene = levelkit::ColourTableFromScene(dataRoot);
        if (!scene) {
            std::cerr << "no colour table in " << dataRoot << "/Resources/Scenes/Main.json\n";
            return 2;
        }
        for (const levelkit::Rgb& c : *scene)
            table.push_back({c.r, c.g, c.b});
    } else {
        for (const std::string& text : given) {
            const auto colour = colours::ParseHex(text);
            if (!colour) {
                std::cerr << "not a colour: " << text << " (expected #RRGGBB)\n";
                return 2;
            }
            table.push_back(*colour);
        }
    }
    // Fewer than two colours make no pairs, and Report would pass such a table without comparing
    // anything.
    if (table.size() < 2) {
        std::cerr << "a table needs two colours or more\n";
        return 2;
    }
    // Lists the colours with ids from 1, the same ids Report uses in its pairs.
    for (std::size_t i = 0; i < table.size(); ++i)
        std::cout << (i ? " " : "") << i + 1 << " " << colours::Hex(table[i]);
    std::cout << '\n';
    bool passed = false;
    std::cout << colours::Report(table, bounds, shown, passed);
    return passed ? 0 : 1;
}
