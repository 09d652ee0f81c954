#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace tsn {
class TraceLog;
} // namespace tsn

// The trace log's window: the whole log, newest entry at the top. Hiding it keeps the text.
class frmTrace : public QWidget {
    Q_OBJECT
public:
    explicit frmTrace(tsn::TraceLog& log, QWidget* parent = nullptr);

    QPlainTextEdit* txtSQL() const { return txtSQL_; }
    QPushButton* Command1() const { return hideButton_; }

private:
    void addEntry(const QString& entry);

    QPlainTextEdit* txtSQL_;
    QPushButton* hideButton_;
};

namespace modFunctions {

// Creates the trace window, hidden, over the run's log. The caller owns and deletes it.
frmTrace* Load_Trace_Window();
// Shows, raises and activates the loaded trace window; does nothing when none is loaded.
void Show_Trace_Window();

} // namespace modFunctions
