#pragma once

#include "dbaccess/db_connection.h"
#include "support/app_error.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One connection and the one thread that makes its calls. Work is queued and runs one request
// at a time, in the order it came; its end is handed back to the thread of the request's
// receiver (the window's), where nothing ever waits on a driver.
//
// A worker lives as long as its connection. Logging in again starts a new worker, and the old
// one is let go: it drops every answer, asks the driver to stop the call in progress, closes its
// connection once the driver returns and then ends on its own. A driver that never answers
// holds only that worker's thread.
namespace tsn {

namespace worker_detail {
struct Request;
struct Core;
} // namespace worker_detail

// A request as the thread that made it sees it.
class DbRequest {
public:
    DbRequest() = default;

    // Its end is never handed back; queued, it never runs; running, the driver is asked to stop
    // the call. Cancelling what has ended does nothing.
    void cancel();
    // Queued or running, and its end not yet handed back nor given up.
    bool pending() const;

private:
    friend class ConnectionWorker;
    explicit DbRequest(std::shared_ptr<worker_detail::Request> request);
    std::shared_ptr<worker_detail::Request> request_;
};

// What a request's end hands back: nothing, or the failure the work threw.
using WorkOutcome = std::optional<AppError>;

class ConnectionWorker {
public:
    // Work runs on the worker's thread with its connection, which is closed until a request has
    // opened it. Whatever the work throws comes back as its outcome.
    using Work = std::function<void(DbConnection& connection, CallControl& control)>;
    using Done = std::function<void(const WorkOutcome& outcome)>;

    // Starts the thread.
    ConnectionWorker();
    // Lets the worker go (see letGo).
    ~ConnectionWorker();
    ConnectionWorker(const ConnectionWorker&) = delete;
    ConnectionWorker& operator=(const ConnectionWorker&) = delete;

    // Queues the work. `done` is called on the receiver's thread once the work has ended, unless
    // the request was cancelled, the worker let go or the receiver deleted before then.
    DbRequest submit(Work work, QObject* receiver, Done done);
    // A request that never runs: its outcome is handed back as any other end is, after the caller
    // has gone on, and cancelling it drops it.
    DbRequest answer(const WorkOutcome& outcome, QObject* receiver, Done done);
    // Runs the work and waits for its end; for callers that may wait (set-up, the command line,
    // tests), never the window's event handlers.
    WorkOutcome call(Work work);

    // Cancels every request, asks the driver to stop the call in progress, and has the thread
    // close the connection and end once that call returns. Never waits.
    void letGo();
    // Requests queued or running, whose end is still to be handed back.
    bool busy() const;
    // The connection object, to tell one from another; only the worker's thread calls into it.
    const DbConnection* connection() const;

    // Waits, at most `timeout`, for the thread of every worker of the process that has been let
    // go to end; false when some driver has still not answered.
    static bool waitForEnded(std::chrono::milliseconds timeout);

private:
    std::shared_ptr<worker_detail::Core> core_;
};

} // namespace tsn
