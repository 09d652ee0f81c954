#pragma once

#include "dbaccess/recordset.h"
#include "sql/script_dialect.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The SQL texts that differ from one kind of server to the next. The Oracle dialect uses the
// program's own texts to the letter; the others give the same answers (the same columns) from
// their server's own catalogue. A dialect holds no state: one instance per kind serves every
// connection.
namespace tsn {

class BackendConnection;

// A statement's execution plan as the plan grid shows it: one text per plan row in the single
// column PLAN, root first, two spaces per level below it; and the sums of the plan's cost and
// cardinality. A sum that could not be read is nullopt, so the caller keeps what it had; a sum
// the server gives as null is the empty text.
struct PlanResult {
    std::unique_ptr<Recordset> lines;
    std::optional<QString> cost;
    std::optional<QString> cardinality;
};

class Dialect {
public:
    virtual ~Dialect() = default;

    // "Oracle", "PostgreSQL" or "SQLite".
    virtual QString name() const = 0;
    // How its scripts are read: which literals and comments it knows, and how blocks end.
    virtual ScriptDialect scriptDialect() const = 0;
    // Runs once on a connection just opened, before anyone else uses it.
    virtual void prepareSession(BackendConnection& connection) const = 0;
    // The rows of the browser's Sessions folder: the columns pid, sid, ser#, box, username,
    // os_user and program, ordered by pid.
    virtual QString sessionsQuery() const = 0;
    // The statement that creates the schema's PLAN_TABLE; none where the server has no such
    // table, and then nothing is sent and nothing is written into the user's database.
    virtual std::optional<QString> planTableStatement() const = 0;
    // A query that succeeds when the session already sees a PLAN_TABLE (its own, or another's
    // through a synonym), and the statement is then not sent; none where there is no statement.
    virtual std::optional<QString> planTableProbe() const = 0;
    // The client commands of scriptDialect()'s own client (SQL*Plus, psql) are taken out of the
    // scripts sent to this server.
    virtual bool readsClientCommands() const = 0;
    // Has the server explain the statement and reads the plan back. A failure to explain it or to
    // read its lines is thrown as it comes (a refusal by the server is kErrRejected); failing to
    // read the sums only leaves them nullopt.
    virtual PlanResult explainPlan(BackendConnection& connection,
                                   const QString& statement) const = 0;

    // What the server can tell about a statement it has just refused, to go under its message:
    // for a stored unit created with compilation errors, one line per error (line, position,
    // text). Never fails; nothing by default.
    virtual QStringList failureDetails(BackendConnection& connection, const QString& statement,
                                       const QString& description) const;
    // The server's output of the session (Oracle's DBMS_OUTPUT): switched on or off, and while on
    // its lines read after each statement, an empty line as the empty text. Servers without one
    // do nothing and give nothing.
    virtual void setServerOutput(BackendConnection& connection, bool on) const;
    virtual QStringList takeServerOutput(BackendConnection& connection) const;
};

const Dialect& oracleDialect();
// Oracle's texts for a server that is not Oracle (MariaDB, SQL Server, ...), whose scripts keep
// every line: SQL*Plus's commands are not theirs.
const Dialect& oracleRulesDialect();
// The statements of Oracle's explainPlan, in the order it sends them. Every plan is written under
// one fixed statement id, the same for all windows and runs.
namespace oraclePlan {
QString deleteStatement();
QString explainStatement(const QString& statement);
QString planQuery();
QString sumsQuery();
} // namespace oraclePlan

const Dialect& postgresDialect();
const Dialect& sqliteDialect();

// The dialect for the server name an ODBC driver reports (SQL_DBMS_NAME). A server this program
// has no texts of its own for gets Oracle's: its statements then fail as the server rejects them.
const Dialect& dialectForDbmsName(const QString& dbmsName);

// The lines of a plan as a recordset of the one column PLAN, for servers whose plan the program
// words itself.
std::unique_ptr<Recordset> planLinesRecordset(const QStringList& lines);

// text as an SQL string literal: in single quotes, each single quote inside doubled.
QString sqlStringLiteral(const QString& text);

} // namespace tsn
