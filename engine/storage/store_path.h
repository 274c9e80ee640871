// A store's path as the stores use it: where it really lives, and how their log lines show it.
#pragma once

#include <filesystem>
#include <string>

namespace engine::storage {

// Where a store named `path` really lives: a symbolic link (or a chain of them) followed to its
// target, so that what is kept beside the store (its log, its lock, the event store, the shader
// cache) is kept beside the target, and a damaged target is what gets moved aside. `path` itself
// when it is no link.
std::filesystem::path ThroughLinks(const std::filesystem::path& path);

// A path as the stores' log lines show it: its bytes, made printable.
std::string PathText(const std::filesystem::path& path);

}  // namespace engine::storage
