/*
 * Reads a CSV of levels into parsed rows, takes the colour table out of the scene's JSON, and
 * writes boards back as cell text. A bad row does not stop the reading: it is returned with its
 * file line and its first error, while trouble with the file or its header goes into readerFaults.
 * A caller therefore has to look at both, and at opened, before it relies on the levels.
 */
#include "tools/levels/level_sheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/log/log.h"
#include "engine/log/printable.h"
#include "engine/resources/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_file.h"
#include "engine/sheet/csv_sheet.h"

namespace levelkit {
namespace {

// from_chars skips no spaces and stops at the first character that does not fit, so asking it to
// reach the end refuses "12 " and "1.5". "-3" passes, and a number too big for an int comes back
// as an error.
std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

LevelSheet ReadLevelSheet(const std::filesystem::path& path) {
    LevelSheet result;
    result.source = path.filename().string();
    std::optional<engine::Sheet> sheet;
    {
        // The reader names the file and line of every row it refuses; keep those as faults.
        engine::LogCapture reader;
        sheet = engine::LoadSheet(path);
        for (const auto& line : reader.lines())
            result.readerFaults.push_back(engine::Printable(line.text));
    }
    if (!sheet)
        return result;
    // Set before the header check, so a sheet without the right columns counts as opened, with no
    // levels and one fault.
    result.opened = true;
    result.source = sheet->source.empty() ? result.source : sheet->source;
    const auto levelColumn = sheet->Column("LEVEL");
    const auto dataColumn = sheet->Column("Data");
    if (!levelColumn || !dataColumn) {
        result.readerFaults.push_back(engine::Printable(result.source) +
                                      ": line 1: the header needs the columns LEVEL and Data");
        return result;
    }
    for (const auto& row : sheet->rows) {
        SheetLevel level;
        level.line = row.line;
        // A row may have fewer cells than the header. A missing LEVEL cell reads as empty text,
        // which WholeNumber refuses.
        const std::string levelCell =
            *levelColumn < row.cells.size() ? row.cells[*levelColumn] : std::string();
        level.levelText = engine::Printable(levelCell);
        level.number = WholeNumber(levelCell);
        if (!level.number)
            level.error = "LEVEL \"" + level.levelText + "\" is not a whole number";
        // The board is parsed even when LEVEL was bad, so a row can hold both slots and an error.
        // The first error is the one kept.
        if (*dataColumn < row.cells.size()) {
            std::string error;
            level.slots = ParseHolders(row.cells[*dataColumn], error);
            if (!level.slots && level.error.empty())
                level.error = "Data: " + engine::Printable(error);
        } else if (level.error.empty()) {
            level.error = "no Data cell";
        }
        result.levels.push_back(std::move(level));
    }
    return result;
}

std::optional<std::vector<Rgb>> ColourTableFromScene(const std::filesystem::path& dataRoot) {
    const engine::JsonLimits limits;
    std::string error;
    const auto text = engine::ReadTextFile(dataRoot / "Resources" / "Scenes" / "Main.json",
                                           limits.maxBytes, error);
    // The reader bounds the nesting, so the walk below cannot run out of stack.
    const auto scene = text ? engine::ParseJsonText(*text, error, limits) : std::nullopt;
    if (!scene)
        return std::nullopt;
    std::optional<std::vector<Rgb>> found;
    // The lambda receives itself as self because it has no name to call. The search goes depth
    // first, and the first torusColors array ends it: found makes the remaining calls return at
    // once.
    auto walk = [&](auto&& self, const nlohmann::json& node) -> void {
        if (found)
            return;
        if (node.is_object()) {
            if (auto it = node.find("torusColors"); it != node.end() && it->is_array()) {
                auto& table = found.emplace();
                for (const auto& entry : *it) {
                    // An entry that is not a colour becomes the default one instead of being
                    // skipped, since a gap would shift the id of every colour after it.
                    const auto colour = engine::ColorFromJson(entry).value_or(engine::Color{});
                    auto byte = [](float v) {
                        // Clamped before scaling, so 1.2 gives 255 and 0.5 gives 127.5, rounded to
                        // 128.
                        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
                    };
                    table.push_back({byte(colour.r), byte(colour.g), byte(colour.b)});
                }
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

std::string DataText(const HolderList& slots) {
    std::string text = "[";
    for (std::size_t h = 0; h < slots.size(); ++h) {
        text += h ? ",[" : "[";
        for (std::size_t i = 0; i < slots[h].size(); ++i)
            text += (i ? "," : "") + std::to_string(slots[h][i]);
        text += "]";
    }
    return text + "]";
}

std::string SheetRow(int level, const HolderList& slots) {
    // The quotes keep the commas of the board inside one CSV cell. No line end is added.
    return std::to_string(level) + ",\"" + DataText(slots) + "\"";
}

}  // namespace levelkit
