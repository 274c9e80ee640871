/*
 * Builds the result in one pass from left to right. Run copies plain characters, folds doubled
 * braces and leaves a single '{' to Item, which reads one whole item and appends its padded text.
 * Both move the same cursor and add to the same output. The first failure stores its reason
 * through Fail and ends the run, so a half-built text is never returned; on success the caller's
 * error string is left untouched.
 */
#include "sdk/logging/composite_format.h"

namespace {

// Beyond these an item is refused rather than building a huge line.
constexpr std::size_t kIndexLimit = 1'000'000;
// Both limits are exclusive: 999999 is the largest index or width accepted.
constexpr std::size_t kWidthLimit = 1'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Characters, not bytes, so that an aligned column of non-ASCII text lines up.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. "é" is the two bytes C3 A9,
    // of which only C3 counts, giving 1.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

class Parser {
  public:
    Parser(std::string_view format, std::span<const std::string> args, std::string& error)
        : format_(format), args_(args), error_(error) {}

    std::optional<std::string> Run() {
        while (pos_ < format_.size()) {
            const char c = format_[pos_];
            // The doubled braces must be tested before the single ones. "{{0}}" then comes out as
            // the plain text "{0}" and no item is read.
            if (c == '{' && Peek(1) == '{') {
                out_ += '{';
                pos_ += 2;
            } else if (c == '}' && Peek(1) == '}') {
                out_ += '}';
                pos_ += 2;
            } else if (c == '}') {
                Fail("a lone '}' at " + std::to_string(pos_));
                return std::nullopt;
            } else if (c == '{') {
                if (!Item())
                    return std::nullopt;
            } else {
                out_ += c;
                ++pos_;
            }
        }
        return std::move(out_);
    }

  private:
    // Past the end this gives '\0', which is no digit, space or brace, so the callers need no
    // bounds test of their own.
    char Peek(std::size_t ahead) const {
        return pos_ + ahead < format_.size() ? format_[pos_ + ahead] : '\0';
    }

    void SkipSpaces() {
        while (Peek(0) == ' ')
            ++pos_;
    }

    // The digits at the cursor, of which there is at least one; nullopt when they reach `limit`.
    std::optional<std::size_t> Number(std::size_t limit) {
        std::size_t value = 0;
        while (IsDigit(Peek(0))) {
            value = value * 10 + static_cast<std::size_t>(Peek(0) - '0');
            // Tested after each digit, so the value never grows beyond ten times the limit and
            // cannot overflow, however long the digits run. Leading zeros are harmless: "007" is
            // 7.
            if (value >= limit)
                return std::nullopt;
            ++pos_;
        }
        return value;
    }

    // "{" index [ "," ["-"] width ] [ ":" format ] "}", spaces allowed after the index and
    // around the width.
    bool Item() {
        // The position of the opening brace is kept for the messages, as the cursor moves on.
        const std::size_t start = pos_++;
        const std::string where = "the item at " + std::to_string(start);
        if (!IsDigit(Peek(0)))
            return Fail(where + " has no index");
        auto index = Number(kIndexLimit);
        if (!index)
            return Fail(where + " has an index of " + std::to_string(kIndexLimit) + " or more");
        SkipSpaces();
        std::size_t width = 0;
        bool leftAligned = false;
        if (Peek(0) == ',') {
            ++pos_;
            SkipSpaces();
            if (Peek(0) == '-') {
                leftAligned = true;
                ++pos_;
            }
            if (!IsDigit(Peek(0)))
                return Fail(where + " has no alignment width after ','");
            auto w = Number(kWidthLimit);
            if (!w)
                return Fail(where + " is aligned to " + std::to_string(kWidthLimit) +
                            " characters or more");
            width = *w;
            SkipSpaces();
        }
        if (Peek(0) == ':') {
            ++pos_;
            // The first '}' ends the item, even when another follows. In "{0:a}}" the second brace
            // is therefore left to Run, which refuses it as a lone one.
            while (pos_ < format_.size() && format_[pos_] != '}') {
                if (format_[pos_] == '{')
                    return Fail(where + " has a '{' in its format");
                ++pos_;
            }
        }
        if (Peek(0) != '}')
            return Fail(where + " is not closed");
        ++pos_;
        // Checked only after the item has been read to its end, so a malformed item is reported as
        // such even if its index is also too high.
        if (*index >= args_.size())
            return Fail(where + " names text " + std::to_string(*index) + " but the list holds " +
                        std::to_string(args_.size()));
        const std::string& text = args_[*index];
        const std::size_t length = CharacterCount(text);
        // The width is a minimum and never cuts a text. "abc" in width 5 gets two blanks;
        // "abcdefg" gets none, and the comparison keeps the unsigned subtraction from wrapping
        // round.
        const std::string padding(width > length ? width - length : 0, ' ');
        if (leftAligned)
            out_ += text + padding;
        else
            out_ += padding + text;
        return true;
    }

    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    std::string_view format_;
    std::span<const std::string> args_;
    std::string& error_;
    std::size_t pos_ = 0;
    std::string out_;
};

}  // namespace

std::optional<std::string> FormatComposite(std::string_view format,
                                           std::span<const std::string> args, std::string& error) {
    return Parser(format, args, error).Run();
}
