#pragma once

#include <QString>

class QPlainTextEdit;

namespace tsn {

// Gives a read-only text pane a result text of any number of lines. The pane's text reads back as
// the text given (CR LF as line breaks), for toPlainText, selections, copying and printing alike.
void showResultText(QPlainTextEdit* pane, const QString& text);

} // namespace tsn
