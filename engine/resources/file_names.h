// What the file system takes as a path, checked before a path built from outside text (the
// command line, a sheet, a template, a stored value) reaches it: a name it cannot take must give a
// clear line and a safe result, not a filesystem_error thrown from deep inside a load.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// NAME_MAX and PATH_MAX less its NUL, on Linux and in the browser's file system alike.
inline constexpr std::size_t kMaxFileNameBytes = 255;
inline constexpr std::size_t kMaxPathBytes = 4095;

// Why the file system cannot take `path`, or nullopt when it can: empty, a NUL byte, a name in it
// longer than kMaxFileNameBytes, or the whole longer than kMaxPathBytes. `suffixBytes` more are
// counted on its last name, for the extension or the side files that will be added to it.
std::optional<std::string> PathProblem(std::string_view path, std::size_t suffixBytes = 0);

// Why `name` cannot be one file name inside a folder (a skin's name is, in
// "Prefabs/Skin/Torus/" + name), or nullopt: also "." or "..", a '/' or a '\'.
std::optional<std::string> FileNameProblem(std::string_view name, std::size_t suffixBytes = 0);

// Why `path` followed by `extension` cannot name a file under the resource root ("Prefabs/Holder"
// and ".json"), or nullopt: also an absolute path, "." or ".." as a name, a '\', a '/' at
// the end.
std::optional<std::string> ResourcePathProblem(std::string_view path, std::string_view extension);

// A path or name for a log line: printable, and cut after a few dozen bytes with its length, so
// that a name of thousands of bytes does not fill the log.
std::string PathForLog(std::string_view path);

}  // namespace engine
