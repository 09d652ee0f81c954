#pragma once

#include "dbaccess/db_connection.h"

#include <QString>

#include <functional>
#include <memory>

// The gateway: the one place that builds the connection string, opens and closes the
// application's one connection, and runs the browser's queries (each traced with its outcome).
namespace modDatabase {

// "Provider=MSDAORA.1;Data Source=<service>;Password=<password>;User ID=<user>", values unquoted.
QString Build_Connection_String(const QString& service, const QString& user,
                                const QString& password);

void Set_Connection_String(const QString& service, const QString& user, const QString& password);
// True when the connection is open afterwards; on failure shows the connection problem message.
bool Open_Connection();
// Rows of a query; a limit of 0 or below fetches all. Failures pass on with
// "..modDatabase.Get_Recordset" added to their source.
std::unique_ptr<tsn::Recordset> Get_Recordset(const QString& sql, long limit);
// Never fails; also when no connection was ever made.
void Close_Connection();

// The connection object, or nullptr before the first Open_Connection and after Close_Connection.
tsn::DbConnection* connection();

// A batch that runs on a thread of its own has the connection to itself while it holds the
// lease; nothing else uses the connection then. Giving the lease up (on any thread) hands the
// connection back.
class Lease {
public:
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // The connection the batch runs on; nullptr when there was none to lease.
    tsn::DbConnection* connection() const { return connection_.get(); }

private:
    friend std::unique_ptr<Lease> Lease_Connection(std::function<void()> stop);
    explicit Lease(std::shared_ptr<tsn::DbConnection> connection);
    std::shared_ptr<tsn::DbConnection> connection_;
};
// The lease for a batch, or nullptr while another batch holds it. Close_Connection calls stop
// (on its own thread) first; stop returns once the batch has given the lease up or it has waited
// long enough. A connection still leased then is closed when its lease goes.
std::unique_ptr<Lease> Lease_Connection(std::function<void()> stop);
// A batch holds the lease.
bool In_Use();
// The connection object exists and is open.
bool isOpen();
// The string kept by Set_Connection_String. It holds the password: memory only, never shown.
QString storedConnectionString();

} // namespace modDatabase
