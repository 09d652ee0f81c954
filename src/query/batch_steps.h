#pragma once

#include "query/batch_settings.h"
#include "query/batch_view.h"
#include "query/cstring.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

// The steps of one statement of a batch, on the batch's thread: what Run_SELECT_Query and
// Run_General_Query do, with everything the window shows sent to it through a channel.
namespace tsn {
class DbConnection;
}

namespace tsn::batch {

// Thrown when the batch was stopped: what was running ends without a report of its own.
struct Stopped {};

// The batch thread's way to its view.
class Channel {
public:
    virtual ~Channel() = default;
    // The view does it later, in order.
    virtual void post(std::function<void(BatchView&)> call) = 0;
    // The view does it before this returns; throws Stopped when the batch is stopped meanwhile.
    virtual void postAndWait(std::function<void(BatchView&)> call) = 0;
    virtual bool stopRequested() const = 0;
};

class StatementSteps {
public:
    // connection may be null: every statement then fails as on a closed connection.
    StatementSteps(Channel& channel, DbConnection* connection, const BatchSettings& settings,
                   const std::atomic<bool>& stop);

    // Neither passes a statement's failure on; both throw Stopped when the batch is stopped.
    void Run_SELECT_Query(const QString& statement);
    void Run_General_Query(const QString& statement);
    // A statement failed at the database (the batch's error flag).
    bool hasErrors() const { return errors_; }
    // A failure of the batch as a whole: the error flag and the message.
    void failBatch(const QString& message);
    // SET SERVEROUTPUT ON|OFF of the script: the server's output for the statements that follow.
    void setServerOutput(bool on);

private:
    DbConnection& connection() const;
    void runSelect(const QString& statement);
    // The statement failed at the database: its message, with what the server can tell of it.
    void failAtServer(const AppError& error, const QString& statement);
    // Under the statement's line: what the server said, then its output.
    void serverWords();
    void enableServerOutput();
    void GetPlan(const QString& statement);
    void showRows(std::unique_ptr<Recordset> rs);
    void Load_RecordSet_Into_Text(Recordset& rs);
    // Why the file could not be written; empty when it was, and after a cancelled dialog or a
    // failure while the text is built (reported), as the run goes on after them.
    QString Load_RecordSet_Into_File(Recordset& rs);
    // The statement failed: its message, the batch's error flag, and panel 1.
    void failStatement(const QString& description, const QString& statement);
    // "0.25 seconds": the time since timerStart_.
    QString elapsed() const;
    void progress(const QString& text);
    void message(const QString& text);
    void statistic(Statistic which, const QString& text);
    void throwIfStopped() const;

    Channel& channel_;
    DbConnection* connection_;
    BatchSettings settings_;
    const std::atomic<bool>& stop_;
    bool errors_ = false;
    // DBMS_OUTPUT has been switched on for this batch.
    bool outputEnabled_ = false;
    std::int64_t timerStart_ = 0;
    // The text modes' accumulator.
    cString resultText_;
};

} // namespace tsn::batch
