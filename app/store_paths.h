// What a game checks about its two stores before it opens either: that the preference file and
// the event file are two files, each of its own kind, so that neither store mistakes the other's
// file for a damaged one of its own and sets the player's data aside.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The line that refuses the pair, or nullopt when a game may open them. Reads the files without
// changing or creating anything.
std::optional<std::string> RefuseStorePaths(const std::filesystem::path& prefs,
                                            const std::filesystem::path& events);
