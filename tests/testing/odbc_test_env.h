#pragma once

#include "dbaccess/backend_connection.h"

#include <QString>

#include <map>
#include <optional>

// What the ODBC tests reach: the PostgreSQL and MariaDB servers the test command starts
// (TSN_TEST_PG holds "user|password|ODBC connection string"), an Oracle service when
// TESSELLON_TEST_ORACLE holds "user|password|service", and the ODBC drivers installed here.
namespace tsn::testing {

// The three values of such a variable; nullopt when it is not set.
std::optional<LoginValues> loginFromEnvironment(const char* variable);

std::optional<LoginValues> postgresLogin();
QString noPostgresReason();
// The MariaDB server the test command starts (scripts/mariadb_test_server.sh), reached through
// the MariaDB ODBC driver: TSN_TEST_MARIADB, the same three values.
std::optional<LoginValues> mariadbLogin();
QString noMariadbReason();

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

// A PostgreSQL server of one test's own, started with the test command's script, so that the test
// can stop it without disturbing any other. It lives inside the run's server folder when there is
// one, whose removal at the end of the run stops it too should the test be killed first.
class PrivatePostgresServer {
public:
    PrivatePostgresServer();
    ~PrivatePostgresServer();
    PrivatePostgresServer(const PrivatePostgresServer&) = delete;
    PrivatePostgresServer& operator=(const PrivatePostgresServer&) = delete;

    // Why it did not start; empty when it did.
    const QString& error() const { return error_; }
    bool started() const { return !value("TSN_TEST_PG").isEmpty(); }
    // The script's exports for this server (TSN_TEST_PG, TSN_TEST_PG_DIR, ...); empty when unknown.
    QString value(const char* name) const;
    LoginValues login() const;
    // pg_ctl with the given arguments on this server's data folder.
    bool control(const QString& arguments) const;
    bool stop() const;
    // Holds the server and every process of it with SIGSTOP, as a server behind a dead network
    // looks: connections stay, nothing answers. thaw() lets it go on; the destructor thaws too.
    bool freeze();
    bool thaw();

private:
    bool signalAll(const char* signal) const;

    std::map<QString, QString> values_;
    bool frozen_ = false;
    QString error_;
};

} // namespace tsn::testing
