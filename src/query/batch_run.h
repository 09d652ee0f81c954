#pragma once

#include "query/batch_settings.h"
#include "sql/sql_lexer.h"

#include <QString>

#include <chrono>
#include <memory>

// The run engine: a script's statements run one after another on the connection's thread, and a
// BatchView is told what to show. The thread that starts a batch never waits on the database;
// Stop interrupts the statement in progress and runs nothing further.
namespace tsn {

class BatchView;
class Gateway;
namespace batch {
struct RunState;
class Receiver;
} // namespace batch

struct BatchJob {
    enum class Kind {
        // The script (or its selected part): cut into statements, run in turn, and the batch's
        // outcome shown at the end.
        Script,
        // One statement run as a SELECT, or as any other statement, reporting only its own
        // outcome.
        Select,
        General,
    };
    Kind kind = Kind::Script;
    QString text;
    BatchSettings settings;
    // How the script is cut: as the connected server reads it.
    ScriptDialect dialect = ScriptDialect::Oracle;
    // The script line the text starts on (a selection's first line), for the messages that
    // name a line.
    int firstLine = 0;
    // Where a script's @file and \i find their files: the folder of the window's file, or the
    // working folder for a script not saved. fileName: that file, if any.
    QString folder{};
    QString fileName{};
    // The server is the one whose client reads the dialect's client commands (SQL*Plus for
    // Oracle, psql for PostgreSQL); other servers read by the same rules get every line.
    bool clientCommands = true;
};

class BatchRun {
public:
    // Batches run on the gateway's connection.
    BatchRun(BatchView& view, Gateway& gateway);
    // Stops a running batch first, as stop() does.
    ~BatchRun();
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    enum class Start {
        Started,
        // This runner's batch has not ended yet.
        Running,
        // Another batch has the connection.
        ConnectionBusy,
    };
    // A script batch empties the view's panes (Reset, then the messages) before its thread
    // starts; nothing is shown when it does not start.
    Start start(const BatchJob& job);
    // From a start until the view has been told batchEnded.
    bool isRunning() const;
    // Stop: interrupts the statement in progress and returns at once; the view hears the end.
    void cancel();
    // Stops and waits until the batch has let go of the connection, at most for the timeout.
    // True when it has.
    bool stop(std::chrono::milliseconds timeout = std::chrono::seconds(1));

private:
    BatchView& view_;
    Gateway& gateway_;
    std::shared_ptr<batch::RunState> state_;
    std::unique_ptr<batch::Receiver> receiver_;
    // The last stop() timed out.
    bool gaveUpWaiting_ = false;
};

} // namespace tsn
