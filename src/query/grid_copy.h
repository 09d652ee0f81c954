#pragma once

#include <QString>

// What Copy puts on the clipboard from a grid: the selected cells as tab-separated lines, which
// spreadsheets and other query tools paste as cells. No widget involved.
namespace tsn {

class GridModel;

// A block of cells in the grid's own coordinates (row 0 the column names, column 0 the row
// numbers), corners included.
struct CellBlock {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// One line per row, cells separated by a tab, lines by a line feed, no line break after the last.
// The row numbers of column 0 are never copied; the column names are, first, when the block holds
// their row (whole columns, Select All). A cell that holds a tab, a line break or begins with a
// double quote is put in double quotes, its quotes doubled, as spreadsheets read it; Null is
// empty.
QString copiedText(const GridModel& grid, const CellBlock& block);

} // namespace tsn
