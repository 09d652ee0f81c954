#include "dbaccess/dialect.h"

namespace tsn {

const Dialect& dialectForDbmsName(const QString& dbmsName)
{
    const QString name = dbmsName.trimmed();
    if (name.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return postgresDialect();
    if (name.startsWith(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return sqliteDialect();
    return oracleDialect();
}

QString sqlStringLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

} // namespace tsn
