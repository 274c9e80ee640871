// spindle-levels: checks the level sheet the way a designer needs it, by solving every level.
#include <CLI/CLI.hpp>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/text_file.h"
#include "engine/sheet/csv_sheet.h"
#include "tools/solver/solver.h"

namespace {

using Slots = std::vector<std::vector<int>>;

// The colour table lives in the main scene; the first torusColors array found there counts.
std::optional<int> ColourCountFromScene(const std::filesystem::path& dataRoot) {
    const engine::JsonLimits limits;
    std::string error;
    const auto text = engine::ReadTextFile(dataRoot / "Resources" / "Scenes" / "Main.json",
                                           limits.maxBytes, error);
    // The reader bounds the nesting, so the walk below cannot run out of stack.
    const auto scene = text ? engine::ParseJsonText(*text, error, limits) : std::nullopt;
    if (!scene)
        return std::nullopt;
    std::optional<int> found;
    auto walk = [&](auto&& self, const nlohmann::json& node) -> void {
        if (found)
            return;
        if (node.is_object()) {
            if (auto it = node.find("torusColors"); it != node.end() && it->is_array()) {
                found = static_cast<int>(it->size());
                return;
            }
        }
        if (node.is_structured()) {
            for (const auto& child : node)
                self(self, child);
        }
    };
    walk(walk, *scene);
    return found;
}

std::optional<Slots> SlotsFromCell(const std::string& text, std::string& error) {
    const auto value = engine::ParseJsonText(text, error);
    if (!value)
        return std::nullopt;
    if (!value->is_array()) {
        error = "Data is not a JSON array of holders";
        return std::nullopt;
    }
    Slots slots;
    for (const auto& holder : *value) {
        if (!holder.is_array()) {
            error = "a holder is not an array";
            return std::nullopt;
        }
        auto& ids = slots.emplace_back();
        for (const auto& id : holder) {
            const auto number = engine::IntFromJson(id);
            if (!number) {
                error = "slot " + engine::JsonSnippet(id) + " is not a whole number";
                return std::nullopt;
            }
            ids.push_back(*number);
        }
    }
    return slots;
}

std::string CapacityText(const levelkit::Board& board) {
    std::set<int> distinct(board.capacity.begin(), board.capacity.end());
    std::string text;
    for (int c : distinct)
        text += (text.empty() ? "" : "/") + std::to_string(c);
    return text.empty() ? "-" : text;
}

int SolveSheet(const std::filesystem::path& path, int colourCount, std::size_t limit) {
    const auto sheet = engine::LoadSheet(path);
    if (!sheet)
        return 2;
    const auto levelColumn = sheet->Column("LEVEL");
    const auto dataColumn = sheet->Column("Data");
    if (!levelColumn || !dataColumn) {
        std::cerr << engine::Printable(path.string()) << ": needs LEVEL and Data columns\n";
        return 2;
    }

    int failures = 0;
    int solved = 0;
    double totalMs = 0;
    for (const auto& row : sheet->rows) {
        // Cells are the designer's text: print them escaped.
        const std::string level = engine::Printable(
            *levelColumn < row.cells.size() ? row.cells[*levelColumn] : std::string("?"));
        std::string error;
        const auto slots = *dataColumn < row.cells.size()
                               ? SlotsFromCell(row.cells[*dataColumn], error)
                               : std::nullopt;
        if (!slots) {
            if (error.empty())
                error = "no Data cell";
            std::printf("level %3s  line %d: %s\n", level.c_str(), row.line,
                        engine::Printable(error).c_str());
            ++failures;
            continue;
        }
        const auto board = levelkit::BoardFromSlots(*slots);
        const auto started = std::chrono::steady_clock::now();
        const auto solution = levelkit::Solve(board, limit);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        totalMs += ms;
        const bool ok = solution.status == levelkit::Solution::Status::Solved;
        solved += ok ? 1 : 0;
        failures += ok ? 0 : 1;
        std::printf(
            "level %3s  holders %2zu  capacity %-5s %-16s  moves %3s  states %9zu  %9.3f ms\n",
            level.c_str(), board.rings.size(), CapacityText(board).c_str(),
            levelkit::ToString(solution.status),
            ok ? std::to_string(solution.moves.size()).c_str() : "-", solution.statesExplored, ms);
        for (const auto& problem : levelkit::Validate(*slots, colourCount))
            std::printf("    line %d: %s\n", row.line, problem.c_str());
    }
    std::printf("%zu levels, %d solved, %.3f ms solving\n", sheet->rows.size(), solved, totalMs);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Level tools for Spindle designers."};
    app.require_subcommand(1);

    std::filesystem::path dataRoot = SPINDLE_DATA_DIR;
    std::filesystem::path sheetPath;
    int colours = 0;
    std::size_t limit = levelkit::kDefaultStateBudget;

    auto* solve = app.add_subcommand(
        "solve", "Solve every level of a LevelDesign sheet; exits 1 unless all are solvable");
    solve->add_option("sheet", sheetPath, "LevelDesign CSV (default: the shipped one)");
    solve->add_option("--colours", colours,
                      "Colour ids allowed are 1..N (default: the colour table of the main scene)");
    solve
        ->add_option("--limit", limit,
                     "State budget: positions to search per level before giving up")
        ->default_val(limit);

    CLI11_PARSE(app, argc, argv);

    engine::log::AddSink([](engine::LogLevel level, std::string_view line) {
        std::cerr << engine::ToString(level) << ": " << line << '\n';
    });
    if (sheetPath.empty())
        sheetPath = dataRoot / "Sheets" / "LevelDesign.csv";
    if (colours <= 0) {
        if (auto fromScene = ColourCountFromScene(dataRoot)) {
            colours = *fromScene;
        } else {
            std::cerr << "no colour table found; colour ids are not range-checked\n";
            colours = INT_MAX;
        }
    }
    return SolveSheet(sheetPath, colours, limit);
}
