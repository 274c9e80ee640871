// The board a command works on, named either by its level number in a sheet or written out as a
// Data cell: "12" or "[[1,2,1],[2,1,2],[0,0,0]]".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/level_data.h"

namespace levelkit {

struct BoardChoice {
    std::string name;  // "level 12", "level 205 (plays level 15)" or "board"
    HolderList slots;
};

// Nullopt with one line in `error` for a level the sheet lacks or cannot give, or a board that
// is not a well-formed level (faults as validate reports them).
std::optional<BoardChoice> ChooseBoard(const std::string& argument,
                                       const std::filesystem::path& sheetPath, int colourCount,
                                       std::string& error);

}  // namespace levelkit
