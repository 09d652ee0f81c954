#pragma once

#include "dbaccess/backend_connection.h"
#include "support/app_error.h"

#include <QString>

#include <memory>
#include <mutex>

// The application's connection object: it exists from the first Open_Connection to the next
// Close_Connection, open or not. Opening hands the three login values to the backend separately;
// the connection string is kept beside them exactly as built, for what it documents, and is never
// parsed, so no character in a value can change what the others mean. Both are wiped when the
// open has been tried: the next open is given them again.
namespace tsn {

enum class ConnectionState { Closed = 0, Open = 1 };

// What a call on a connection that is not open fails with.
AppError closedConnection();

class DbConnection {
public:
    DbConnection() = default;
    ~DbConnection();

    QString connectionString() const { return connectionString_; }
    void setConnectionString(const QString& text, const LoginValues& values);

    ConnectionState state() const;
    // Opens with the values given to setConnectionString; throws the backend's AppError.
    void open();
    void execute(const QString& sql);
    std::unique_ptr<Recordset> openRecordset(const QString& sql, long maxRecords);
    // See BackendConnection; nothing while closed.
    QStringList takeServerMessages();
    QStringList takeLoginWarnings();
    void close();
    // See BackendConnection; both do nothing while the connection is closed. interrupt() may be
    // called from any thread, also while another opens or closes the connection.
    void setCallControl(CallControl* control);
    void interrupt();

    // The backend in use while open; nullptr otherwise.
    BackendConnection* backend() const { return backend_.get(); }
    // The SQL texts of the open connection's server; nullptr when closed.
    const Dialect* dialect() const
    {
        return state() == ConnectionState::Open ? &backend_->dialect() : nullptr;
    }

private:
    BackendConnection& openBackendOrThrow();
    void replaceBackend(std::unique_ptr<BackendConnection> backend);

    QString connectionString_;
    LoginValues login_;
    std::unique_ptr<BackendConnection> backend_;
    // Held while backend_ changes and while interrupt() uses it.
    std::mutex interruptMutex_;
};

} // namespace tsn
