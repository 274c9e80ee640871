/*
 * Builds the text of scenario error messages: one function makes a script token printable, the
 * other puts the source and line in front.
 */
#include "app/qa/scenario_messages.h"

namespace qa {
namespace {

// Echoed tokens are cut short: a fuzzed line may be megabytes of noise.
constexpr std::size_t kMaxQuoted = 40;

}  // namespace

std::string QuoteToken(std::string_view token, bool marks) {
    std::string out = marks ? "\"" : "";
    for (std::size_t i = 0; i < token.size() && i < kMaxQuoted; ++i) {
        unsigned char c = static_cast<unsigned char>(token[i]);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // High half of the byte first, so a tab (0x09) is shown as \x09.
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    // The cut counts bytes of the token, not of the output, so escapes can make the shown text
    // longer.
    if (token.size() > kMaxQuoted)
        out += "...";
    return marks ? out + "\"" : out;
}

std::string ScenarioAt(const Scenario& scenario, std::size_t line, const std::string& what) {
    return scenario.source + ":" + std::to_string(line) + ": " + what;
}

}  // namespace qa
