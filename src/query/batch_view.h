#pragma once

#include <QString>

#include <cstddef>
#include <vector>

// What a batch shows, told in the order it happens. The query window implements it; a test can
// record it. Every call comes on the thread that started the batch.
namespace tsn {

class AppError;
class Recordset;

// The figures of the statistics list, in its order.
enum class Statistic { TotalRecords, Cost, Cardinality, RetrievalTime, DisplayResultsTime };

// What became of a result file.
enum class ResultsFile { Written, Cancelled, Failed };

class BatchView {
public:
    virtual ~BatchView() = default;

    // The start of a whole batch: every result pane emptied, the error flag cleared.
    virtual void Reset() = 0;
    // A non-empty text goes on a new line of the messages pane; the empty text empties it.
    virtual void Add_Message(const QString& text) = 0;
    // Status-bar panel 1.
    virtual void setProgressText(const QString& text) = 0;
    // The status-bar panel "reccount".
    virtual void setRecordCountText(const QString& text) = 0;
    // Which statement runs and how many rows it has fetched so far; empty when none runs.
    virtual void setRunningText(const QString& text) = 0;
    virtual void setBatchHasErrors(bool value) = 0;
    virtual void setStatistic(Statistic which, const QString& text) = 0;

    // Grid mode: the rows go into the result grid whole (rs is at its end afterwards), columns
    // fitted, the row count to TotalRecords. longestRows gives, per column, the row (from rs's
    // position) whose text is the longest, so the fitting need not read every cell again.
    virtual void showGridRows(Recordset& rs, const std::vector<std::size_t>& longestRows) = 0;
    // Text mode: the pane's whole text.
    virtual void showResultText(const QString& text) = 0;
    // File mode: asks where to save and writes the text there; a cancelled question writes
    // nothing and says nothing. For a file that cannot be written (Failed), failure names the
    // file and the system's reason.
    virtual ResultsFile Save_Results_File(const QString& text, QString& failure) = 0;
    // The plan's lines into the plan grid, or "Not available." over what it holds.
    virtual void showPlanLines(Recordset& lines) = 0;
    virtual void showPlanNotAvailable() = 0;
    // The statistics list and the "reccount" panel from the figures set so far.
    virtual void Show_Stats() = 0;

    // A message box with the program's title and an OK button.
    virtual void showFailureBox(const QString& text) = 0;
    virtual void showErrorReport(const AppError& error) = 0;
    // Brings the messages pane to the front, as a batch with errors ends.
    virtual void showMessagesTab() = 0;
    // Brings the results pane to the front, as a batch without errors ends.
    virtual void showResultsTab() = 0;

    // The value of a script's substitution variable (&name) from the user; false when the user
    // cancels the batch.
    virtual bool askSubstitution(const QString& name, QString& value)
    {
        (void)name;
        (void)value;
        return false;
    }

    // Nothing more comes of this batch.
    virtual void batchEnded() = 0;
};

} // namespace tsn
