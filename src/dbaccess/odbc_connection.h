#pragma once

#include "dbaccess/backend_connection.h"

// The odbc backend: any database an installed ODBC driver reaches, Oracle first among them.
namespace tsn {

// Connects as the service name says (odbc_connection_string.h): an ODBC connection string, a
// data source name, or an Oracle service through the installed Oracle driver. Throws an AppError
// with the data-access number and the driver's own reason (never the password) when the
// connection cannot be made.
std::unique_ptr<BackendConnection> openOdbc(const LoginValues& login);

} // namespace tsn
