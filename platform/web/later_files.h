// The files the first screen does without (the sounds: nothing plays before the first touch),
// fetched once the first frame is drawn, so that the first download stays small. The build
// leaves each one in the package as a stand-in of the same length, all silence, and lists them
// with their sums (tools/web/later_files.py); a fetched file that matches its sum takes its
// stand-in's place in the game's files. The page's Module.spindleLater tells which are still
// stand-ins ("pending") and who to tell when one arrives ("listeners"); the Web Audio backend
// decodes a sound only once it is there, and a sound played before that is silent.
#pragma once

namespace web_later_files {

// Reads the list (before the engine starts, so that every load knows what is still to come).
void Expect(const char* list);
// Fetches every listed file in the background; one that fails or is of another build stays a
// stand-in, with a console warning.
void Fetch();

}  // namespace web_later_files
