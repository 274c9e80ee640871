// Where a damaged store goes: kept aside under a name of its own, beside where it was, so that the
// player's data is never lost and a fresh store can start in its place. The browser build keeps a
// damaged value aside under the same kind of name (browser_storage::KeepAside).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace engine::storage {

// ".damaged-<YYYYmmdd-HHMMSS>", in local time.
std::string DamagedSuffix(std::chrono::system_clock::time_point when);

// The first free name `<file>.damaged-<YYYYmmdd-HHMMSS>[-N]` in the file's folder; a name counts
// as taken if it or any of its -wal/-shm/-journal side files exists.
std::filesystem::path DamagedPath(const std::filesystem::path& file,
                                  std::chrono::system_clock::time_point when);

// Moves a damaged SQLite file and its side files to DamagedPath(file, now); the new name, or
// nullopt with why in `error`. A side file left behind would be replayed into the fresh store, so
// that fails too.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::string& error);

}  // namespace engine::storage
