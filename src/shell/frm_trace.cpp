/*
 * Shows the trace log in a read-only window and keeps it current while the program runs. The
 * constructor copies the text logged so far, then a signal from the log puts later entries at the
 * top. Load_Trace_Window must run before Show_Trace_Window, which finds the window through a
 * shared guarded pointer.
 */
#include "shell/frm_trace.h"

#include "support/line_breaks.h"
#include "support/trace_log.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace tsn;

namespace {

// A QPointer turns null when the window is deleted, so a later show request finds nothing instead
// of a dangling pointer.
QPointer<frmTrace>& loadedWindow()
{
    static QPointer<frmTrace> window;
    return window;
}

} // namespace

frmTrace::frmTrace(TraceLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window), txtSQL_(new QPlainTextEdit(this)),
      hideButton_(new QPushButton(QStringLiteral("Hide"), this))
{
    setObjectName(QStringLiteral("frmTrace"));
    setWindowTitle(QStringLiteral("Trace Log"));

    txtSQL_->setObjectName(QStringLiteral("txtSQL"));
    txtSQL_->setAccessibleName(QStringLiteral("Trace Log"));
    txtSQL_->setReadOnly(true);
    txtSQL_->setUndoRedoEnabled(false); // the log only grows; an undo history would double it
    txtSQL_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSQL_->setPlainText(withUnixLineBreaks(log.text()));

    hideButton_->setObjectName(QStringLiteral("Command1"));
    hideButton_->setAccessibleName(QStringLiteral("Hide"));
    connect(hideButton_, &QPushButton::clicked, this, &QWidget::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(hideButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtSQL_, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    // With this window as the receiver, Qt drops the connection when the window is destroyed, and
    // the log can go on adding entries.
    connect(&log, &TraceLog::entryAdded, this, &frmTrace::addEntry);
}

void frmTrace::addEntry(const QString& entry)
{
    // Inserting at the top leaves the rest of the document, and any selection in it, alone.
    QTextCursor cursor(txtSQL_->document());
    // Read-only mode stops the user's edits, not those made through a cursor on the document.
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(withUnixLineBreaks(entry) + QStringLiteral("\n\n"));
}

namespace modFunctions {

frmTrace* Load_Trace_Window()
{
    auto* window = new frmTrace(traceLog());
    // Replaces any window remembered before: only the latest one loaded can be shown by
    // Show_Trace_Window.
    loadedWindow() = window;
    return window;
}

void Show_Trace_Window()
{
    frmTrace* window = loadedWindow();
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace modFunctions
