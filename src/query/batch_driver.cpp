// Starting and stopping the window's batches. The statements run on the batch's own thread
// (batch_run.h); the results pane shows what it is told and the window stays free meanwhile.
#include "query/frm_query.h"

#include "dbaccess/dialect.h"
#include "dbaccess/gateway.h"
#include "query/batch_run.h"
#include "query/query_host.h"
#include "query/query_status_bar.h"
#include "support/output_mode.h"
#include "support/report_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

tsn::BatchSettings frmQuery::batchSettings() const
{
    tsn::BatchSettings settings;
    settings.mode = tsn::outputModeOf(cboResults_->currentText());
    settings.showResults = chkShowResults_->isChecked();
    settings.showPlan = chkShowPlan_->isChecked();
    settings.maxRecords = maxRecords_;
    return settings;
}

void frmQuery::startBatch(const tsn::BatchJob& job)
{
    if (!runner_)
        return; // unloaded
    switch (runner_->start(job)) {
    case tsn::BatchRun::Start::Started:
        setBusy(true);
        holdOutputChoices(true);
        emit runningChanged(true);
        break;
    case tsn::BatchRun::Start::Running:
        // A second Execute while the batch runs does nothing.
        break;
    case tsn::BatchRun::Start::ConnectionBusy:
        statusBar1_->setPanelText(1, QStringLiteral("Another query window is running a query."));
        break;
    }
}

void frmQuery::Run_Queries()
{
    tsn::reportFailures("frmQuery.Run_Queries", [&] {
        if (isRunning())
            return;
        const tsn::ScriptPane::RunText run = scriptPane_->runText();
        tsn::BatchJob job;
        job.kind = tsn::BatchJob::Kind::Script;
        job.dialect = host_.scriptDialect();
        job.text = run.text;
        job.firstLine = run.firstLine;
        job.settings = batchSettings();
        job.fileName = fileName_;
        job.folder =
            fileName_.isEmpty() ? QDir::currentPath() : QFileInfo(fileName_).absolutePath();
        const tsn::Dialect* server = host_.gateway().dialect();
        job.clientCommands = !server || server->readsClientCommands();
        startBatch(job);
    });
}

void frmQuery::Run_SELECT_Query(const QString& statement)
{
    tsn::reportFailures("frmQuery.Run_SELECT_Query", [&] {
        startBatch({tsn::BatchJob::Kind::Select, statement, batchSettings()});
    });
}

void frmQuery::Run_General_Query(const QString& statement)
{
    tsn::reportFailures("frmQuery.Run_General_Query", [&] {
        startBatch({tsn::BatchJob::Kind::General, statement, batchSettings()});
    });
}

void frmQuery::Cancel_Queries()
{
    if (runner_)
        runner_->cancel();
}

bool frmQuery::Stop_Queries(int timeoutMs)
{
    return !runner_ || runner_->stop(std::chrono::milliseconds(timeoutMs));
}

bool frmQuery::isRunning() const
{
    return runner_ && runner_->isRunning();
}

void frmQuery::batchEnded()
{
    setBusy(false);
    holdOutputChoices(false);
    emit runningChanged(false);
    emit batchFinished();
}

void frmQuery::holdOutputChoices(bool running)
{
    // The batch took its choices when it started; changing them now would empty the panes under
    // it (the output list's handler resets them) and send the rest of the rows to a hidden view.
    for (QWidget* choice :
         std::initializer_list<QWidget*>{cboResults_, chkShowResults_, chkShowPlan_})
        choice->setEnabled(!running);
}

void frmQuery::setBusy(bool busy)
{
    // Over this window only: the rest of the program is free while the batch runs. Controls
    // that have a pointer of their own (the text panes' I-beam, the splitter) get it back after.
    if (!busy) {
        for (auto& [widget, cursor] : busyCursors_)
            if (widget)
                widget->setCursor(cursor);
        busyCursors_.clear();
        unsetCursor();
        return;
    }
    if (!busyCursors_.empty())
        return;
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (widget->testAttribute(Qt::WA_SetCursor)) {
            busyCursors_.emplace_back(widget, widget->cursor());
            widget->setCursor(Qt::BusyCursor);
        }
    }
    setCursor(Qt::BusyCursor);
}
