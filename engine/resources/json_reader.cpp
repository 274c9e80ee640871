/*
 * Reads JSON text in two passes: Checker walks it without keeping values and stops at the first
 * error or at too much nesting, and only text that passes is parsed into a tree. The reason for a
 * failure goes from Checker's `error` to the caller's. The remaining functions work on values
 * already parsed: one shortens a value for a message, the others test a number's range before they
 * narrow it.
 */
#include "engine/resources/json_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/log/printable.h"

namespace engine {
namespace {

using nlohmann::json;

// The reader's message quotes the token it stopped in ("last read: '...'", "parsing '...'"),
// which may be a string of megabytes: the token is cut as echoed outside text is.
std::string WithTokenCut(std::string_view message) {
    for (std::string_view marker : {"last read: '", "parsing '"}) {
        const std::size_t start = message.find(marker);
        if (start == std::string_view::npos)
            continue;
        const std::size_t from = start + marker.size();
        // The closing quote is looked for from the end, as the token may hold quotes itself. "';
        // expected" goes first because the text after it can quote a token too, such as '}', and
        // the last quote of the message would then be the wrong one.
        std::size_t to = message.rfind("'; expected");
        if (to == std::string_view::npos || to < from)
            to = message.rfind('\'');
        if (to == std::string_view::npos || to < from)
            to = message.size();
        return std::string(message.substr(0, from)) + Excerpt(message.substr(from, to - from)) +
               std::string(message.substr(to));
    }
    return std::string(message);
}

// A first pass that builds nothing: it finds syntax errors, numbers out of range and nesting
// beyond the limit without recursing, so the tree built afterwards is known to be sound.
class Checker final : public nlohmann::json_sax<json> {
  public:
    explicit Checker(int maxDepth) : maxDepth_(maxDepth) {}

    // Returning true lets the parser go on. Plain values need no check here, since the parser
    // reports a number out of range through parse_error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& ex) override {
        // The library numbers its syntax errors from 101, while a number too large for a double
        // comes as out_of_range 406, so "1e999" gets its byte position added below.
        error = WithTokenCut(ex.what());
        // Syntax errors name their line and column; the others only the token.
        if (ex.id < 100 || ex.id >= 200)
            error += " (at byte " + std::to_string(position) + ")";
        return false;
    }

    std::string error;

  private:
    // With a limit of 64 the 64th level is accepted and the 65th refused. Returning false stops
    // the parser without a call to parse_error, so the reason has to be set here.
    bool Enter() {
        if (++depth_ > maxDepth_) {
            error = "values nested deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        return true;
    }
    bool Leave() {
        --depth_;
        return true;
    }

    int maxDepth_;
    int depth_ = 0;
};

}  // namespace

std::optional<json> ParseJsonText(std::string_view text, std::string& error,
                                  const JsonLimits& limits) {
    // Tested before the text is read at all; a text of exactly maxBytes passes.
    if (text.size() > limits.maxBytes) {
        error = "text of " + std::to_string(text.size()) + " bytes is over the limit of " +
                std::to_string(limits.maxBytes);
        return std::nullopt;
    }
    try {
        Checker checker(limits.maxDepth);
        // The `true` asks for strict reading: anything but white space after the value is an
        // error.
        if (!json::sax_parse(text, &checker, json::input_format_t::json, true,
                             limits.ignoreComments)) {
            error = checker.error.empty() ? "invalid JSON" : checker.error;
            return std::nullopt;
        }
        // The `false` turns exceptions off, so a failure comes back as a discarded value. The
        // comment setting must match the first pass, or the two would accept different texts.
        json value = json::parse(text, nullptr, false, limits.ignoreComments);
        if (value.is_discarded()) {
            error = "invalid JSON";
            return std::nullopt;
        }
        return value;
    } catch (const std::exception& e) {
        // Only running out of memory is left to land here.
        error = e.what();
        return std::nullopt;
    }
}

std::string JsonSnippet(const json& value, std::size_t maxChars) {
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one would
    // throw.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() <= maxChars)
        return text;
    std::size_t cut = maxChars;
    // Never split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    // The dots come on top of the limit, which counts bytes: the default 40 gives at most 43.
    text.resize(cut);
    return text + "...";
}

std::optional<int> IntFromJson(const json& value) {
    // Unsigned values go first because is_number_integer is true for them as well, and one above
    // the int64 range would turn negative when read as signed.
    if (value.is_number_unsigned()) {
        auto x = value.get<std::uint64_t>();
        if (x > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(x);
    }
    if (!value.is_number_integer())
        return std::nullopt;
    auto x = value.get<std::int64_t>();
    if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(x);
}

std::optional<float> FloatFromJson(const json& value) {
    if (!value.is_number())
        return std::nullopt;
    // The range is tested as a double, before narrowing: 1e39 is finite here but above the largest
    // float, about 3.4e38. Integers are accepted too.
    const double x = value.get<double>();
    if (!std::isfinite(x) || std::fabs(x) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(x);
}

}  // namespace engine
