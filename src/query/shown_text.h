#pragma once

#include "dbaccess/row_buffer.h"

#include <QLocale>
#include <QString>

// What a grid cell shows of its value: the first line, cut at kShownCharacters. Laying out a
// value of 100 KB for a cell that shows a few dozen characters stalls every repaint; whatever
// reads a cell's value (copy, TextMatrix, the text and file modes) takes it whole instead.
namespace tsn {

inline constexpr qsizetype kShownCharacters = 4000;

QString shownText(QString text);
// The same made from a cell's bytes, converting no more of a long text than is shown.
QString shownCellText(const CellView& cell, const QLocale& locale = QLocale());

} // namespace tsn
