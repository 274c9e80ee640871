#include "core/config_manager.h"

#include <charconv>
#include <climits>

#include "engine/log/printable.h"
#include "engine/resources/fields.h"

namespace {
// The sheets this manager serves; the skin catalogue reads its own.
constexpr const char* kSheetNames[] = {"LevelDesign"};
}  // namespace

void ConfigManager::Fields(engine::FieldVisitor& f) {
    f.Field("torusColors", torusColors);
    f.Field("hintTorusMaterial", hintTorusMaterial);
}

void ConfigManager::Awake() {
    LoadExcel();
}

void ConfigManager::LoadExcel() {
    if (m_loaded)
        return;
    // Set before reading, so a sheet that fails to load is not tried again by a later call.
    m_loaded = true;
    for (const char* name : kSheetNames) {
        auto file = engine().sheetsPath() / (std::string(name) + ".csv");
        if (auto sheet = engine::LoadSheet(file))
            m_sheets.push_back(std::move(*sheet));
    }
}

// The pointer leads into m_sheets, so it holds only while that vector is unchanged; LoadExcel is
// what fills it.
const engine::Sheet* ConfigManager::GetSheet(std::string_view name) const {
    for (const auto& sheet : m_sheets)
        if (sheet.name == name)
            return &sheet;
    return nullptr;
}

std::vector<LevelDesign> ConfigManager::GetLevelDesignList(bool* stopped) const {
    std::vector<LevelDesign> rows;
    bool unasked = false;
    bool& logged = stopped ? *stopped : unasked;
    const engine::Sheet* sheet = GetSheet("LevelDesign");
    // A sheet that was asked for and is not here was missing or unreadable, and said so.
    logged = !sheet && m_loaded;
    if (!sheet)
        return rows;
    auto levelColumn = sheet->Column("LEVEL");
    auto dataColumn = sheet->Column("Data");
    if (!levelColumn || !dataColumn) {
        engine::log::Error(sheet->source + ": the header needs the columns LEVEL and Data");
        logged = true;
        return rows;
    }
    // The sheet reader has reported the rows it left out; levels stop before the first of them.
    const int stopLine = sheet->skippedLines.empty() ? INT_MAX : sheet->skippedLines.front();
    logged = !sheet->skippedLines.empty();
    for (const auto& row : sheet->rows) {
        if (row.line > stopLine)
            break;
        const std::string& levelText = row.cells[*levelColumn];
        LevelDesign design;
        auto [end, error] =
            std::from_chars(levelText.data(), levelText.data() + levelText.size(), design.LEVEL);
        if (error != std::errc() || end != levelText.data() + levelText.size()) {
            // Rows keep their order: stop here so that the catalogue never has holes.
            engine::log::Error(sheet->source + ": line " + std::to_string(row.line) + ": LEVEL \"" +
                               engine::Excerpt(levelText) + "\" is not a whole number");
            logged = true;
            break;
        }
        design.Data = row.cells[*dataColumn];
        design.line = row.line;
        design.source = sheet->source;
        rows.push_back(std::move(design));
    }
    return rows;
}

// With three colours, id 3 reads entry 2 and id 4 logs an error and gives black. Ids of 0 or less
// give black without an error.
engine::Color ConfigManager::GetTorusColorById(int torusId) const {
    if (torusId <= 0)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    if (torusId > static_cast<int>(torusColors.size())) {
        engine::log::Error("ConfigManager: colour id " + std::to_string(torusId) +
                           " is outside the colour table of " + std::to_string(torusColors.size()));
        return {0.0f, 0.0f, 0.0f, 1.0f};
    }
    return torusColors[static_cast<std::size_t>(torusId - 1)];
}
