/*
 * Turns a block of grid cells into clipboard text: the block is first cut to the grid, then each
 * cell is read by its shown place, so a sorted grid is copied in the order it shows.
 */
#include "query/grid_copy.h"

#include "query/grid_model.h"

#include <algorithm>

namespace tsn {
namespace {

void appendCell(QString& out, const QString& text)
{
    // A quote further inside does not count: 5" pipe goes out as it is, while "a" becomes """a""".
    const bool quote = text.startsWith(QLatin1Char('"')) || text.contains(QLatin1Char('\t')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote) {
        out += text;
        return;
    }
    out += QLatin1Char('"');
    out += QString(text).replace(QLatin1Char('"'), QLatin1String("\"\""));
    out += QLatin1Char('"');
}

} // namespace

QString copiedText(const GridModel& grid, const CellBlock& block)
{
    // Starting at column 1 leaves the row numbers out; a block of column 0 alone ends up empty.
    const int top = std::max(block.top, 0);
    const int bottom = std::min(block.bottom, grid.Rows() - 1);
    const int left = std::max(block.left, 1);
    const int right = std::min(block.right, grid.Cols() - 1);
    if (top > bottom || left > right)
        return {};
    QString out;
    for (int row = top; row <= bottom; ++row) {
        if (row > top)
            out += QLatin1Char('\n');
        for (int col = left; col <= right; ++col) {
            if (col > left)
                out += QLatin1Char('\t');
            appendCell(out, grid.TextMatrix(row, col));
        }
    }
    return out;
}

} // namespace tsn
