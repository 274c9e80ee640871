/*
 * Turns a scenario script into a list of commands, or into one message about the first thing wrong
 * with it. LoadScenario reads a bounded start of the file and hands it to ParseScenario, which
 * walks it line by line, drops comments and blank lines, and has ReadCommand fill one
 * ScenarioCommand from each line left. The helpers report errors as strings, empty meaning
 * success, and ParseScenario puts the source and line in front. Parsing stops at the first error,
 * so a caller gets a whole scenario or none.
 */
#include "app/qa/scenario_parser.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

#include "app/qa/scenario_messages.h"
#include "engine/resources/file_names.h"
#include "engine/resources/text_file.h"

namespace qa {
namespace {

// No newline here, since lines are already split on it; the \r lets files with CRLF line ends
// parse like the others.
constexpr std::string_view kSpace = " \t\v\f\r";

std::string_view Trim(std::string_view text) {
    auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    // Cannot fail: a character that is not space was found above.
    auto last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// The words are views into `text`, which must outlive them. Blank text gives no words.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (true) {
        at = text.find_first_not_of(kSpace, at);
        if (at == std::string_view::npos)
            return words;
        std::size_t end = text.find_first_of(kSpace, at);
        if (end == std::string_view::npos)
            end = text.size();
        words.push_back(text.substr(at, end - at));
        at = end;
    }
}

// A whole number; one too big for any counter comes back as LLONG_MAX or LLONG_MIN.
std::optional<long long> WholeNumber(std::string_view token) {
    long long value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Parsing stops at the first character that does not fit, so "12x" ends early and is refused
    // instead of read as 12. A number too big still has all its digits consumed, which is why this
    // check can come before the range one.
    if (end != token.data() + token.size())
        return std::nullopt;
    // Saturating lets the caller's own range check refuse the number, with a message about the
    // range and not about the spelling.
    if (error == std::errc::result_out_of_range)
        return token.front() == '-' ? LLONG_MIN : LLONG_MAX;
    if (error != std::errc())
        return std::nullopt;
    return value;
}

std::optional<double> RealNumber(std::string_view token) {
    double value = 0.0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars also reads "inf" and "nan", so being finite needs its own test.
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<engine::TouchPhase> PhaseNamed(std::string_view name) {
    if (name == "began")
        return engine::TouchPhase::Began;
    if (name == "moved")
        return engine::TouchPhase::Moved;
    if (name == "stationary")
        return engine::TouchPhase::Stationary;
    if (name == "ended")
        return engine::TouchPhase::Ended;
    if (name == "cancelled")
        return engine::TouchPhase::Canceled;
    return std::nullopt;
}

// The words of one line; each check returns what is wrong with an argument, or "".
class LineReader {
  public:
    explicit LineReader(std::vector<std::string_view> words) : words_(std::move(words)) {}

    std::string Expect(std::size_t count, std::string_view usage) const {
        // The first word is the command's name and is not counted: "drag 1 2" holds three words
        // and matches a count of 2. There must be at least that one word, or the unsigned
        // subtraction wraps.
        if (words_.size() - 1 != count)
            return std::string(words_.size() - 1 < count ? "too few" : "too many") +
                   " arguments; use: " + std::string(usage);
        return {};
    }
    // Not bounds-checked: call Expect first, and go on only if it returned "".
    std::string_view Word(std::size_t i) const { return words_[i]; }

    std::string Holder(std::size_t i, int& into) const {
        auto value = WholeNumber(words_[i]);
        if (!value)
            return "holder " + QuoteToken(words_[i]) + " is not a whole number";
        // Bounded before the cast to int, which the saturated values would not survive. Whether
        // the board has such a holder is not known while parsing.
        if (*value < 0 || *value > INT_MAX)
            return "holder " + QuoteToken(words_[i], false) +
                   " does not exist; holders count from 0 on the board";
        into = static_cast<int>(*value);
        return {};
    }

    std::string Coordinate(std::size_t i, float& into) const {
        auto value = RealNumber(words_[i]);
        if (!value)
            return "coordinate " + QuoteToken(words_[i]) + " is not a finite number";
        // Both signs are allowed, so a touch may lie off the screen: -1000000 passes, -1000001
        // does not.
        if (std::fabs(*value) > kMaxScenarioCoordinate)
            return "coordinate " + QuoteToken(words_[i]) + " is far off the screen";
        into = static_cast<float>(*value);
        return {};
    }

  private:
    std::vector<std::string_view> words_;
};

// What `type` types: a "quoted" text with \" and \\ inside, or the words as they stand.
std::string TypedText(std::string_view text, std::string& into) {
    // Without a leading quote nothing is unescaped: inner spaces, backslashes and later quotes are
    // kept as written.
    if (text.empty() || text.front() != '"') {
        into = std::string(text);
        return {};
    }
    into.clear();
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        // An escaped quote does not get here, because the backslash branch below steps over it.
        // This one closes the text and must be its last character, so "ab" followed by more is
        // refused.
        if (c == '"') {
            if (i + 1 != text.size())
                return "type takes one quoted text and nothing after it";
            return {};
        }
        if (c == '\\') {
            if (i + 1 == text.size() || (text[i + 1] != '"' && text[i + 1] != '\\'))
                return "inside a quoted text, a backslash goes before \" or \\ only";
            c = text[++i];
        }
        into.push_back(c);
    }
    return "the quoted text has no closing quote";
}

// Fills `command` from one line and returns "" or what is wrong. The line must hold at least one
// word, as words.front() is read unchecked. After an error the command may be half filled, and the
// caller drops it.
std::string ReadCommand(std::string_view line, ScenarioCommand& command) {
    auto words = Split(line);
    const std::string_view name = words.front();
    // Moving the words away leaves `name` valid, since it views the line and not the vector.
    LineReader reader(std::move(words));
    using Kind = ScenarioCommand::Kind;
    if (name == "wait") {
        command.kind = Kind::Wait;
        if (auto error = reader.Expect(1, "wait SECONDS"); !error.empty())
            return error;
        auto seconds = RealNumber(reader.Word(1));
        if (!seconds || *seconds < 0.0 || *seconds > kMaxScenarioWaitSeconds)
            return "wait takes seconds from 0 to " +
                   std::to_string(static_cast<int>(kMaxScenarioWaitSeconds)) + ", not " +
                   QuoteToken(reader.Word(1));
        command.seconds = *seconds;
        return {};
    }
    if (name == "frames") {
        command.kind = Kind::Frames;
        if (auto error = reader.Expect(1, "frames N"); !error.empty())
            return error;
        auto frames = WholeNumber(reader.Word(1));
        // A number too big for long long arrives here as LLONG_MAX or LLONG_MIN and fails the
        // range like any other.
        if (!frames || *frames < 0 || *frames > kMaxScenarioFrames)
            return "frames takes a whole number from 0 to " + std::to_string(kMaxScenarioFrames) +
                   ", not " + QuoteToken(reader.Word(1));
        command.frames = *frames;
        return {};
    }
    if (name == "tap") {
        command.kind = Kind::Tap;
        if (auto error = reader.Expect(1, "tap H"); !error.empty())
            return error;
        return reader.Holder(1, command.holder);
    }
    if (name == "drag") {
        command.kind = Kind::Drag;
        if (auto error = reader.Expect(2, "drag H1 H2"); !error.empty())
            return error;
        if (auto error = reader.Holder(1, command.holder); !error.empty())
            return error;
        return reader.Holder(2, command.target);
    }
    if (name == "lift") {
        command.kind = Kind::Lift;
        if (auto error = reader.Expect(2, "lift H1 H2"); !error.empty())
            return error;
        if (auto error = reader.Holder(1, command.holder); !error.empty())
            return error;
        return reader.Holder(2, command.target);
    }
    if (name == "touch") {
        command.kind = Kind::Touch;
        constexpr std::string_view usage = "touch began|moved|stationary|ended|cancelled X Y";
        if (auto error = reader.Expect(3, usage); !error.empty())
            return error;
        auto phase = PhaseNamed(reader.Word(1));
        if (!phase)
            return "unknown touch phase " + QuoteToken(reader.Word(1)) +
                   "; use: " + std::string(usage);
        command.phase = *phase;
        if (auto error = reader.Coordinate(2, command.point.x); !error.empty())
            return error;
        return reader.Coordinate(3, command.point.y);
    }
    if (name == "log") {
        command.kind = Kind::Log;
        // The inner Trim puts the name at offset 0, so cutting its length leaves just the
        // argument. Taken from the line and not from the words, it keeps its inner spacing: "log a
        // b" logs both spaces.
        std::string_view text = Trim(Trim(line).substr(name.size()));
        if (text.empty())
            return "log needs a text";
        command.text = std::string(text);
        return {};
    }
    if (name == "click") {
        command.kind = Kind::Click;
        // The whole rest of the line is one path, so names with spaces in them work here.
        std::string_view path = Trim(Trim(line).substr(name.size()));
        if (path.empty())
            return "click needs the path of a button, such as UI/PlayingUI/UndoButton";
        command.text = std::string(path);
        return {};
    }
    if (name == "type") {
        command.kind = Kind::Type;
        constexpr std::string_view usage = "type PATH TEXT (\"\" types nothing)";
        std::string_view rest = Trim(Trim(line).substr(name.size()));
        // Here the path ends at the first space, unlike in click, because the text follows it. As
        // the rest is trimmed, finding no space means there is no text; typing nothing takes an
        // explicit "".
        const std::size_t end = rest.find_first_of(kSpace);
        if (rest.empty() || end == std::string_view::npos)
            return "too few arguments; use: " + std::string(usage);
        command.text = std::string(rest.substr(0, end));
        return TypedText(Trim(rest.substr(end)), command.typed);
    }
    if (name == "screenshot") {
        command.kind = Kind::Screenshot;
        std::string_view file = Trim(Trim(line).substr(name.size()));
        if (file.empty())
            return "screenshot needs the name of a PNG file to write";
        // Checked while parsing, so a bad file name stops the script before any of it is played.
        if (auto why = engine::PathProblem(file))
            return "screenshot file \"" + engine::PathForLog(file) + "\" " + *why;
        command.text = std::string(file);
        return {};
    }
    if (name == "ad") {
        command.kind = Kind::AdClose;
        if (auto error = reader.Expect(1, "ad close"); !error.empty())
            return error;
        if (reader.Word(1) != "close")
            return "unknown advert action " + QuoteToken(reader.Word(1)) + "; use: ad close";
        return {};
    }
    return "unknown command " + QuoteToken(name) +
           "; use wait, frames, tap, drag, lift, touch, click, type, screenshot, ad or log";
}

}  // namespace

ScenarioParse ParseScenario(std::string_view text, std::string_view source) {
    ScenarioParse result;
    Scenario scenario;
    scenario.source = std::string(source);
    if (text.size() > kMaxScenarioBytes) {
        const auto line = 1 + std::count(text.begin(), text.begin() + kMaxScenarioBytes, '\n');
        result.error = ScenarioAt(scenario, static_cast<std::size_t>(line),
                                  "the scenario passes " + std::to_string(kMaxScenarioBytes) +
                                      " bytes (4 MiB) here, more than a scenario may hold");
        return result;
    }
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Steps over the newline. After a last line without one this is size + 1, which also ends
        // the loop.
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the numbers match those in an
        // editor.
        ++lineNumber;
        // Measured before the comment is cut off, so a long comment counts too.
        if (line.size() > kMaxScenarioLineBytes) {
            result.error =
                ScenarioAt(scenario, lineNumber,
                           "a line of " + std::to_string(line.size()) + " bytes, more than " +
                               std::to_string(kMaxScenarioLineBytes) + " (64 KiB)");
            return result;
        }
        // Without a # find gives npos and the whole line stays. The cut comes before any command
        // sees the line, so a # starts a comment even inside quoted text.
        line = line.substr(0, line.find('#'));
        if (Trim(line).empty())
            continue;
        ScenarioCommand command;
        command.line = lineNumber;
        if (std::string error = ReadCommand(line, command); !error.empty()) {
            result.error = ScenarioAt(scenario, lineNumber, error);
            return result;
        }
        scenario.commands.push_back(std::move(command));
    }
    result.scenario = std::move(scenario);
    return result;
}

std::optional<Scenario> LoadScenario(const std::filesystem::path& path, std::string& error) {
    // One byte past the bound is enough for the parser to name the line that passes it.
    auto start = engine::ReadFileStart(path, kMaxScenarioBytes + 1, error);
    if (!start) {
        // A read error has no line to name, so only the path goes in front; the parser's errors
        // below already carry theirs.
        error = path.string() + ": " + error;
        return std::nullopt;
    }
    ScenarioParse parsed = ParseScenario(start->bytes, path.string());
    if (!parsed.scenario) {
        error = parsed.error;
        return std::nullopt;
    }
    // A member of a local is not moved implicitly on return; without std::move the command list
    // would be copied.
    return std::move(parsed.scenario);
}

}  // namespace qa
