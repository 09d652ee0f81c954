/*
 * Makes a PostgreSQL session answer the Oracle-style dictionary queries, and turns its JSON plans
 * into indented text lines. Preparing a session creates a set of temporary views over pg_catalog,
 * which later queries on that same connection can read by their Oracle names. For a plan, the
 * server's JSON is gathered and parsed, then walked recursively from the root while one PlanWalk
 * collects the lines and running sums. Those become a recordset and two number texts, the same
 * kind of result that the other dialects return. The dialect object itself has no state; what it
 * sets up lives in the server session.
 */
#include "dbaccess/backend_connection.h"
#include "dbaccess/dialect.h"
#include "dbaccess/value_text.h"
#include "support/app_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string_view>

namespace tsn {
namespace {

// The Oracle-named dictionary over the connected user's own schema, which on PostgreSQL is the
// current schema: the first schema of the search path that exists ("$user", then public). The
// columns are those of the embedded database's views, and types read as Oracle would name them,
// so the browser shows the same things on every server. Column names are unquoted, so that
// SELECT VIEW_NAME FROM USER_VIEWS finds view_name; object names are PostgreSQL's own.
const char* const kViews[] = {
    R"sql(CREATE TEMP VIEW user_tables AS
SELECT c.relname::varchar(128) AS table_name,
       coalesce(s.spcname, 'pg_default')::varchar(128) AS tablespace_name,
       'VALID'::varchar(8) AS status,
       CASE WHEN c.reltuples >= 0 THEN c.reltuples::bigint END AS num_rows,
       'N'::varchar(1) AS temporary
FROM pg_catalog.pg_class c
JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
LEFT JOIN pg_catalog.pg_tablespace s ON s.oid = c.reltablespace
WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'f')
ORDER BY c.relname)sql",

    R"sql(CREATE TEMP VIEW user_views AS
SELECT c.relname::varchar(128) AS view_name,
       octet_length(rtrim(btrim(pg_catalog.pg_get_viewdef(c.oid), E' \n'), ';')) AS text_length,
       rtrim(btrim(pg_catalog.pg_get_viewdef(c.oid), E' \n'), ';') AS text
FROM pg_catalog.pg_class c
JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
WHERE n.nspname = current_schema() AND c.relkind IN ('v', 'm')
ORDER BY c.relname)sql",

    R"sql(CREATE TEMP VIEW user_tab_columns AS
SELECT c.relname::varchar(128) AS table_name,
       a.attname::varchar(128) AS column_name,
       (CASE
            WHEN t.typname IN ('int2', 'int4', 'int8', 'numeric', 'bool') THEN 'NUMBER'
            WHEN t.typname IN ('float4', 'float8') THEN 'FLOAT'
            WHEN t.typname = 'varchar' THEN 'VARCHAR2'
            WHEN t.typname = 'bpchar' THEN 'CHAR'
            WHEN t.typname = 'text' THEN 'CLOB'
            WHEN t.typname = 'bytea' THEN 'BLOB'
            WHEN t.typname = 'date' THEN 'DATE'
            WHEN t.typname = 'timestamp'
                THEN 'TIMESTAMP(' || coalesce(nullif(a.atttypmod, -1), 6) || ')'
            WHEN t.typname = 'timestamptz'
                THEN 'TIMESTAMP(' || coalesce(nullif(a.atttypmod, -1), 6) || ') WITH TIME ZONE'
            ELSE upper(pg_catalog.format_type(a.atttypid, NULL))
        END)::varchar(128) AS data_type,
       CASE
            WHEN t.typname IN ('varchar', 'bpchar')
                THEN coalesce(nullif(a.atttypmod, -1) - 4,
                              CASE WHEN t.typname = 'bpchar' THEN 1 ELSE 4000 END)
            WHEN t.typname IN ('int2', 'int4', 'int8', 'numeric', 'bool', 'float4', 'float8')
                THEN 22
            WHEN t.typname = 'date' THEN 7
            WHEN t.typname = 'timestamp' THEN 11
            WHEN t.typname = 'timestamptz' THEN 13
            WHEN t.typlen > 0 THEN t.typlen
            ELSE 4000
       END AS data_length,
       CASE
            WHEN t.typname = 'numeric' AND a.atttypmod > 4 THEN ((a.atttypmod - 4) >> 16) & 65535
            WHEN t.typname IN ('int2', 'int4', 'int8') THEN 38
            WHEN t.typname = 'bool' THEN 1
            WHEN t.typname = 'float4' THEN 63
            WHEN t.typname = 'float8' THEN 126
       END AS data_precision,
       CASE
            WHEN t.typname = 'numeric' AND a.atttypmod > 4 THEN (a.atttypmod - 4) & 65535
            WHEN t.typname IN ('int2', 'int4', 'int8', 'bool') THEN 0
            WHEN t.typname IN ('timestamp', 'timestamptz') THEN coalesce(nullif(a.atttypmod, -1), 6)
       END AS data_scale,
       (CASE WHEN a.attnotnull THEN 'N' ELSE 'Y' END)::varchar(1) AS nullable,
       row_number() OVER (PARTITION BY c.oid ORDER BY a.attnum) AS column_id,
       pg_catalog.pg_get_expr(d.adbin, d.adrelid) AS data_default
FROM pg_catalog.pg_class c
JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
JOIN pg_catalog.pg_type t ON t.oid = a.atttypid
LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum
WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'f', 'v', 'm')
ORDER BY c.relname, a.attnum)sql",

    R"sql(CREATE TEMP VIEW user_indexes AS
SELECT i.relname::varchar(128) AS index_name,
       'NORMAL'::varchar(27) AS index_type,
       pg_catalog.pg_get_userbyid(t.relowner)::varchar(128) AS table_owner,
       t.relname::varchar(128) AS table_name,
       'TABLE'::varchar(11) AS table_type,
       (CASE WHEN x.indisunique THEN 'UNIQUE' ELSE 'NONUNIQUE' END)::varchar(9) AS uniqueness,
       (CASE WHEN x.indisvalid THEN 'VALID' ELSE 'UNUSABLE' END)::varchar(8) AS status
FROM pg_catalog.pg_index x
JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid
JOIN pg_catalog.pg_class t ON t.oid = x.indrelid
JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace
WHERE n.nspname = current_schema()
ORDER BY t.relname, i.relname)sql",

    R"sql(CREATE TEMP VIEW user_constraints AS
SELECT pg_catalog.pg_get_userbyid(t.relowner)::varchar(128) AS owner,
       k.conname::varchar(128) AS constraint_name,
       (CASE k.contype WHEN 'f' THEN 'R' ELSE upper(k.contype::text) END)::varchar(1)
           AS constraint_type,
       t.relname::varchar(128) AS table_name,
       CASE WHEN k.contype = 'c'
            THEN regexp_replace(pg_catalog.pg_get_expr(k.conbin, k.conrelid), '^\((.*)\)$', '\1')
       END AS search_condition,
       (CASE WHEN k.contype = 'f' THEN pg_catalog.pg_get_userbyid(r.relowner) END)::varchar(128)
           AS r_owner,
       (SELECT u.conname FROM pg_catalog.pg_constraint u
        WHERE k.contype = 'f' AND u.conrelid = k.confrelid AND u.conindid = k.conindid
          AND u.contype IN ('p', 'u')
        LIMIT 1)::varchar(128) AS r_constraint_name,
       (CASE WHEN k.contype = 'f' THEN
            CASE k.confdeltype WHEN 'c' THEN 'CASCADE' WHEN 'n' THEN 'SET NULL'
                               WHEN 'd' THEN 'SET DEFAULT' ELSE 'NO ACTION' END
        END)::varchar(11) AS delete_rule,
       'ENABLED'::varchar(8) AS status
FROM pg_catalog.pg_constraint k
JOIN pg_catalog.pg_class t ON t.oid = k.conrelid
JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace
LEFT JOIN pg_catalog.pg_class r ON r.oid = k.confrelid
WHERE n.nspname = current_schema()
ORDER BY t.relname, k.conname)sql",

    R"sql(CREATE TEMP VIEW user_triggers AS
SELECT g.tgname::varchar(128) AS trigger_name,
       (CASE WHEN g.tgtype::int & 64 <> 0 THEN 'INSTEAD OF'
             ELSE CASE WHEN g.tgtype::int & 2 <> 0 THEN 'BEFORE' ELSE 'AFTER' END ||
                  CASE WHEN g.tgtype::int & 1 <> 0 THEN ' EACH ROW' ELSE ' STATEMENT' END
        END)::varchar(16) AS trigger_type,
       concat_ws(' OR ', CASE WHEN g.tgtype::int & 4 <> 0 THEN 'INSERT' END,
                         CASE WHEN g.tgtype::int & 16 <> 0 THEN 'UPDATE' END,
                         CASE WHEN g.tgtype::int & 8 <> 0 THEN 'DELETE' END,
                         CASE WHEN g.tgtype::int & 32 <> 0 THEN 'TRUNCATE' END)::varchar(246)
           AS triggering_event,
       pg_catalog.pg_get_userbyid(t.relowner)::varchar(128) AS table_owner,
       (CASE WHEN t.relkind = 'v' THEN 'VIEW' ELSE 'TABLE' END)::varchar(16) AS base_object_type,
       t.relname::varchar(128) AS table_name,
       regexp_replace(substring(pg_catalog.pg_get_triggerdef(g.oid) FROM ' WHEN \((.*)\) EXECUTE '),
                      '^\((.*)\)$', '\1') AS when_clause,
       (CASE WHEN g.tgenabled = 'D' THEN 'DISABLED' ELSE 'ENABLED' END)::varchar(8) AS status,
       pg_catalog.pg_get_triggerdef(g.oid) AS trigger_body
FROM pg_catalog.pg_trigger g
JOIN pg_catalog.pg_class t ON t.oid = g.tgrelid
JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace
WHERE n.nspname = current_schema() AND NOT g.tgisinternal
ORDER BY g.tgname)sql",

    R"sql(CREATE TEMP VIEW dictionary AS
SELECT v.table_name::varchar(128) AS table_name, v.comments::varchar(4000) AS comments
FROM (VALUES
    ('DICTIONARY', 'The data dictionary views of this database'),
    ('USER_CONSTRAINTS', 'Primary key, foreign key, unique and check constraints of your tables'),
    ('USER_INDEXES', 'Indexes of your tables'),
    ('USER_TABLES', 'Your tables'),
    ('USER_TAB_COLUMNS', 'Columns of your tables and views'),
    ('USER_TRIGGERS', 'Triggers on your tables and views'),
    ('USER_VIEWS', 'Your views and their queries')) AS v (table_name, comments))sql",

    "CREATE TEMP VIEW dual AS SELECT 'X'::varchar(1) AS dummy",
};

// EXPLAIN (FORMAT JSON) gives the plan as a tree of nodes; each becomes one line, in the order the
// tree is walked from its root, worded like Oracle's: the node type, its strategy or join type,
// the relation, its total cost and its row estimate.
struct PlanWalk {
    // One entry per node, a parent before its children, already indented.
    QStringList lines;
    // Kept as an integer so that adding many costs gathers no binary rounding error; it is turned
    // back into a decimal only at the end.
    long long costHundredths = 0; // PostgreSQL writes costs with two decimals
    // Sum of the row estimates of all nodes, each rounded to a whole number before it is added.
    long long cardinality = 0;
};

// Writes the node's line, adds its figures to the shared walk, then calls itself for each child
// one level deeper. A sequential scan of emp at level 1 with cost 22.7 and 1270 rows becomes "
// Seq Scan of 'emp' cost=22.70 card =1270", adding 2270 hundredths and 1270 rows. Fields that are
// missing or of another JSON type are left out of the line and add nothing.
void walkPlanNode(const QJsonObject& node, int level, PlanWalk& walk)
{
    // Two spaces per level, so the root at level 0 starts at the margin and level 2 is indented by
    // four, as in the Oracle plan query.
    QString line = QString(2 * level, QLatin1Char(' ')) + node.value(u"Node Type").toString();
    // The first of the two keys that holds a string wins, so a line has at most one pair of
    // parentheses: an aggregate may read "Aggregate(Hashed)" and a join "Hash Join(Inner)".
    for (const char16_t* kind : {u"Strategy", u"Join Type"}) {
        const QJsonValue value = node.value(kind);
        if (value.isString()) {
            line += QLatin1Char('(') + value.toString() + QLatin1Char(')');
            break;
        }
    }
    const QJsonValue relation = node.value(u"Relation Name");
    if (relation.isString())
        line += QStringLiteral(" of '") + relation.toString() + QLatin1Char('\'');
    const QJsonValue cost = node.value(u"Total Cost");
    if (cost.isDouble()) {
        line += QStringLiteral(" cost=") + QString::number(cost.toDouble(), 'f', 2);
        // Rounding is needed because the product may fall just short of the whole number: 1.15 *
        // 100 comes out slightly below 115 in a double, and a plain cast would give 114.
        // PostgreSQL's total cost for a node includes its children, so this sum over all nodes is
        // larger than the root's cost; it matches the Oracle dialect's SUM(COST) over all plan
        // rows.
        walk.costHundredths += std::llround(cost.toDouble() * 100);
    }
    const QJsonValue rows = node.value(u"Plan Rows");
    if (rows.isDouble()) {
        const long long estimate = std::llround(rows.toDouble());
        line += QStringLiteral(" card =") + QString::number(estimate);
        walk.cardinality += estimate;
    }
    // Has to come before the recursion: the order of the list is all that shows which parent the
    // indented lines below belong to.
    walk.lines << line;
    // A leaf has no such key, and the conversion then gives an empty array, which ends the
    // recursion.
    const QJsonArray children = node.value(u"Plans").toArray();
    for (const QJsonValue& child : children)
        walkPlanNode(child.toObject(), level + 1, walk);
}

// A sum as the server would give it, as a number value of a recordset reads.
QString numberText(CellKind kind, const QString& digits)
{
    // The cell view only points at these bytes, so they need a named variable that outlives the
    // call to cellText. The callers pass digits and a decimal point, which Latin-1 holds without
    // loss.
    const QByteArray bytes = digits.toLatin1();
    return cellText(CellView{
        kind, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))});
}

class PostgresDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("PostgreSQL"); }
    ScriptDialect scriptDialect() const override { return ScriptDialect::PostgreSQL; }

    // TEMP views go with the session: nothing is written into the user's schema, and they
    // come first in the search path, before any table of the same name.
    void prepareSession(BackendConnection& connection) const override
    {
        // Each view is a separate statement, and the first failure leaves the loop and reaches the
        // caller with the later views not created. The statements are plain CREATE without OR
        // REPLACE, so this can run only once per server session; a second run would stop at the
        // first name that exists already.
        for (const char* view : kViews)
            connection.execute(QString::fromUtf8(view));
    }

    QString sessionsQuery() const override
    {
        // PostgreSQL has one number per session, so the process id fills both pid and sid. The
        // start time in whole seconds stands in for Oracle's serial number and tells apart two
        // sessions that were given the same process id at different times. The box falls back from
        // host name to address to 'local', since a Unix socket connection has neither. The "ser#"
        // alias is quoted because # is not allowed in a plain identifier, and os_user is null but
        // keeps its place among the columns.
        return QStringLiteral(
            "SELECT pid AS pid, pid AS sid, extract(epoch FROM backend_start)::bigint AS \"ser#\", "
            "coalesce(client_hostname, host(client_addr), 'local')::varchar(128) AS box, "
            "usename::varchar(128) AS username, NULL::varchar(128) AS os_user, "
            "application_name::varchar(128) AS program "
            "FROM pg_catalog.pg_stat_activity "
            "WHERE backend_type = 'client backend' AND usename IS NOT NULL "
            "ORDER BY pid");
    }

    // EXPLAIN answers directly on PostgreSQL; there is no plan table to create.
    std::optional<QString> planTableStatement() const override { return std::nullopt; }
    std::optional<QString> planTableProbe() const override { return std::nullopt; }
    bool readsClientCommands() const override { return true; }

    // Plain EXPLAIN, without ANALYZE, only plans the statement and does not run it. Unlike on
    // Oracle, the figures are summed here from the same answer as the lines, so there is no second
    // query that could fail on its own.
    PlanResult explainPlan(BackendConnection& connection, const QString& statement) const override
    {
        const std::unique_ptr<Recordset> rs =
            connection.openRecordset(QStringLiteral("EXPLAIN (FORMAT JSON) ") + statement, 0);
        QByteArray json;
        // Joins all rows before parsing, so it makes no difference whether the JSON arrives in one
        // row or is spread over several.
        for (; !rs->Eof(); rs->MoveNext())
            json += rs->text(0).toUtf8() + '\n';
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
        // The answer is an array whose first element holds the root node under "Plan"; further
        // elements are not read. None of these lookups throws: text that does not parse, an empty
        // array or a missing key all lead to a value that is not an object, so the one test below
        // covers every case.
        const QJsonValue root = document.array().at(0).toObject().value(u"Plan");
        if (!root.isObject())
            throw AppError(kErrDataAccess, QStringLiteral("Tessellon.PostgresDialect"),
                           QStringLiteral("The server's plan could not be read: ") +
                               parseError.errorString());
        PlanWalk walk;
        // Level 0 gives the root no indentation. The walk has to finish before the sums are read,
        // as each node adds to them.
        walkPlanNode(root.toObject(), 0, walk);
        const long long cents = walk.costHundredths;
        // The remainder is padded to two digits with a zero: 1205 hundredths give 12 and 5,
        // written as "12.05" and not "12.5". Nodes costing 35.50 and 22.70 add up to 5820 and read
        // "58.20".
        const QString cost =
            QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
        // The sums pass through the same formatting as cells read from a recordset, as a decimal
        // for the cost and an integer for the cardinality, so they look like figures that a server
        // query returned.
        return {planLinesRecordset(walk.lines), numberText(CellKind::Decimal, cost),
                numberText(CellKind::Integer, QString::number(walk.cardinality))};
    }
};

} // namespace

// One instance, created at the first call and kept until the program ends, serves every PostgreSQL
// connection. Sharing it is possible because its methods are const and get the connection as an
// argument.
const Dialect& postgresDialect()
{
    static const PostgresDialect dialect;
    return dialect;
}

} // namespace tsn
