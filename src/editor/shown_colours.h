#pragma once

#include "editor/colour_formats.h"

class QMimeData;
class QTextBlock;
class QTextCursor;
class QTextDocument;

// The script editor's colours live in each line's layout, not in the document's character
// formats. So they are no part of the document's content or its undo history: an undo that
// takes back a quote typed into a long script has no colours to take back with it, and what
// anything else reads of the document (its text, a copy, a save) is what it was. A print or a
// copy takes its colours where the layouts take theirs, from the runs each line holds (see
// block_lines.h): whatever else paints a layout, the copy carries the script's colours.
namespace tsn {

// The colour-table entry the layout of `block` shows at `column`: 0 for the editor's own colour,
// -1 for a colour the table does not hold.
int shownColour(const QTextBlock& block, int column);

// Gives the characters of `target` the colours of the runs of `source`'s lines from `position`
// on, as character formats: `target` holds a copy of that part of `source` (to print, or to copy
// as rich text). A line not coloured yet has none.
void applyShownColours(const QTextDocument& source, int position, QTextDocument& target);

// The selection of `cursor` as a copy carries it: plain text, and as rich text with the colours
// of its lines' runs. The rich text is made only when a reader asks for it.
QMimeData* colouredSelection(const QTextCursor& cursor);

} // namespace tsn
