#pragma once

#include "dbaccess/backend_connection.h"

#include <QString>

#include <optional>

// What the ODBC tests reach: the PostgreSQL server the test command starts (TSN_TEST_PG holds
// "user|password|ODBC connection string"), an Oracle service when TESSELLON_TEST_ORACLE holds
// "user|password|service", and the ODBC drivers installed here.
namespace tsn::testing {

// The three values of such a variable; nullopt when it is not set.
std::optional<LoginValues> loginFromEnvironment(const char* variable);

std::optional<LoginValues> postgresLogin();
QString noPostgresReason();

// The same connection string with another DATABASE=.
QString withDatabase(const QString& connectionString, const QString& database);

bool odbcDriverInstalled(const QString& name);

// A database of its own on the PostgreSQL test server for one test, owned by the test role and
// dropped, with every session still on it, when the object goes.
class PostgresScratchDatabase {
public:
    explicit PostgresScratchDatabase(const LoginValues& server);
    ~PostgresScratchDatabase();
    PostgresScratchDatabase(const PostgresScratchDatabase&) = delete;
    PostgresScratchDatabase& operator=(const PostgresScratchDatabase&) = delete;

    const QString& name() const { return name_; }
    // The test role's login to this database.
    LoginValues login() const;

private:
    LoginValues server_;
    QString name_;
};

} // namespace tsn::testing
