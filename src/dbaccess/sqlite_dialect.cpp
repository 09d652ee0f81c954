#include "dbaccess/dialect.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace tsn {
namespace {

class SqliteDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("SQLite"); }

    // The sqlite backend lays its dictionary views over the file as it opens it; through an
    // ODBC driver there is no way to, so that connection has none.
    void prepareSession(BackendConnection&) const override {}

    // An embedded database has one session: this program's own.
    QString sessionsQuery() const override
    {
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = qEnvironmentVariable("USERNAME");
        return QStringLiteral("SELECT %1 AS pid, 1 AS sid, 1 AS \"ser#\", %2 AS box, "
                              "'MAIN' AS username, %3 AS os_user, %4 AS program")
            .arg(QCoreApplication::applicationPid())
            .arg(sqlStringLiteral(QSysInfo::machineHostName()), sqlStringLiteral(user),
                 sqlStringLiteral(QCoreApplication::applicationName()));
    }

    std::optional<QString> planTableStatement() const override { return std::nullopt; }
};

} // namespace

const Dialect& sqliteDialect()
{
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace tsn
