// What a batch shows in the results pane: the progress texts, the messages, the rows in the grid
// or the text pane or a file, the plan grid, the statistics, the failure boxes.
#include "query/results_pane.h"

#include "dbaccess/recordset.h"
#include "platform/application.h"
#include "platform/platform.h"
#include "platform/twips.h"
#include "query/flex_grid.h"
#include "query/query_host.h"
#include "query/query_status_bar.h"
#include "query/result_text.h"
#include "query/result_text_view.h"
#include "support/app_error.h"
#include "support/file_replace.h"
#include "support/report_error.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextCursor>
#include <QTreeWidget>

#include <optional>

namespace tsn {

namespace {

const QString kResultsFilter = QStringLiteral(
    "Text File (*.txt)|*.txt|Microsoft Excel File (*.xls)|*.xls|All Files (*.*)|*.*");

} // namespace

void ResultsPane::Add_Message(const QString& text)
{
    if (text.isEmpty()) {
        txtMessage_->clear();
        return;
    }
    QTextCursor end(txtMessage_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\r\n") + text);
}

void ResultsPane::setProgressText(const QString& text)
{
    statusBar_.setPanelText(1, text);
}

void ResultsPane::setRecordCountText(const QString& text)
{
    statusBar_.setPanelText(QStringLiteral("reccount"), text);
}

void ResultsPane::setStatistic(Statistic which, const QString& text)
{
    switch (which) {
    case Statistic::TotalRecords:
        queryStats_.TotalRecords = text;
        break;
    case Statistic::Cost:
        queryStats_.Cost = text;
        break;
    case Statistic::Cardinality:
        queryStats_.Cardinality = text;
        break;
    case Statistic::RetrievalTime:
        queryStats_.RetrievalTime = text;
        break;
    case Statistic::DisplayResultsTime:
        queryStats_.DisplayResultsTime = text;
        break;
    }
}

void ResultsPane::showGridRows(Recordset& rs, const std::vector<std::size_t>& longestRows)
{
    fillGrid(&rs, grdResults_, true, longestRows);
}

void ResultsPane::showResultText(const QString& text)
{
    try {
        txtResults_->setPlainText(text);
    } catch (...) {
        // The text mode reports nothing of its own.
    }
}

void ResultsPane::showPlanLines(Recordset& lines)
{
    Load_Recordset_Into_Grid(&lines, grdEP_, false);
}

void ResultsPane::showPlanNotAvailable()
{
    grdEP_->setTextMatrix(0, 0, QStringLiteral("Not available."));
    grdEP_->setColWidth(0, 2000);
}

bool ResultsPane::askSubstitution(const QString& name, QString& value)
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("substitutionDialog"));
    dialog.setWindowTitle(application::title());
    dialog.setLabelText(QStringLiteral("Enter value for %1:").arg(name.toLower()));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

void ResultsPane::showFailureBox(const QString& text)
{
    MessageRequest request;
    request.text = text;
    request.title = application::title();
    request.buttons = MsgButtons::Ok;
    Platform::current().messages().show(this, request);
}

void ResultsPane::showErrorReport(const AppError& error)
{
    reportError(error);
}

void ResultsPane::showMessagesTab()
{
    {
        // The handler runs once below, whether or not the tab was already selected.
        const QSignalBlocker quiet(tabStrip_);
        selectTab(QStringLiteral("messages"));
    }
    TabStrip1_Click();
}

void ResultsPane::showResultsTab()
{
    // Without "Show Results" there is no such tab, and the selection stays.
    selectTab(QStringLiteral("results"));
}

void ResultsPane::Load_Recordset_Into_Grid(Recordset* rs, FlexGrid* grid, bool saveStats)
{
    fillGrid(rs, grid, saveStats, {});
}

void ResultsPane::fillGrid(Recordset* rs, FlexGrid* target, bool saveStats,
                           std::vector<std::size_t> longestRows)
{
    if (!rs || !target)
        return;
    FlexGrid& grid = *target;
    // Painting is held from the first change to the last, the widths included, so the view sees
    // a single reset; it resumes on every way out, a failed fill included.
    struct PaintingHeld {
        FlexGrid& grid;
        explicit PaintingHeld(FlexGrid& g) : grid(g) { grid.setRedraw(false); }
        ~PaintingHeld() { grid.setRedraw(true); }
        PaintingHeld(const PaintingHeld&) = delete;
        PaintingHeld& operator=(const PaintingHeld&) = delete;
    };
    try {
        std::optional<PaintingHeld> held(std::in_place, grid);
        const int columns = rs->fieldCount();
        grid.setCols(columns + 1);
        for (int i = 0; i < columns; ++i)
            grid.setTextMatrix(0, i + 1, rs->fieldName(i));
        // The rows move into the grid as they are: a cell's text is made when it is drawn.
        // Growing the grid by 100 rows at a time and cutting it back after the last row leaves
        // exactly one grid row per recordset row, so the count is set once.
        const std::size_t first = rs->position();
        grid.grid()->setBodyRows(rs->takeRows(), first, QLocale(), std::move(longestRows));
        const int filled = grid.grid()->bodyRowCount();
        grid.setRows(filled + 1);
        Size_Grid_Columns(&grid);
        held.reset();
        if (saveStats)
            queryStats_.TotalRecords = QString::number(filled);
    } catch (...) {
        // The fill reports nothing of its own.
    }
}

void ResultsPane::Size_Grid_Columns(FlexGrid* grid)
{
    if (!grid)
        return;
    try {
        // Measured in the font the grid draws with: the window's own font is narrower than the
        // grid's Courier New and would cut the longest value short. Measured is what the cell
        // shows of the value: laying out 100 KB for its width costs more than the whole fill.
        const QFontMetrics metrics(grid->font());
        // Column 0 is measured by nobody: its width ends as 0 whatever it holds.
        for (int c = 1; c < grid->Cols(); ++c) {
            const int row = grid->grid()->longestTextRow(c);
            const int pixels = metrics.horizontalAdvance(grid->grid()->ShownText(row, c));
            grid->setColWidth(c, twips::fromPixels(pixels, this) + 400);
        }
        grid->setColWidth(0, 0);
    } catch (...) {
        // Fitting the widths reports nothing of its own.
    }
}

ResultsFile ResultsPane::Save_Results_File(const QString& text, QString& failure)
{
    FileDialogRequest request;
    request.filter = kResultsFilter;
    request.fileName = host_.dialogFileName();
    request.defaultExtension = QStringLiteral("txt");
    request.confirmOverwrite = true;
    const QString path = Platform::current().files().saveFile(this, request);
    if (path.isEmpty())
        return ResultsFile::Cancelled;
    host_.setDialogFileName(path);
    const FileReplaceResult saved = replaceFile(path, resultFileContents(text));
    if (!saved.ok) {
        failure = saveFailureReason(path, saved.error);
        return ResultsFile::Failed;
    }
    return ResultsFile::Written;
}

void ResultsPane::setRunningText(const QString& text)
{
    statusBar_.setRunningText(text);
}

void ResultsPane::batchEnded()
{
    emit finished();
}

void ResultsPane::Show_Stats()
{
    reportFailures("frmQuery.Show_Stats", [&] {
        lvwStats_->clear();
        const std::pair<const char*, const QString*> rows[] = {
            {"Total Records", &queryStats_.TotalRecords},
            {"Cost", &queryStats_.Cost},
            {"Cardinality", &queryStats_.Cardinality},
            {"Retrieval Time", &queryStats_.RetrievalTime},
            {"Display Results Time", &queryStats_.DisplayResultsTime},
        };
        for (const auto& [caption, value] : rows)
            new QTreeWidgetItem(lvwStats_, {QString::fromLatin1(caption), *value});
        // Both columns as wide as what they hold, so that no caption is cut.
        lvwStats_->resizeColumnToContents(0);
        lvwStats_->resizeColumnToContents(1);
        statusBar_.setPanelText(QStringLiteral("reccount"),
                                queryStats_.TotalRecords + QStringLiteral(" rows"));
    });
}

} // namespace tsn
