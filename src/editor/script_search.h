#pragma once

#include "editor/text_search.h"

#include <QString>

class QPlainTextEdit;

// Find and replace on a script editor: the match found is selected and scrolled into view. The
// replacements are edits like the user's own, so the editor rebuilds after them and Undo takes
// them back.
namespace tsn::script_search {

// From the end of the selection (backward: from its start) to the next match, around the end
// once. False, with the selection unchanged, when there is none.
bool findNext(QPlainTextEdit* edit, const QString& what, const SearchOptions& options,
              bool backward);

// When the selection is a match it gives way to `with`; then the next match is selected. False
// when no match is left to select.
bool replace(QPlainTextEdit* edit, const QString& what, const QString& with,
             const SearchOptions& options);

// Every match gives way to `with`, in one step that one Undo takes back. The number replaced.
int replaceAll(QPlainTextEdit* edit, const QString& what, const QString& with,
               const SearchOptions& options);

} // namespace tsn::script_search
