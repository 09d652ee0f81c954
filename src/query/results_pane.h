#pragma once

#include "query/batch_view.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <vector>

class QPlainTextEdit;
class QTabBar;
class QTreeWidget;

namespace tsn {

class FlexGrid;
class QueryHost;
class QueryStatusBar;
class Recordset;
class ResultTextView;

// The five figures of the statistics list. Each keeps its text until a later run sets it; Reset
// leaves them alone.
struct QueryStatistics {
    QString TotalRecords;
    QString Cost;
    QString Cardinality;
    QString RetrievalTime;
    QString DisplayResultsTime;
};

// The query window's results pane, and the view its batches report to: the rows in the grid or
// the text pane or a file, the messages, the statistics and the plan behind a tab strip, and the
// progress texts of the window's status bar. The views lie one over the other above the strip's
// row of tabs; the selected tab shows one of them.
class ResultsPane : public QWidget, public BatchView {
    Q_OBJECT
public:
    ResultsPane(QueryHost& host, QueryStatusBar& statusBar, QWidget* parent = nullptr);

    FlexGrid* grdResults() const { return grdResults_; }
    FlexGrid* grdEP() const { return grdEP_; }
    ResultTextView* txtResults() const { return txtResults_; }
    QPlainTextEdit* txtMessage() const { return txtMessage_; }
    QTreeWidget* lvwStats() const { return lvwStats_; }
    QTabBar* TabStrip1() const { return tabStrip_; }

    bool BatchHasErrors() const { return batchHasErrors_; }
    const QueryStatistics& QueryStats() const { return queryStats_; }

    // The key of the selected tab, "" when none.
    QString selectedTabKey() const;
    // Selects the tab with this key (ignoring case); the tab's view shows when the selection
    // changes.
    void selectTab(const QString& key);
    // Shows the view of the selected tab; failures go to the error report.
    void TabStrip1_Click();
    // The tab set follows "Show Results" (Results always first) and "Show Execution Plan"
    // (Execution Plan always last).
    void showResultsChecked(bool checked);
    void showPlanChecked(bool checked);
    // The output mode's text: on the results tab Grid shows the grid and the text mode the text
    // view; File leaves the view as it is.
    void setOutputMode(const QString& mode);

    // Fills the grid from the recordset's rows (taking them over), row numbers in column 0,
    // column names in row 0, widths fitted; with saveStats the row count goes to TotalRecords.
    void Load_Recordset_Into_Grid(Recordset* rs, FlexGrid* grid, bool saveStats);

    // What a batch shows (batch_view.h).
    void Reset() override;
    void Add_Message(const QString& text) override;
    void setProgressText(const QString& text) override;
    void setRecordCountText(const QString& text) override;
    void setRunningText(const QString& text) override;
    void setBatchHasErrors(bool value) override { batchHasErrors_ = value; }
    void setStatistic(Statistic which, const QString& text) override;
    void showGridRows(Recordset& rs, const std::vector<std::size_t>& longestRows) override;
    void showResultText(const QString& text) override;
    ResultsFile Save_Results_File(const QString& text, QString& failure) override;
    void showPlanLines(Recordset& lines) override;
    void showPlanNotAvailable() override;
    void Show_Stats() override;
    bool askSubstitution(const QString& name, QString& value) override;
    void showFailureBox(const QString& text) override;
    void showErrorReport(const AppError& error) override;
    void showMessagesTab() override;
    void showResultsTab() override;
    void batchEnded() override;

signals:
    // Nothing more comes of the batch.
    void finished();

private:
    void buildViews();
    void layOut();
    void syncTabs(const QStringList& keys, const QString& selected);
    void fillGrid(Recordset* rs, FlexGrid* target, bool saveStats,
                  std::vector<std::size_t> longestRows);
    void Size_Grid_Columns(FlexGrid* grid);

    QueryHost& host_;
    QueryStatusBar& statusBar_;
    QString outputMode_;
    bool batchHasErrors_ = false;
    QueryStatistics queryStats_;

    QTabBar* tabStrip_ = nullptr;
    FlexGrid* grdResults_ = nullptr;
    FlexGrid* grdEP_ = nullptr;
    ResultTextView* txtResults_ = nullptr;
    QPlainTextEdit* txtMessage_ = nullptr;
    QTreeWidget* lvwStats_ = nullptr;
};

} // namespace tsn
