// One row of the LevelDesign sheet: the level number and its holders as JSON text.
#pragma once

#include <string>

struct LevelDesign {
    int LEVEL = 0;
    std::string Data;
    int line = 0;        // row in the sheet file, for log lines
    std::string source;  // the sheet file
};
