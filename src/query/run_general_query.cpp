// The runner of every statement that is not a SELECT, and the messages pane.
#include "dbaccess/app_error.h"
#include "dbaccess/db_connection.h"
#include "dbaccess/report_error.h"
#include "platform/busy_pointer.h"
#include "query/failure_message.h"
#include "query/frm_query.h"
#include "query/session_connection.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <optional>

void frmQuery::Run_General_Query(const QString& statement)
{
    std::optional<tsn::BusyPointer> busy;
    if (!tsn::reportFailures("frmQuery.Run_General_Query", [&] { busy.emplace(); }))
        return;
    try {
        // SQLite runs an empty text as nothing at all; a server refuses it. The batch's empty
        // statements (";;", a script of comments) fail the same way on every backend.
        if (statement.trimmed().isEmpty())
            throw tsn::AppError(tsn::kErrDataAccess, QStringLiteral("Tessellon.Command"),
                                QStringLiteral("Command text was not set for the command object."));
        tsn::sessionConnection().execute(statement);
        Add_Message(QStringLiteral("Query Complete"));
        busy.reset();
    } catch (...) {
        const tsn::AppError error = tsn::currentError();
        busy.reset();
        batchHasErrors_ = true;
        Add_Message(tsn::failureMessage(error.description(), statement));
    }
}

void frmQuery::Add_Message(const QString& text)
{
    if (text.isEmpty()) {
        txtMessage_->clear();
        return;
    }
    QTextCursor end(txtMessage_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\r\n") + text);
}
