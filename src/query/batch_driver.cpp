// The batch driver: a script, or its selected part, run statement by statement.
#include "query/frm_query.h"
#include "query/statement_batch.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextCursor>

void frmQuery::Run_Queries()
{
    Reset();
    // A selection's line breaks are paragraph separators; Remove_Comments reads them as such.
    const QString selected = txtSQL_->textCursor().selectedText();
    const QString batch = tsn::Remove_Comments(selected.isEmpty() ? scriptText() : selected);
    Add_Message(QString());
    const tsn::colQueries queries = tsn::Split_Queries(batch);
    for (const tsn::cQuery& query : queries) {
        if (query.QueryType.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
            Run_SELECT_Query(query.QueryString);
        else if (query.QueryType.compare(QLatin1String("GENERAL"), Qt::CaseInsensitive) == 0)
            Run_General_Query(query.QueryString);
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
