// Reading the level data format: a JSON array of holders, each an array of colour ids.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using HolderList = std::vector<std::vector<int>>;

// The holders of a parsed value, or nullopt with the reason in `error`.
std::optional<HolderList> HoldersFromJson(const nlohmann::json& value, std::string& error);
// Parses JSON text such as "[[1,2,1,2],[2,1,2,1],[0,0,0,0]]".
std::optional<HolderList> ParseHolders(std::string_view text, std::string& error);
// Capacity value of a level: the length of its first holder, 3 when it has none.
int CapacityOf(const HolderList& holders);
