#include "core/level_data.h"

#include "engine/resources/json_reader.h"
#include "puzzle/board_limits.h"

std::optional<HolderList> HoldersFromJson(const nlohmann::json& value, std::string& error) {
    if (!value.is_array()) {
        error = "expected an array of holders";
        return std::nullopt;
    }
    if (value.size() > static_cast<std::size_t>(BoardLimits::MAX_HOLDERS)) {
        error = std::to_string(value.size()) + " holders, more than the " +
                std::to_string(BoardLimits::MAX_HOLDERS) + " a board can show";
        return std::nullopt;
    }
    HolderList holders;
    holders.reserve(value.size());
    for (std::size_t h = 0; h < value.size(); ++h) {
        const auto& holder = value[h];
        if (!holder.is_array()) {
            error = "holder " + std::to_string(h + 1) + " is not an array";
            return std::nullopt;
        }
        if (holder.size() > static_cast<std::size_t>(BoardLimits::MAX_CAPACITY)) {
            error = "holder " + std::to_string(h + 1) + " has " + std::to_string(holder.size()) +
                    " slots, more than the " + std::to_string(BoardLimits::MAX_CAPACITY) +
                    " a holder can show";
            return std::nullopt;
        }
        std::vector<int> ids;
        ids.reserve(holder.size());
        for (const auto& id : holder) {
            auto number = engine::IntFromJson(id);
            if (!number) {
                error = "holder " + std::to_string(h + 1) + " holds " + engine::JsonSnippet(id) +
                        ", not a colour id";
                return std::nullopt;
            }
            ids.push_back(*number);
        }
        holders.push_back(std::move(ids));
    }
    return holders;
}

std::optional<HolderList> ParseHolders(std::string_view text, std::string& error) {
    auto value = engine::ParseJsonText(text, error);
    if (!value)
        return std::nullopt;
    return HoldersFromJson(*value, error);
}

int CapacityOf(const HolderList& holders) {
    return holders.empty() ? 3 : static_cast<int>(holders.front().size());
}
