#include "dbaccess/backend_connection.h"
#include "dbaccess/dialect.h"

#include <QCoreApplication>
#include <QHash>
#include <QSysInfo>

#include <charconv>
#include <cmath>

namespace tsn {
namespace {

// An id or parent of EXPLAIN QUERY PLAN: integers, though a driver may hand them over as text.
long long planNumber(const Recordset& rs, int column)
{
    const CellView cell = rs.cell(column);
    if (cell.kind == CellKind::Real)
        return std::llround(RowBuffer::realValue(cell.bytes));
    long long value = 0;
    std::from_chars(cell.bytes.data(), cell.bytes.data() + cell.bytes.size(), value);
    return value;
}

class SqliteDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("SQLite"); }
    ScriptDialect scriptDialect() const override { return ScriptDialect::SQLite; }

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
    std::optional<QString> planTableProbe() const override { return std::nullopt; }
    bool readsClientCommands() const override { return true; }

    // EXPLAIN QUERY PLAN answers with one row per step, each naming its parent (0 for the top
    // steps) and coming after it, so the level is known when a row is read. SQLite gives no cost
    // and no cardinality.
    PlanResult explainPlan(BackendConnection& connection, const QString& statement) const override
    {
        const std::unique_ptr<Recordset> rs =
            connection.openRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + statement, 0);
        const int id = rs->fieldIndex(QStringLiteral("id"));
        const int parent = rs->fieldIndex(QStringLiteral("parent"));
        const int detail = rs->fieldIndex(QStringLiteral("detail"));
        QHash<long long, int> levels;
        QStringList lines;
        for (; !rs->Eof(); rs->MoveNext()) {
            const auto up = levels.constFind(planNumber(*rs, parent));
            const int level = up == levels.cend() ? 0 : *up + 1;
            levels.insert(planNumber(*rs, id), level);
            lines << QString(2 * level, QLatin1Char(' ')) + rs->text(detail);
        }
        return {planLinesRecordset(lines), QString(), QString()};
    }
};

} // namespace

const Dialect& sqliteDialect()
{
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace tsn
