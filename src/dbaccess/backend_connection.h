#pragma once

#include "dbaccess/recordset.h"

#include <QString>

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
    // Never fails; closing twice does nothing.
    virtual void close() = 0;
};

} // namespace tsn
