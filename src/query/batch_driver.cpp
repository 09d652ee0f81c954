// The batch driver: a script, or its selected part, run statement by statement.
#include "dbaccess/script_dialect.h"
#include "query/frm_query.h"
#include "query/statement_batch.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void frmQuery::Run_Queries()
{
    Reset();
    const tsn::ScriptDialect dialect = modDatabase::scriptDialect();
    const QTextCursor cursor = txtSQL_->textCursor();
    // A selection's line breaks are paragraph separators; a literal gets the script's own.
    QString batch = cursor.selectedText();
    batch.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    const int firstLine =
        batch.isEmpty() ? 0 : txtSQL_->document()->findBlock(cursor.selectionStart()).blockNumber();
    if (batch.isEmpty())
        batch = scriptText();
    const QString statements = tsn::Remove_Comments(batch, dialect);
    Add_Message(QString());
    const tsn::colQueries queries = tsn::Split_Queries(statements, dialect);
    for (const tsn::cQuery& query : queries) {
        if (query.QueryType.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
            Run_SELECT_Query(query.QueryString);
        else if (query.QueryType.compare(QLatin1String("GENERAL"), Qt::CaseInsensitive) == 0)
            Run_General_Query(query.QueryString);
    }
    // What the comment hid did not run: a failure, said where the statements' messages end.
    if (const int line = tsn::unclosedCommentLine(batch, dialect)) {
        batchHasErrors_ = true;
        Add_Message(QStringLiteral("Comment not closed: \"/*\" on line %1 has no \"*/\", so "
                                   "nothing after it was run.")
                        .arg(firstLine + line));
    }
    if (!batchHasErrors_) {
        setPanelText(1, QStringLiteral("Query batch complete."));
        return;
    }
    {
        // The handler runs once below, whether or not the tab was already selected.
        const QSignalBlocker quiet(tabStrip1_);
        selectTab(QStringLiteral("messages"));
    }
    TabStrip1_Click();
    setPanelText(1, QStringLiteral("Query batch complete with errors."));
}
