// Scenario scripts for QA: a session of touches, clicks and waits written one command per line.
// The parser (scenario_parser.h) checks a script as a whole and the player (scenario_player.h)
// plays it frame by frame through the scripted finger, headless or in the window.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/input/input.h"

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

}  // namespace qa
