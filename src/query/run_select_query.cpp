// The SELECT runner and the three ways it presents rows: the grid, comma-separated text in the
// text pane, and the same text written to a file.
#include "dbaccess/app_error.h"
#include "dbaccess/db_connection.h"
#include "dbaccess/recordset.h"
#include "dbaccess/report_error.h"
#include "platform/application.h"
#include "platform/busy_pointer.h"
#include "platform/platform.h"
#include "platform/twips.h"
#include "query/cstring.h"
#include "query/failure_message.h"
#include "query/flex_grid.h"
#include "query/frm_query.h"
#include "query/query_host.h"
#include "query/result_pane.h"
#include "query/result_text.h"
#include "query/session_connection.h"
#include "shell/file_replace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLocale>
#include <QPlainTextEdit>

#include <optional>

namespace {

const QString kGrid = QStringLiteral("Grid");
const QString kCsv = QStringLiteral("Comma Seperated Values(CSV)");
const QString kFile = QStringLiteral("File");
const QString kResultsFilter = QStringLiteral(
    "Text File (*.txt)|*.txt|Microsoft Excel File (*.xls)|*.xls|All Files (*.*)|*.*");

// Where in Run_SELECT_Query a failure happened decides what the user is told.
enum class Stage { Objects, Query, Timer, Display, Plan, Finish };

std::int64_t now()
{
    return tsn::Platform::current().clock().nanoseconds();
}

void showFailureBox(QWidget* parent, const QString& what, const tsn::AppError& error)
{
    tsn::MessageRequest request;
    request.text = what + QString::number(error.number()) + QLatin1Char(':') + error.description();
    request.title = tsn::application::title();
    request.buttons = tsn::MsgButtons::Ok;
    tsn::Platform::current().messages().show(parent, request);
}

} // namespace

QString frmQuery::elapsedSinceTimerStart()
{
    const double seconds = double(now() - timerStart_) / 1e9;
    timerStart_ = 0;
    // The user's decimal separator, but never a thousands separator: "1234.50 seconds".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(seconds, 'f', 2) + QStringLiteral(" seconds");
}

void frmQuery::Run_SELECT_Query(const QString& statement)
{
    Stage stage = Stage::Objects;
    std::optional<tsn::BusyPointer> busy;
    try {
        busy.emplace();
        std::unique_ptr<tsn::Recordset> rs;

        stage = Stage::Query;
        tsn::DbConnection& connection = tsn::sessionConnection();
        timerStart_ = now();
        const long limit = maxRecords_ > 0 ? maxRecords_ : 0;
        setPanelText(1, QStringLiteral("Running query..."));
        rs = connection.openRecordset(statement, limit);
        setPanelText(1, QStringLiteral("Query complete."));

        stage = Stage::Timer;
        queryStats_.RetrievalTime = elapsedSinceTimerStart();

        stage = Stage::Display;
        if (chkShowResults_->isChecked()) {
            setPanelText(1, QStringLiteral("Displaying query results..."));
            timerStart_ = now();
            const QString mode = cboResults_->currentText();
            const bool noColumns = rs->fieldCount() == 0;
            if (mode == kGrid || mode == kCsv || mode == kFile) {
                if (noColumns)
                    Add_Message(QStringLiteral("Query Complete"));
                else if (mode == kGrid)
                    Load_Recordset_Into_Grid(rs.get(), grdResults_, true);
                else if (mode == kCsv)
                    Load_RecordSet_Into_Text(rs.get(), QStringLiteral(","));
                else if (!Load_RecordSet_Into_File(rs.get(), QStringLiteral(",")))
                    // Ends as a failure to present the rows does, with the file's own warning:
                    // no statistics and no "Query Complete." claim a file that was not written.
                    return;
            }
            queryStats_.DisplayResultsTime = elapsedSinceTimerStart();
        }

        stage = Stage::Plan;
        if (chkShowPlan_->isChecked())
            GetPlan(statement);
        setPanelText(1, QString());

        stage = Stage::Finish;
        rs.reset();
        setPanelText(1, QStringLiteral("Query Complete."));
        busy.reset();
        Show_Stats();
        Add_Message(QStringLiteral("Query Complete."));
    } catch (...) {
        const tsn::AppError error = tsn::currentError();
        busy.reset();
        switch (stage) {
        case Stage::Objects:
            showFailureBox(this, QStringLiteral("Error Creating Objects - "), error);
            break;
        case Stage::Query:
            batchHasErrors_ = true;
            Add_Message(tsn::failureMessage(error.description(), statement));
            setPanelText(1, QStringLiteral("Query Complete with Errors."));
            break;
        case Stage::Timer:
            showFailureBox(this, QStringLiteral("Error With Timer - "), error);
            break;
        case Stage::Display:
            showFailureBox(this, QStringLiteral("Error Loading Results Grid - "), error);
            break;
        case Stage::Plan:
        case Stage::Finish:
            break;
        }
    }
}

void frmQuery::Load_Recordset_Into_Grid(tsn::Recordset* rs, tsn::FlexGrid* MsflexGrid,
                                        bool SaveStats)
{
    if (!rs || !MsflexGrid)
        return;
    tsn::FlexGrid& grid = *MsflexGrid;
    // Painting is held from the first change to the last, the widths included, so the view sees
    // a single reset; it resumes on every way out, a failed fill included.
    struct PaintingHeld {
        tsn::FlexGrid& grid;
        explicit PaintingHeld(tsn::FlexGrid& g) : grid(g) { grid.setRedraw(false); }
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
        grid.grid()->setBodyRows(rs->takeRows(), first);
        const int filled = grid.grid()->bodyRowCount();
        grid.setRows(filled + 1);
        Size_Grid_Columns(&grid);
        held.reset();
        if (SaveStats)
            queryStats_.TotalRecords = QString::number(filled);
    } catch (...) {
        // The fill reports nothing of its own.
    }
}

void frmQuery::Size_Grid_Columns(tsn::FlexGrid* grid)
{
    if (!grid)
        return;
    try {
        // Measured in the font the grid draws with: the window's own font is narrower than the
        // grid's Courier New and would cut the longest value short.
        const QFontMetrics metrics(grid->font());
        // Column 0 is measured by nobody: its width ends as 0 whatever it holds.
        for (int c = 1; c < grid->Cols(); ++c) {
            const int row = grid->grid()->longestTextRow(c);
            const int pixels = metrics.horizontalAdvance(grid->TextMatrix(row, c));
            grid->setColWidth(c, tsn::twips::fromPixels(pixels, this) + 400);
        }
        grid->setColWidth(0, 0);
    } catch (...) {
        // Fitting the widths reports nothing of its own.
    }
}

namespace {

tsn::cString& accumulator(const std::unique_ptr<tsn::cString>& resultText)
{
    if (!resultText)
        throw tsn::AppError(91, QStringLiteral("frmQuery"),
                            QStringLiteral("Object variable or With block variable not set"));
    return *resultText;
}

} // namespace

void frmQuery::Load_RecordSet_Into_Text(tsn::Recordset* rs, const QString& separator)
{
    if (!rs)
        return;
    try {
        tsn::cString& text = accumulator(resultText_);
        const long rows = tsn::buildResultText(*rs, separator, text);
        tsn::showResultText(txtResults_, text.Text());
        queryStats_.TotalRecords = QString::number(rows);
    } catch (...) {
        // The pane and TotalRecords keep what they held.
    }
}

bool frmQuery::Load_RecordSet_Into_File(tsn::Recordset* rs, const QString& separator)
{
    if (!rs)
        return true;
    long rows = 0;
    if (!tsn::reportFailures("frmQuery.Load_RecordSet_Into_File", [&] {
            rows = tsn::buildResultText(*rs, separator, accumulator(resultText_));
        }))
        return true;
    if (Save_Results_File(resultText_->Text()) == ResultsFile::Failed)
        return false;
    queryStats_.TotalRecords = QString::number(rows);
    setPanelText(QStringLiteral("reccount"), QString::number(rows) + QStringLiteral(" rows"));
    return true;
}

frmQuery::ResultsFile frmQuery::Save_Results_File(const QString& text)
{
    tsn::FileDialogRequest request;
    request.filter = kResultsFilter;
    request.fileName = host_.dialogFileName();
    request.defaultExtension = QStringLiteral("txt");
    request.confirmOverwrite = true;
    const QString path = tsn::Platform::current().files().saveFile(this, request);
    if (path.isEmpty())
        return ResultsFile::Cancelled;
    host_.setDialogFileName(path);
    const tsn::FileReplaceResult saved = tsn::replaceFile(path, tsn::resultFileContents(text));
    if (!saved.ok) {
        tsn::showSaveFailure(this, path, saved.error);
        return ResultsFile::Failed;
    }
    return ResultsFile::Written;
}
