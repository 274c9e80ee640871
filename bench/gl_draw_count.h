// Every GL draw call the process makes, the scene's and the UI's alike, counted from outside the
// renderers: the bench program defines the draw entry points itself, counts, and passes each call
// on to the driver's.
#pragma once

#include <cstdint>

// Draw calls since the program started.
std::int64_t GlDrawCalls();
