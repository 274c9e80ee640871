// Scenario scripts for QA: a session of touches, clicks and waits written one command per line,
// checked as a whole before it runs, then played frame by frame through the scripted finger,
// headless or in the window.
#pragma once

#include <cstddef>
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime/engine.h"

namespace qa {

// Longest wait a script may ask for, in game seconds, and the same in frames: a typo must not
// keep a QA run busy for days.
inline constexpr double kMaxScenarioWaitSeconds = 3600.0;
inline constexpr long long kMaxScenarioFrames = 216'000;
// Touch coordinates further off the screen than this are refused as typos.
inline constexpr float kMaxScenarioCoordinate = 1.0e6f;
// Far beyond any hand-written or generated session, so a wrong file cannot take the memory.
inline constexpr std::size_t kMaxScenarioBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxScenarioLineBytes = std::size_t{64} << 10;

struct ScenarioCommand {
    enum class Kind { Wait, Frames, Tap, Drag, Lift, Touch, Log, Click, Type, Screenshot, AdClose };
    Kind kind = Kind::Frames;
    std::size_t line = 0;                                  // 1-based line in the script
    double seconds = 0.0;                                  // Wait
    long long frames = 0;                                  // Frames
    int holder = 0;                                        // Tap, Drag, Lift (from)
    int target = 0;                                        // Drag, Lift (towards)
    engine::TouchPhase phase = engine::TouchPhase::Began;  // Touch
    glm::vec2 point{0.0f};                                 // Touch, screen pixels
    std::string text;   // Log; Click, Type: the object's path; Screenshot: the file
    std::string typed;  // Type: what the player types
};

struct Scenario {
    std::string source;  // file name used in messages
    std::vector<ScenarioCommand> commands;
};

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

// "" when the scenario can run without a window, else "SOURCE:LINE: ..." naming the first command
// that needs one (a screenshot), so a headless run refuses it before it starts.
std::string CheckRunsHeadless(const Scenario& scenario);

// What a run in the window offers beyond the headless run.
class ScenarioWindow {
  public:
    virtual ~ScenarioWindow() = default;
    // Writes a PNG of the frame as it stands; false with the reason in `why`.
    virtual bool Screenshot(const std::filesystem::path& file, std::string& why) = 0;
    // False once the player has closed the window; the run stops there.
    virtual bool open() const = 0;
};

// Plays the commands; holders are checked against the board of the moment, click paths against
// the objects of the moment (see FindObject). Returns "" when every command ran, else
// "SOURCE:LINE: what is wrong". Without a window a screenshot is an error.
std::string RunScenario(engine::Engine& engine, const Scenario& scenario,
                        ScenarioWindow* window = nullptr);

// Reads `path` into a scenario, or nullopt with the reason in `error`. Only a regular file is
// read (a FIFO or a device could block the run before it starts or never end), and no more of it
// than the bound.
std::optional<Scenario> LoadScenario(const std::filesystem::path& path, std::string& error);

}  // namespace qa
