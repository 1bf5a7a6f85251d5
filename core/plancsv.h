// The plan's year and month tables as CSV: semicolons, CR LF, a header row, no thousands separator.
// The plan window's export and valtrin-plan write the same bytes through these.
#pragma once

#include "core/plan.h"
#include "core/tablesource.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace valtrin {

struct Cell; // core/plantables.h

// The heads and cells of YearColumns (without the sum row); a dated table's with its construction
// months in the years they are paid, as the window and print show it.
std::string YearTableCsv(const TableSource& table, char decimalPoint = ',');

// The heads and cells of MonthColumns; a dated table's construction months first.
std::string MonthTableCsv(const TableSource& table, char decimalPoint = ',');

// A field as CSV writes it: quoted, its quotes doubled, when it holds the separator, a quote or a
// line end; else as it is.
std::string CsvField(std::string_view text);

// A table of `rows` rows under `heads`, each row's cells from `row`.
std::string TableCsv(const std::vector<std::string_view>& heads, std::size_t rows,
                     const std::function<std::vector<Cell>(std::size_t)>& row, char decimalPoint);

} // namespace valtrin
