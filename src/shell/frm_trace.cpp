#include "shell/frm_trace.h"

#include "support/line_breaks.h"
#include "support/trace_log.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tsn {
namespace {

QPointer<frmTrace>& loadedWindow()
{
    static QPointer<frmTrace> window;
    return window;
}

} // namespace

frmTrace::frmTrace(TraceLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window), txtSQL_(new QPlainTextEdit(this)),
      Command1_(new QPushButton(QStringLiteral("Hide"), this))
{
    setObjectName(QStringLiteral("frmTrace"));
    setWindowTitle(QStringLiteral("Trace Log"));

    txtSQL_->setObjectName(QStringLiteral("txtSQL"));
    txtSQL_->setAccessibleName(QStringLiteral("Trace Log"));
    txtSQL_->setReadOnly(true);
    txtSQL_->setUndoRedoEnabled(false); // the log only grows; an undo history would double it
    txtSQL_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSQL_->setPlainText(withUnixLineBreaks(log.text()));

    Command1_->setObjectName(QStringLiteral("Command1"));
    Command1_->setAccessibleName(QStringLiteral("Hide"));
    connect(Command1_, &QPushButton::clicked, this, &QWidget::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtSQL_, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(&log, &TraceLog::entryAdded, this, &frmTrace::addEntry);
}

void frmTrace::addEntry(const QString& entry)
{
    // Inserting at the top leaves the rest of the document, and any selection in it, alone.
    QTextCursor cursor(txtSQL_->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(withUnixLineBreaks(entry) + QStringLiteral("\n\n"));
}

} // namespace tsn

namespace modFunctions {

tsn::frmTrace* Load_Trace_Window()
{
    auto* window = new tsn::frmTrace(tsn::traceLog());
    tsn::loadedWindow() = window;
    return window;
}

void Show_Trace_Window()
{
    tsn::frmTrace* window = tsn::loadedWindow();
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace modFunctions
