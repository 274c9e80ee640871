#include "core/level_data.h"

#include "engine/resources/json_reader.h"
#include "puzzle/board_limits.h"

std::optional<HolderList> HoldersFromJson(const nlohmann::json& value, std::string& error) {
    if (!value.is_array()) {
        error = "expected an array of holders";
        return std::nullopt;
    }
    // The size is tested before reserve(), so an oversized array is refused before memory is set
    // aside for it.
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
            // Messages count holders from 1: index 0 is reported as "holder 1".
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

namespace {

// The sheet's boards are plain lists of lists of small whole numbers, read here without building
// a JSON document: through the JSON reader they were a fifth of the browser's scene load at 200
// levels. Anything else (every fault included) is left to the JSON reader, whose answer stands.
class PlainHolders {
  public:
    explicit PlainHolders(std::string_view text) : text_(text) {}

    std::optional<HolderList> Read() {
        if (text_.size() > engine::JsonLimits{}.maxBytes || !Take('['))
            return std::nullopt;
        HolderList holders;
        if (!Take(']')) {
            do {
                auto ids = Holder();
                if (!ids || holders.size() == static_cast<std::size_t>(BoardLimits::MAX_HOLDERS))
                    return std::nullopt;
                holders.push_back(std::move(*ids));
            } while (Take(','));
            if (!Take(']'))
                return std::nullopt;
        }
        SkipSpace();
        if (at_ != text_.size())
            return std::nullopt;
        return holders;
    }

  private:
    std::optional<std::vector<int>> Holder() {
        if (!Take('['))
            return std::nullopt;
        std::vector<int> ids;
        if (Take(']'))
            return ids;
        do {
            auto id = Number();
            if (!id || ids.size() == static_cast<std::size_t>(BoardLimits::MAX_CAPACITY))
                return std::nullopt;
            ids.push_back(*id);
        } while (Take(','));
        if (!Take(']'))
            return std::nullopt;
        return ids;
    }
    // Up to nine digits, no leading zero, no "-0": what JSON and an int both read the same way.
    std::optional<int> Number() {
        SkipSpace();
        const bool negative = at_ < text_.size() && text_[at_] == '-';
        if (negative)
            ++at_;
        const std::size_t start = at_;
        int value = 0;
        while (at_ < text_.size() && IsDigit(text_[at_]) && at_ - start < 9)
            value = value * 10 + (text_[at_++] - '0');
        const std::size_t digits = at_ - start;
        if (digits == 0 || (at_ < text_.size() && IsDigit(text_[at_])) ||
            (digits > 1 && text_[start] == '0') || (negative && value == 0))
            return std::nullopt;
        return negative ? -value : value;
    }
    bool Take(char c) {
        SkipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<HolderList> ParseHolders(std::string_view text, std::string& error) {
    if (auto plain = PlainHolders(text).Read())
        return plain;
    auto value = engine::ParseJsonText(text, error);
    if (!value)
        return std::nullopt;
    return HoldersFromJson(*value, error);
}

int CapacityOf(const HolderList& holders) {
    // front() needs a non-empty list, so that is tested first. {{1,2,1,2},{0,0}} gives 4; later
    // holders have no say.
    return holders.empty() ? 3 : static_cast<int>(holders.front().size());
}
