#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// The comma-separated result text of the text and file modes: a header line of column names,
// one line per row, every line ending in CR LF. Values are written as they are (trimmed of
// spaces only), never quoted: a value holding the separator gives its line one more field.
namespace tsn {

class Recordset;
class cString;

// Reads rs forward from where it stands to its end and sets resultText to the text: the first
// column's name as the database gives it, every further one trimmed of spaces; each value's
// text trimmed of spaces, Null empty. Returns the number of rows written. Failures (of the
// recordset or the accumulator) pass on unchanged. When stop is given and becomes true, the text
// ends unfinished with a data-access error.
long buildResultText(Recordset& rs, const QString& separator, cString& resultText,
                     const std::atomic<bool>* stop = nullptr);

// What a result file holds: the text and one more CR LF, in UTF-8.
QByteArray resultFileContents(const QString& resultText);

} // namespace tsn
