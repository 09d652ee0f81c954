#pragma once

#include "dbaccess/row_buffer.h"

#include <QLocale>
#include <QString>

namespace tsn {

// The number of characters (UTF-16 units, as QString counts them) of the text cellText() makes
// of a cell, worked out from the bytes without making the text wherever the kind allows: fitting
// a column reads every one of its cells, and a million texts made only to be counted cost more
// than the rest of the fill.
qsizetype cellTextLength(const CellView& cell, const QLocale& locale = QLocale());

} // namespace tsn
