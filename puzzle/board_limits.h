// The largest board the game builds: what a 16:9 portrait screen shows with the two-row layout
// (four holders in the first row, the rest in the second; a second row of six leaves the
// screen) and holders no taller than the camera frames. Level data beyond these is refused.
#pragma once

struct BoardLimits {
    static constexpr int MAX_HOLDERS = 9;
    static constexpr int MAX_CAPACITY = 8;
};
