// A LevelDesign sheet as the level tool reads it: every row with its file line, its level number
// and its holders parsed the way the game parses them, or the reason it cannot be; plus what the
// sheet reader itself refused (rows left out, a missing file).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/level_data.h"

namespace levelkit {

struct SheetLevel {
    int line = 0;           // file line of the row
    std::string levelText;  // the LEVEL cell, printable
    std::optional<int> number;
    std::optional<HolderList> slots;  // nullopt when Data is not a board
    std::string error;                // why LEVEL or Data could not be read
};

struct LevelSheet {
    std::string source;  // file name for fault lines
    bool opened = false;
    std::vector<SheetLevel> levels;
    // The sheet reader's own complaints (a row left out, an overlong cell, a missing file), each a
    // line that already names the file and line.
    std::vector<std::string> readerFaults;
};

LevelSheet ReadLevelSheet(const std::filesystem::path& path);

struct Rgb {
    int r = 0, g = 0, b = 0;  // 0..255
};

// The game's ring colour table (the main scene's ConfigManager): colour id k is entry k - 1.
std::optional<std::vector<Rgb>> ColourTableFromScene(const std::filesystem::path& dataRoot);

// Data cell text in the sheet's own form: [[1,2,1],[0,0,0]].
std::string DataText(const HolderList& slots);
// One sheet row: 12,"[[1,2,1],[0,0,0]]".
std::string SheetRow(int level, const HolderList& slots);
inline constexpr const char* kSheetHeader = "LEVEL,Data";

}  // namespace levelkit
