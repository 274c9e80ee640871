#include "core/level_data.h"

#include <cstdint>

std::optional<HolderList> HoldersFromJson(const nlohmann::json& value, std::string& error) {
    if (!value.is_array()) {
        error = "expected an array of holders";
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
        std::vector<int> ids;
        ids.reserve(holder.size());
        for (const auto& id : holder) {
            if (!id.is_number_integer() || id.get<long long>() < INT32_MIN ||
                id.get<long long>() > INT32_MAX) {
                error =
                    "holder " + std::to_string(h + 1) + " holds " + id.dump() + ", not a colour id";
                return std::nullopt;
            }
            ids.push_back(id.get<int>());
        }
        holders.push_back(std::move(ids));
    }
    return holders;
}

std::optional<HolderList> ParseHolders(std::string_view text, std::string& error) {
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        // Parse again with exceptions for the reader's own message (position included).
        try {
            value = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            error = e.what();
        }
        if (error.empty())
            error = "invalid JSON";
        return std::nullopt;
    }
    return HoldersFromJson(value, error);
}

int CapacityOf(const HolderList& holders) {
    return holders.empty() ? 3 : static_cast<int>(holders.front().size());
}
