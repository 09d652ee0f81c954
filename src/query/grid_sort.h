#pragma once

#include "dbaccess/row_buffer.h"

#include <cstdint>
#include <functional>
#include <vector>

// The order of a grid's rows sorted by one column, as a click on the column's name asks: Null
// first, then numbers by their value, dates by their moment, texts alphabetically without regard
// to case (then with it), binary values by their bytes; rows that compare equal keep the order of
// the result. Descending is that order reversed, equal rows still in the result's order. No
// widget involved: cells in, row order out.
namespace tsn {

// Rows 0 .. count - 1 in their sorted order. cellOf(row) gives the row's cell of the column; the
// bytes it points at must stay as they are until this returns.
std::vector<std::uint32_t>
sortedRows(std::size_t count, const std::function<CellView(std::size_t)>& cellOf, bool descending);

// Alphabetical order of two UTF-8 texts, case folded, then by their code points: <0, 0 or >0.
int compareTexts(std::string_view a, std::string_view b);

} // namespace tsn
