// Geometry and timing tunables of the puzzle board (world units, seconds).
#pragma once

struct GameConfig {
    static constexpr int GUIDE_LEVEL = 1;
    static constexpr int STICK_MIN_COUNT = 3;
    static constexpr float STICK_HEIGHT = 0.34f;
    static constexpr float TORUS_HEIGHT = 0.3f;
    static constexpr float EACH_HOLDER_DISTANCE = 1.2f;
    static constexpr float EACH_HOLDER_ROW_DISTANCE = 3.0f;
    static constexpr float MOVE_SMOOTHING = 0.1f;
};
