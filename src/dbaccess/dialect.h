#pragma once

#include <QString>

#include <optional>

// The SQL texts that differ from one kind of server to the next. The Oracle dialect uses the
// program's own texts to the letter; the others give the same answers (the same columns) from
// their server's own catalogue. A dialect holds no state: one instance per kind serves every
// connection.
namespace tsn {

class BackendConnection;

class Dialect {
public:
    virtual ~Dialect() = default;

    // "Oracle", "PostgreSQL" or "SQLite".
    virtual QString name() const = 0;
    // Runs once on a connection just opened, before anyone else uses it.
    virtual void prepareSession(BackendConnection& connection) const = 0;
    // The rows of the browser's Sessions folder: the columns pid, sid, ser#, box, username,
    // os_user and program, ordered by pid.
    virtual QString sessionsQuery() const = 0;
    // The statement that creates the schema's PLAN_TABLE; none where the server has no such
    // table, and then nothing is sent and nothing is written into the user's database.
    virtual std::optional<QString> planTableStatement() const = 0;
};

const Dialect& oracleDialect();
const Dialect& postgresDialect();
const Dialect& sqliteDialect();

// The dialect for the server name an ODBC driver reports (SQL_DBMS_NAME). A server this program
// has no texts of its own for gets Oracle's: its statements then fail as the server rejects them.
const Dialect& dialectForDbmsName(const QString& dbmsName);

// text as an SQL string literal: in single quotes, each single quote inside doubled.
QString sqlStringLiteral(const QString& text);

} // namespace tsn
