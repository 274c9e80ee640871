// The game's two kinds of SQLite file, told apart by the table each keeps, so that neither store
// takes the other's file for a damaged one of its own and sets the player's data aside. This is
// all the storage layer knows of the stores: the name of each one's table.
#pragma once

#include <filesystem>
#include <optional>

struct sqlite3;

namespace engine::sqlite_file {

enum class StoreKind { Preferences, Events };
// "preference file", "event file".
const char* ToString(StoreKind kind);
// The kind of game store the open file holds, if it holds one (the preference table first).
std::optional<StoreKind> KindOf(sqlite3* db);
// The same for the file at `path`, read without changing or creating anything; nullopt for a
// missing or unreadable file, one that is not SQLite, or somebody else's database.
std::optional<StoreKind> KindOfFile(const std::filesystem::path& path);

}  // namespace engine::sqlite_file
