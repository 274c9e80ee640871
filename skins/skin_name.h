// What a skin's name must be: it names files (the ring model "Prefabs/Skin/Torus/" + name and the
// cell picture "Textures/Skin/Items/" + name), so it is checked wherever a name comes from outside.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why `name` cannot be a skin's name, or nullopt: empty, "." or "..", a folder separator, or a
// name too long for its files.
std::optional<std::string> SkinNameProblem(std::string_view name);
