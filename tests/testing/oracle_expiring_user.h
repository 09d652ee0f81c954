#pragma once

#include "dbaccess/backend_connection.h"

#include <QString>
#include <QStringList>

#include <memory>

// A user of this process's own on an Oracle service, whose password is in its grace time: every
// login of it succeeds with ORA-28002, the warning that the password will expire. A profile that
// lets a password live one second makes one. Made through the test's own login, and dropped with
// its profile when the object goes.
namespace tsn::testing {

class OracleExpiringUser {
public:
    explicit OracleExpiringUser(const LoginValues& admin);
    ~OracleExpiringUser();
    OracleExpiringUser(const OracleExpiringUser&) = delete;
    OracleExpiringUser& operator=(const OracleExpiringUser&) = delete;

    // Why it could not be made (creating profiles and users needs rights the test user may
    // lack); empty when it was.
    const QString& error() const { return error_; }
    LoginValues login() const { return login_; }
    // Logs in until a login warns, at most for 30 s (the password's life ends a second after it
    // was set); the warnings of that login, each login's warnings taken once.
    QStringList firstWarnings() const;

private:
    std::unique_ptr<BackendConnection> admin_;
    LoginValues login_;
    QString profile_;
    QString error_;
};

} // namespace tsn::testing
