// The largest board the game builds: what a portrait phone screen shows with the two-row layout
// (four holders in the first row, the rest in the second, six at most before the row leaves the
// screen) and holders no taller than the camera frames. Level data beyond these is refused.
#pragma once

struct BoardLimits {
    static constexpr int MAX_HOLDERS = 10;
    static constexpr int MAX_CAPACITY = 8;
};
