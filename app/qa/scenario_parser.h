// Reading scenario scripts: the text of a script, or a file of one, into the commands the
// player runs, refused at the first bad line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/qa/scenario.h"

namespace qa {

struct ScenarioParse {
    std::optional<Scenario> scenario;
    std::string error;  // "SOURCE:LINE: what is wrong" when scenario is empty
};

// Commands: wait SECONDS | frames N | tap H | drag H1 H2 | lift H1 H2 (a drag from H1 stopped
// halfway to H2, the finger still down: `touch` lines go on from there, any other command that
// steps a frame first lets go where it is) |
// touch began|moved|stationary|ended|cancelled X Y | click PATH | type PATH TEXT |
// screenshot FILE | log TEXT | ad close (the player closes the advert on screen; one frame).
// TEXT is the rest of the line, or a "quoted" text (\" and \\ inside) to keep blanks around it
// or to type nothing. `#` starts a comment; blank lines are skipped. Any text gives either a
// scenario or the first bad line; a text past kMaxScenarioBytes is refused at the line where it
// passes the bound, a line past kMaxScenarioLineBytes at that line.
ScenarioParse ParseScenario(std::string_view text, std::string_view source);

// Reads `path` into a scenario, or nullopt with the reason in `error`. Only a regular file is
// read (a FIFO or a device could block the run before it starts or never end), and no more of it
// than the bound.
std::optional<Scenario> LoadScenario(const std::filesystem::path& path, std::string& error);

}  // namespace qa
