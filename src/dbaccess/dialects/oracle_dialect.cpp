/*
 * Supplies the SQL and server exchanges that differ on Oracle, behind the Dialect interface.
 * Explaining a statement is a fixed sequence on one connection: rows left under a constant
 * statement id are deleted, the server writes the new plan into PLAN_TABLE, and the plan and its
 * sums are read back. Compile errors and server output are fetched the same way, with texts built
 * by the oracleUnits and oracleServerOutput functions. The class holds no connection, only a flag
 * set at construction, so two constant instances serve all callers.
 */
#include "dbaccess/dialects/oracle_dialect.h"
#include "dbaccess/backend_connection.h"
#include "dbaccess/dialect.h"

namespace tsn {
namespace oraclePlan {

// Must run before each new explanation. The id is a constant, so rows from the previous plan would
// otherwise match the same filters, and the tree query would link children of one plan to parents
// of the other.
QString deleteStatement()
{
    return QStringLiteral("DELETE FROM PLAN_TABLE WHERE Statement_Id = 'VELTRAMO' ");
}

// The statement is appended as it stands, with no binding or trimming, so it has to be a single
// statement in a form the server accepts after FOR.
QString explainStatement(const QString& statement)
{
    return QStringLiteral("Explain Plan set Statement_Id = 'VELTRAMO' FOR  ") + statement;
}

// The server builds each line itself: indentation by level, operation, "*" for a row with
// other_tag, options, object, and the optimizer on the root row only.
QString planQuery()
{
    // Gives one text column. LPAD to length 0 is null in Oracle, so the root has no indentation,
    // while a row at level 3 gets four spaces. A root row might read "SELECT STATEMENT
    // optimizer=ALL_ROWS cost=3 card =14". The statement id is tested in both START WITH and
    // CONNECT BY, because the first test restricts only the root and not the rows joined below it.
    return QStringLiteral("SELECT "
                          " LPAD (' ', 2 *(level -1))||"
                          "Operation||"
                          " Decode (other_tag,null,'','*')||"
                          "Decode (options,null,'','('||options||')')||"
                          " Decode (object_name,null,'',' of '''||object_name||'''')||"
                          " Decode (object_type,null,'',' ('||object_type||')')||"
                          " Decode (id,0,decode(optimizer,null,'',' optimizer='||optimizer))||"
                          " Decode (cost,null,'',' cost='||cost)||"
                          " Decode(cardinality,null,'',' card ='||cardinality) Plan"
                          " From PLAN_TABLE"
                          " start with id=0 and statement_id = 'VELTRAMO'"
                          " connect by prior id=parent_id and statement_id = 'VELTRAMO'"
                          " order by id,position");
}

// Adds up all rows of the plan, not just the root. The column order matters: explainPlan reads the
// cost at position 0 and the cardinality at position 1.
QString sumsQuery()
{
    return QStringLiteral(
        "SELECT SUM(COST), Sum(Cardinality) FROM PLAN_TABLE WHERE  Statement_Id = 'VELTRAMO' ");
}

} // namespace oraclePlan

namespace {

class OracleDialect final : public Dialect {
public:
    explicit OracleDialect(bool sqlPlus) : sqlPlus_(sqlPlus) {}

    QString name() const override { return QStringLiteral("Oracle"); }
    ScriptDialect scriptDialect() const override { return ScriptDialect::Oracle; }
    // The one answer that depends on the constructor's flag; everything else is the same for both
    // instances.
    bool readsClientCommands() const override { return sqlPlus_; }

    // Oracle has its dictionary and its sessions views already.
    void prepareSession(BackendConnection&) const override {}

    QString sessionsQuery() const override
    {
        // The aliases are the same seven, in the same order, as in the other dialects' session
        // queries. The type and username tests leave out the server's background processes.
        return QStringLiteral(
            "select a.spid pid, b.sid sid, b.serial# ser#, b.machine box, b.username username,"
            "b.osuser os_user, b.program program"
            " from v$session b, v$process a "
            " Where b.paddr = a.addr"
            " and    type='USER' and b.username is not null"
            " order  by spid");
    }

    // Since 10g every session sees the public synonym PLAN_TABLE, which points to a table of
    // the session's own with the server's current layout; a table created in the user's schema
    // would hide it behind one shared by all the user's sessions, in this old layout.
    std::optional<QString> planTableProbe() const override
    {
        // The condition is never true, so no row comes back; what tells whether the table can be
        // used is whether the statement succeeds.
        return QStringLiteral("SELECT 1 FROM PLAN_TABLE WHERE 1 = 0");
    }

    std::optional<QString> planTableStatement() const override
    {
        // Every column that the delete, plan and sums queries name has to be present here, and
        // statement_id must be wide enough for the constant id.
        return QStringLiteral("CREATE TABLE PLAN_TABLE ("
                              " statement_id    varchar2(30),"
                              " timestamp       date,"
                              " remarks         varchar2(80),"
                              " operation       varchar2(30),"
                              " options         varchar2(30),"
                              " object_node     varchar2(128),"
                              " object_owner    varchar2(30),"
                              " object_name     varchar2(30),"
                              " object_instance numeric,"
                              " object_type     varchar2(30),"
                              " optimizer       varchar2(255),"
                              " search_columns  number,"
                              " id      numeric,"
                              " parent_id   numeric,"
                              " position    numeric,"
                              " cost        numeric,"
                              " cardinality numeric,"
                              " bytes       numeric,"
                              " other_tag       varchar2(255),"
                              " partition_start varchar2(255),"
                              " partition_stop  varchar2(255),"
                              " partition_id    numeric,"
                              " other       long,"
                              " distribution    varchar2(30))");
    }

    // A failure in the delete, the explanation or the plan query reaches the caller, since there
    // is no plan to show without them. From the sums onward failures are swallowed, and the plan
    // is returned with whatever has been filled in.
    PlanResult explainPlan(BackendConnection& connection, const QString& statement) const override
    {
        connection.execute(oraclePlan::deleteStatement());
        connection.execute(oraclePlan::explainStatement(statement));
        PlanResult plan;
        plan.lines = connection.openRecordset(oraclePlan::planQuery(), 0);
        // The sums are extras, each read on its own: what cannot be read keeps its last figure.
        std::unique_ptr<Recordset> sums;
        try {
            sums = connection.openRecordset(oraclePlan::sumsQuery(), 0);
        } catch (...) {
            return plan;
        }
        try {
            plan.cost = sums->text(0);
        } catch (...) {
        }
        try {
            plan.cardinality = sums->text(1);
        } catch (...) {
        }
        return plan;
    }

    QStringList failureDetails(BackendConnection& connection, const QString& statement,
                               const QString& description) const override
    {
        // ORA-24344 is Oracle's "success with compilation error": the unit was stored but is
        // invalid, and the message does not say why. Other failures get no further lines.
        if (!description.contains(QLatin1String("ORA-24344")))
            return {};
        const std::optional<oracleUnits::StoredUnit> unit = oracleUnits::unitOf(statement);
        if (!unit)
            return {};
        QStringList lines;
        try {
            const std::unique_ptr<Recordset> errors =
                connection.openRecordset(oracleUnits::errorsQuery(*unit), 0);
            // The list is declared outside the try block, so lines gathered before a failure in
            // the middle of reading are still returned.
            for (; !errors->Eof(); errors->MoveNext())
                lines << oracleUnits::errorLine(errors->text(0), errors->text(1), errors->text(2));
        } catch (...) {
            // The failure itself has been said; the list is an extra.
        }
        return lines;
    }

    void setServerOutput(BackendConnection& connection, bool on) const override
    {
        connection.execute(on ? oracleServerOutput::enableStatement()
                              : oracleServerOutput::disableStatement());
    }

    // Drains the session's buffer one line per call to the server, until the status says that
    // nothing is left. The lines are removed from the buffer as they are read, so a second call
    // returns only what was written since.
    QStringList takeServerOutput(BackendConnection& connection) const override
    {
        QStringList lines;
        for (;;) {
            const QStringList next =
                connection.executeWithOutputs(oracleServerOutput::nextLineBlock(), 2);
            // The size is tested first, so that a short answer ends the loop instead of being
            // indexed out of range. The status alone decides the end; an empty line with status 0
            // is kept.
            if (next.size() < 2 || next[1].trimmed() != QLatin1String("0"))
                return lines;
            lines << next[0];
        }
    }

private:
    bool sqlPlus_;
};

} // namespace

// The instance is built on first use and lives until the program ends, so callers may keep the
// reference.
const Dialect& oracleDialect()
{
    static const OracleDialect dialect(true);
    return dialect;
}

// Same SQL and behaviour as oracleDialect, except that readsClientCommands answers false.
const Dialect& oracleRulesDialect()
{
    static const OracleDialect dialect(false);
    return dialect;
}

} // namespace tsn
