// The designer sheet reader on any bytes: every row it keeps has a cell per header column.
#include <cstdlib>

#include "engine/sheet/csv_sheet.h"
#include "fuzz/fuzz_sandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto sheet = engine::ParseSheet(fuzz::AsText(data, size), "Fuzz", "fuzz.csv");
    if (!sheet)
        return 0;
    for (const auto& row : sheet->rows)
        if (row.cells.size() != sheet->header.size())
            std::abort();
    if (sheet->rows.size() > engine::kMaxSheetRows)
        std::abort();
    return 0;
}
