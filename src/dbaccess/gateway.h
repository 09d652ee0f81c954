#pragma once

#include "dbaccess/db_connection.h"

#include <QString>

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
// The connection object exists and is open.
bool isOpen();
// The string kept by Set_Connection_String. It holds the password: memory only, never shown.
QString storedConnectionString();

} // namespace modDatabase
