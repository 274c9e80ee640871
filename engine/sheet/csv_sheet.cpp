#include "engine/sheet/csv_sheet.h"

#ifdef SPINDLE_CSV_FCCP
// libcsv is a compiled library with no WebAssembly build here; the browser build reads the sheets
// with the header-only fast-cpp-csv-parser, one physical line a record.
#define CSV_IO_NO_THREAD
#include <libfccp/csv.h>
#else
#include <csv.h>
#endif

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

#ifndef SPINDLE_CSV_FCCP
// No byte counts as a space, so libcsv keeps unquoted cells exactly as written: a skin name with
// a deliberate trailing space must not silently turn into another name.
int NothingIsSpace(unsigned char) {
    return 0;
}

// Owns a libcsv parser so its buffer is freed on every exit path.
class CsvParser {
  public:
    CsvParser() {
        ok_ = csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) == 0;
        if (ok_) {
            csv_set_space_func(&parser_, NothingIsSpace);
            // libcsv grows a cell's buffer by this much at a time: with its default of 128 bytes
            // an overlong cell of megabytes costs tens of thousands of copies of itself.
            csv_set_blk_size(&parser_, kMaxCellBytes);
        }
    }
    ~CsvParser() {
        if (ok_)
            csv_free(&parser_);
    }
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;

    bool ok() const { return ok_; }
    csv_parser* get() { return &parser_; }

  private:
    csv_parser parser_{};
    bool ok_ = false;
};

#endif

int ToLine(std::size_t line) {
    return line > INT_MAX ? INT_MAX : static_cast<int>(line);
}

std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// State shared with the libcsv callbacks, which run inside C code and so must never throw.
struct Reader {
    Sheet& sheet;
    std::vector<std::string> cells;
    std::size_t record_line = 0;
    bool between_records = true;
    bool have_header = false;
    bool bad_header = false;
    bool out_of_memory = false;
    bool full = false;          // kMaxSheetRows read; the rest is left
    std::size_t long_cell = 0;  // size of a cell over kMaxCellBytes in this record

    bool Stopped() const { return out_of_memory || bad_header || full; }

    std::string Where(std::size_t line) const {
        return sheet.source + ": line " + std::to_string(line) + ": ";
    }

    void FinishRecord() {
        std::vector<std::string> record = std::move(cells);
        cells.clear();
        if (long_cell != 0) {
            log::Error(Where(record_line) + "a cell of " + std::to_string(long_cell) +
                       " bytes is longer than " + std::to_string(kMaxCellBytes) +
                       (have_header ? "; row skipped" : " in the header row"));
            bad_header = !have_header;
            long_cell = 0;
            if (have_header)
                sheet.skippedLines.push_back(ToLine(record_line));
            return;
        }
        if (!have_header) {
            have_header = true;
            bool any_name = false;
            for (const auto& cell : record) {
                sheet.header.push_back(Trim(cell));
                any_name = any_name || !sheet.header.back().empty();
            }
            if (!any_name) {
                log::Error(Where(record_line) + "header row has no column names");
                bad_header = true;
            }
            return;
        }
        if (record.size() != sheet.header.size()) {
            log::Error(Where(record_line) + "expected " + std::to_string(sheet.header.size()) +
                       " cells, found " + std::to_string(record.size()));
            sheet.skippedLines.push_back(ToLine(record_line));
            return;
        }
        if (sheet.rows.size() >= kMaxSheetRows) {
            log::Error(Where(record_line) + "more than " + std::to_string(kMaxSheetRows) +
                       " rows; this row and the rest are not read");
            full = true;
            sheet.skippedLines.push_back(ToLine(record_line));
            return;
        }
        sheet.rows.push_back(SheetRow{ToLine(record_line), std::move(record)});
    }
};

// The physical line starting at `pos`, as libcsv accepts its ends (LF, CRLF or a lone CR): where
// its content ends and where the next line starts.
std::pair<std::size_t, std::size_t> PhysicalLine(std::string_view text, std::size_t pos) {
    const std::size_t brk = text.find_first_of("\r\n", pos);
    if (brk == std::string_view::npos)
        return {text.size(), text.size()};
    std::size_t next = brk + 1;
    if (text[brk] == '\r' && next < text.size() && text[next] == '\n')
        ++next;
    return {brk, next};
}

#ifdef SPINDLE_CSV_FCCP
// Splits each physical line into cells with fast-cpp-csv-parser's RFC 4180 column rules; false
// when a logged error ended it early. A quoted cell cannot span lines here.
bool Tokenize(std::string_view text, Reader& reader) {
    using Quotes = io::double_quote_escape<',', '"'>;
    std::size_t line = 1;
    std::size_t pos = 0;
    std::string buffer;
    while (pos < text.size() && !reader.Stopped()) {
        const auto [content_end, next] = PhysicalLine(text, pos);
        if (content_end > pos) {
            reader.between_records = false;
            reader.record_line = line;
            buffer.assign(text.substr(pos, content_end - pos));
            if (buffer.find('\0') != std::string::npos) {
                log::Error(reader.Where(line) + "a NUL byte inside the line");
                return false;
            }
            char* rest = buffer.data();
            try {
                while (rest) {
                    char* begin = nullptr;
                    char* end = nullptr;
                    io::detail::chop_next_column<Quotes>(rest, begin, end);
                    Quotes::unescape(begin, end);
                    const auto size = static_cast<std::size_t>(end - begin);
                    if (size > kMaxCellBytes) {
                        reader.long_cell = size;
                        reader.cells.emplace_back();
                    } else {
                        reader.cells.emplace_back(begin, size);
                    }
                }
            } catch (const io::error::escaped_string_not_closed&) {
                log::Error(reader.Where(line) + "quoted cell is never closed");
                return false;
            } catch (const std::bad_alloc&) {
                reader.out_of_memory = true;
                return false;
            }
            reader.between_records = true;
            try {
                reader.FinishRecord();
            } catch (...) {
                reader.out_of_memory = true;
            }
        }
        pos = next;
        if (line < SIZE_MAX)
            ++line;
    }
    return true;
}
#else
void OnCell(void* data, std::size_t size, void* user) {
    auto* reader = static_cast<Reader*>(user);
    if (reader->Stopped())
        return;
    try {
        if (size > kMaxCellBytes) {
            reader->long_cell = size;
            reader->cells.emplace_back();
        } else if (size == 0)  // an empty cell may arrive with a null buffer
            reader->cells.emplace_back();
        else
            reader->cells.emplace_back(static_cast<const char*>(data), size);
    } catch (...) {
        reader->out_of_memory = true;
    }
}

void OnRecord(int, void* user) {
    auto* reader = static_cast<Reader*>(user);
    reader->between_records = true;
    if (reader->Stopped())
        return;
    try {
        reader->FinishRecord();
    } catch (...) {
        reader->out_of_memory = true;
    }
}

// In strict mode libcsv only rejects quotes in the wrong place; say so rather than leave the
// designer with "error parsing data".
std::string Reason(int error, bool at_end) {
    std::string text = csv_strerror(error);
    if (error != CSV_EPARSE)
        return text;
    return (at_end ? "quoted cell is never closed (" : "misplaced double quote (") + text + ")";
}

// Feeds the text to libcsv; false when a logged error ended it early.
bool Tokenize(std::string_view text, Reader& reader) {
    CsvParser parser;
    if (!parser.ok()) {
        log::Error(reader.sheet.source + ": cannot start the CSV parser");
        reader.bad_header = true;
        return false;
    }
    bool failed = false;
    // Feed one physical line at a time (LF, CRLF or a lone CR, as libcsv accepts): a record can
    // only end on a line break, so each call ends at most one record, at its last byte, and the
    // line number of every record start and every failure is known without peeking into libcsv.
    std::size_t line = 1;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto [content_end, next] = PhysicalLine(text, pos);
        // With no space bytes, any byte other than a line break starts a record.
        if (reader.between_records && content_end > pos) {
            reader.between_records = false;
            reader.record_line = line;
        }
        const std::size_t size = next - pos;
        const std::size_t done =
            csv_parse(parser.get(), text.data() + pos, size, OnCell, OnRecord, &reader);
        if (reader.Stopped())
            break;
        if (done != size) {
            log::Error(reader.Where(line) + Reason(csv_error(parser.get()), false));
            failed = true;
            break;
        }
        pos = next;
        if (line < SIZE_MAX)
            ++line;
    }

    if (!failed && !reader.Stopped() && csv_fini(parser.get(), OnCell, OnRecord, &reader) != 0) {
        // The open quote is somewhere in the last record; its first line is the useful pointer.
        log::Error(reader.Where(reader.record_line) + Reason(csv_error(parser.get()), true));
        failed = true;
    }

    return !failed;
}
#endif

}  // namespace

std::optional<std::size_t> Sheet::Column(std::string_view column) const {
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == column)
            return i;
    }
    return std::nullopt;
}

std::optional<Sheet> ParseSheet(std::string_view text, std::string_view name,
                                std::string_view source) {
    Sheet sheet;
    sheet.name = std::string(name);
    sheet.source = std::string(source);

    if (text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());

    Reader reader{sheet, {}};
    bool failed = !Tokenize(text, reader);  // a logged error ended parsing early

    if (reader.out_of_memory) {
        log::Error(reader.Where(reader.record_line) + "out of memory");
        failed = true;
    }
    if (reader.bad_header)
        return std::nullopt;
    // The record that stopped the reading is left out with all after it, as the logged line says.
    if (failed && reader.have_header)
        sheet.skippedLines.push_back(ToLine(reader.record_line));
    if (!reader.have_header) {
        if (!failed)
            log::Error(sheet.source + ": no header row");
        return std::nullopt;
    }
    return sheet;
}

std::optional<Sheet> LoadSheet(const std::filesystem::path& path) {
    const std::string source = path.string();
    auto fail = [&](const char* what, int error) -> std::optional<Sheet> {
        log::Error(source + ": " + what + " (" + std::generic_category().message(error) + ")");
        return std::nullopt;
    };

    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return fail("cannot open file", errno);

    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        // A directory, for one, opens fine and fails here.
        if (got < sizeof buffer && std::ferror(file.get()))
            return fail("cannot read file", errno);
        if (text.size() + got > kMaxSheetBytes) {
            log::Error(source + ": the file is larger than " + std::to_string(kMaxSheetBytes) +
                       " bytes");
            return std::nullopt;
        }
        text.append(buffer, got);
        if (got < sizeof buffer)
            break;
    }

    return ParseSheet(text, path.stem().string(), source);
}

}  // namespace engine
