/*
 * Turns a command's argument into a board that has passed the fault check, or into one line of
 * error text. An argument of up to nine digits is looked up as a level number in the sheet, with
 * numbers past the end wrapped round; anything else is parsed as a written-out board without
 * opening the sheet. Both ways end in the same check, so a caller gets the same guarantee
 * whichever form was typed.
 */
#include "tools/levels/board_choice.h"

#include <algorithm>
#include <cctype>

#include "engine/log/printable.h"
#include "tools/levels/level_sheet.h"
#include "tools/levels/validate.h"

namespace levelkit {
namespace {

// The length limit keeps the value at 999999999 or less, so std::stoi on it cannot overflow an int
// and throw.
bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<BoardChoice> Checked(BoardChoice choice, const std::string& where, int colourCount,
                                   std::string& error) {
    const auto faults = BoardFaults(choice.slots, colourCount);
    if (faults.empty())
        return choice;
    error = where + ": " + faults.front();
    for (std::size_t i = 1; i < faults.size(); ++i)
        error += "; " + faults[i];
    return std::nullopt;
}

}  // namespace

std::optional<BoardChoice> ChooseBoard(const std::string& argument,
                                       const std::filesystem::path& sheetPath, int colourCount,
                                       std::string& error) {
    if (!AllDigits(argument)) {
        BoardChoice choice{"board", {}};
        auto slots = ParseHolders(argument, error);
        if (!slots) {
            error = "board " + engine::Printable(argument.substr(0, 60)) + ": " +
                    engine::Printable(error);
            return std::nullopt;
        }
        choice.slots = std::move(*slots);
        return Checked(std::move(choice), "board", colourCount, error);
    }
    const int asked = std::stoi(argument);
    const LevelSheet sheet = ReadLevelSheet(sheetPath);
    if (!sheet.opened) {
        error = sheet.readerFaults.empty() ? sheetPath.string() + ": cannot read"
                                           : sheet.readerFaults.front();
        return std::nullopt;
    }
    const int count = static_cast<int>(sheet.levels.size());
    // Past the last level the game plays the levels from 11 on again.
    int plays = asked;
    // With 200 levels, 205 gives (205 - 11) % 190 + 11 = 15. Requiring more than ten levels also
    // keeps the divisor above zero; in a shorter sheet the number stays as asked.
    if (asked > count && count > 10)
        plays = (asked - 11) % (count - 10) + 11;
    const auto row = std::find_if(sheet.levels.begin(), sheet.levels.end(),
                                  [&](const SheetLevel& l) { return l.number == plays; });
    // Level 0 passes the digit test, so it is turned down here.
    if (asked < 1 || row == sheet.levels.end()) {
        error = sheet.source + ": no level " + argument;
        return std::nullopt;
    }
    const std::string where =
        sheet.source + ": line " + std::to_string(row->line) + ": level " + std::to_string(plays);
    if (!row->slots) {
        error = where + ": " + row->error;
        return std::nullopt;
    }
    BoardChoice choice{"level " + argument, *row->slots};
    if (plays != asked)
        choice.name += " (plays level " + std::to_string(plays) + ")";
    return Checked(std::move(choice), where, colourCount, error);
}

}  // namespace levelkit
