#pragma once

#include "editor/colour_run.h"

#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

#include <vector>

// The character formats that show the colours of the document's colour table.
namespace tsn {

// The format that shows a colour of the document's colour table; the default colour has none.
QTextCharFormat colourFormat(int colour);

// The ranges that show a line's runs.
QList<QTextLayout::FormatRange> colourRanges(const std::vector<ColourRun>& runs);

} // namespace tsn
