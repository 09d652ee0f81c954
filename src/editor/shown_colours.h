#pragma once

#include "editor/rtf_reader.h"

#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

#include <vector>

class QMimeData;
class QTextBlock;
class QTextCursor;
class QTextDocument;

// The script editor's colours live in each line's layout, not in the document's character
// formats. So they are no part of the document's content or its undo history: an undo that
// takes back a quote typed into a long script has no colours to take back with it, and what
// anything else reads of the document (its text, a copy, a save) is what it was.
namespace tsn {

// The format that shows a colour of the document's colour table; the default colour has none.
QTextCharFormat colourFormat(int colour);

// The ranges a line's layout gets to show its runs.
QList<QTextLayout::FormatRange> colourRanges(const std::vector<ColourRun>& runs);

// The colour-table entry shown at `column` of `block`: 0 for the editor's own colour, -1 for a
// colour the table does not hold.
int shownColour(const QTextBlock& block, int column);

// Gives the characters of `target` the colours that `source` shows from `position` on, as
// character formats: `target` holds a copy of that part of `source` (to print, or to copy as
// rich text).
void applyShownColours(const QTextDocument& source, int position, QTextDocument& target);

// The selection of `cursor` as a copy carries it: plain text, and as rich text with the colours
// it shows now. The rich text is made only when a reader asks for it.
QMimeData* colouredSelection(const QTextCursor& cursor);

} // namespace tsn
