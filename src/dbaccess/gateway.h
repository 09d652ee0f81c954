#pragma once

#include "dbaccess/connection_worker.h"
#include "dbaccess/db_connection.h"
#include "dbaccess/secret_text.h"
#include "support/app_error.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace tsn {

class Dialect;
struct LeaseState;

// A batch has the connection to itself while it holds the lease: it runs on the connection's
// thread, and the browser's queries wait ("A query is running.") until it is given up. Giving the
// lease up (on any thread) hands the connection back.
class ConnectionLease {
public:
    ~ConnectionLease();
    ConnectionLease(const ConnectionLease&) = delete;
    ConnectionLease& operator=(const ConnectionLease&) = delete;

    // Runs the batch on the connection's thread, after what is queued there already. Work that
    // never runs (the connection closed first) is dropped unrun: whatever it holds must tell its
    // end when it goes.
    void run(std::function<void(DbConnection& connection)> work);

private:
    friend class Gateway;
    ConnectionLease(std::shared_ptr<LeaseState> state, std::shared_ptr<ConnectionWorker> worker);
    std::shared_ptr<LeaseState> state_;
    std::shared_ptr<ConnectionWorker> worker_;
};

// What a login gave: nothing on success, else the failure, its description holding no password.
using LoginOutcome = std::optional<AppError>;

// The gateway: the one place that keeps the login's values, opens and closes the connection and
// runs the browser's queries, each traced with its outcome. Its calls are made on the
// connection's own thread (connection_worker.h) and their ends handed back to the receiver's; the
// request... forms never wait. It shows nothing: a failure goes to its caller.
class Gateway {
public:
    using RowsDone =
        std::function<void(const std::shared_ptr<Recordset>& rows, const WorkOutcome& failure)>;

    Gateway();
    ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    // The password is kept sealed.
    void setLogin(const QString& service, const QString& user, const QString& password);
    // Opens a new connection with the values kept, on a thread of its own, unless one is open
    // already. Cancelling it, or close(), drops the connection whenever the driver answers.
    DbRequest requestOpen(QObject* receiver, std::function<void(const LoginOutcome&)> done);
    // Rows of a query; a limit of 0 or below fetches all. Failures pass on with
    // "..modDatabase.Get_Recordset" added to their source.
    DbRequest requestRecordset(const QString& sql, long limit, QObject* receiver, RowsDone done);
    // Runs a statement; its failure passes on as it came.
    DbRequest requestExecute(const QString& sql, QObject* receiver, ConnectionWorker::Done done);
    // Lets the connection go: whatever is pending is dropped, the call in progress asked to stop,
    // a batch stopped, and the connection closed on its thread whenever the driver lets it.
    // Never waits, never fails; also when no connection was ever made.
    void close();

    // The same as requestOpen and requestRecordset, waiting for the answer: for callers that
    // may wait, never the window's.
    LoginOutcome open();
    std::unique_ptr<Recordset> recordset(const QString& sql, long limit);
    WorkOutcome execute(const QString& sql);

    // The connection object: there from the first open to the next close, open or not.
    const DbConnection* connection() const { return worker_ ? worker_->connection() : nullptr; }
    // The last open succeeded and nothing has closed it since.
    bool isOpen() const { return open_; }
    // The open connection's server; nullptr when none.
    const Dialect* dialect() const { return open_ ? dialect_ : nullptr; }
    // A request is queued or running on the connection.
    bool busy() const;
    // The lease for a batch, or nullptr while another batch holds it or nothing is open. close
    // calls stop first (on its own thread); stop must not wait.
    std::unique_ptr<ConnectionLease> lease(std::function<void()> stop);
    // A batch holds the lease.
    bool inUse() const;
    // The connection string of the values kept. It holds the password: memory only, never shown.
    QString connectionString() const;

private:
    // The worker of the connection, started when there is none.
    ConnectionWorker& worker();
    // Opens with the values kept and leaves the connection's dialect behind.
    ConnectionWorker::Work openWork(const Dialect** dialect) const;

    std::shared_ptr<ConnectionWorker> worker_;
    bool open_ = false;
    const Dialect* dialect_ = nullptr;
    QString service_;
    QString user_;
    SealedText password_;
    std::shared_ptr<LeaseState> leases_;
};

} // namespace tsn

// The application's gateway for the code that is not handed one: the newest gateway a window
// has made current while it lives, else one for the whole process.
namespace modDatabase {

tsn::Gateway& gateway();
void addCurrentGateway(tsn::Gateway* gateway);
void removeCurrentGateway(tsn::Gateway* gateway);

// "Provider=MSDAORA.1;Data Source=<service>;Password=<password>;User ID=<user>", values unquoted.
QString Build_Connection_String(const QString& service, const QString& user,
                                const QString& password);

// The current gateway's operations, by their old names.
void Set_Connection_String(const QString& service, const QString& user, const QString& password);
// True when the connection is open afterwards; shows nothing. Waits for the driver.
bool Open_Connection();
std::unique_ptr<tsn::Recordset> Get_Recordset(const QString& sql, long limit);
void Close_Connection();
const tsn::DbConnection* connection();
const tsn::Dialect* dialect();
bool In_Use();
bool isOpen();
QString storedConnectionString();

} // namespace modDatabase
