// Playing scenario scripts: each command as the player would do it, frame by frame through the
// scripted finger, headless or in the window.
#pragma once

#include <filesystem>
#include <string>

#include "app/qa/scenario.h"
#include "engine/runtime/engine.h"

namespace qa {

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

}  // namespace qa
