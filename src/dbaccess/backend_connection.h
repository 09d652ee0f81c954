#pragma once

#include "dbaccess/recordset.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

// What every database backend offers. A backend connection is open from the moment it is made
// (openBackend() in backends.h) until close(); failures are AppErrors with the two data-access
// numbers of app_error.h.
namespace tsn {

class Dialect;

struct LoginValues {
    QString service;
    QString user;
    QString password;
};

// What a caller running statements on a thread of its own gives the backend for those calls.
struct CallControl {
    // Set from any thread to stop: the call in progress fails (kErrDataAccess) as soon as the
    // database lets it, and a call made while it is set fails at once.
    std::atomic<bool> stop{false};
    // From the fetching thread, now and then while a recordset is read: the rows read so far.
    std::function<void(std::size_t rows)> rowsFetched;
};

class BackendConnection {
public:
    virtual ~BackendConnection() = default;

    virtual bool isOpen() const = 0;
    // The SQL texts of the server behind the connection; the same for its whole life.
    virtual const Dialect& dialect() const = 0;
    // Runs a statement; any rows it returns are read and dropped.
    virtual void execute(const QString& sql) = 0;
    // Runs a query and fetches its rows: all of them, or at most maxRecords when that is above 0.
    // No row past the limit is fetched. A statement without columns gives an empty recordset.
    virtual std::unique_ptr<Recordset> openRecordset(const QString& sql, long maxRecords) = 0;
    // Runs a block whose parameter markers are all text outputs (Oracle's
    // "BEGIN DBMS_OUTPUT.GET_LINE(?, ?); END;") and gives their values in order, Null as the
    // empty text. A backend without output parameters fails (kErrDataAccess).
    virtual QStringList executeWithOutputs(const QString& sql, int outputs) = 0;
    // Never fails; closing twice does nothing.
    virtual void close() = 0;

    // What the server said beside its answers since the last take (notices, warnings, the
    // messages that come with a success, or before a failure), in order; each is given once.
    // SQLite says nothing.
    virtual QStringList takeServerMessages() { return {}; }
    // The warnings the server gave with the successful login (a password about to expire), and
    // whatever it said while the session was prepared; given once.
    virtual QStringList takeLoginWarnings() { return {}; }

    // The calls that follow on this connection are made under this control, until it is set to
    // nullptr; it must outlive them. Set by the thread that makes the calls.
    virtual void setCallControl(CallControl* control) = 0;
    // Asks the database to stop the call in progress on another thread. Any thread may ask while
    // the connection is open, and the asking never waits on the server; with no call in progress
    // nothing happens, and a later call is never stopped by it.
    virtual void interrupt() = 0;
};

} // namespace tsn
