/*
 * Works out which stored unit a DDL statement concerns and builds the texts needed to list that
 * unit's compile errors. The Oracle dialect passes the failed statement to unitOf, runs the query
 * errorsQuery makes from the result, and shapes each row with errorLine. An empty owner carries
 * meaning from the first step to the second, where it selects the view to read. The PL/SQL blocks
 * that switch server output on and off and fetch it are here too.
 */
#include "dbaccess/dialects/oracle_dialect.h"

#include "dbaccess/dialect.h"

#include <QRegularExpression>

namespace tsn::oracleUnits {
namespace {

// A name as the dictionary keeps it: unquoted in capitals, quoted as written.
QString storedName(const QString& name)
{
    // Turns "My Proc" in quotes into My Proc, and emp_pkg into EMP_PKG. The dictionary comparison
    // is exact, so the wrong case would find no errors.
    if (name.startsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2);
    return name.toUpper();
}

} // namespace

std::optional<StoredUnit> unitOf(const QString& statement)
{
    // Holds one capturing group. Both patterns use it twice after the kind, which makes the kind
    // capture 1, the first name 2 and the second name 3; another capturing group added before them
    // would shift the numbers read below.
    static const QString name = QStringLiteral(R"(("[^"]+"|[A-Za-z][A-Za-z0-9_$#]*))");
    // Anchored at the start, so a CREATE later in the text is not taken for the statement. The dot
    // has to match newlines for block comments that span lines.
    static const QString leading = QStringLiteral(R"(^(?:\s+|--[^\n]*(?:\n|$)|/\*.*?\*/)*)");
    static const QString kind =
        QStringLiteral(R"((PROCEDURE|FUNCTION|PACKAGE(?:\s+BODY)?|TRIGGER|TYPE(?:\s+BODY)?|)"
                       R"(JAVA\s+SOURCE|LIBRARY))");
    static const QRegularExpression create(
        leading + QStringLiteral(R"(CREATE\s+(?:OR\s+REPLACE\s+)?(?:(?:NON)?EDITIONABLE\s+)?)") +
            QStringLiteral(R"((?:AND\s+(?:RESOLVE|COMPILE)\s+(?:NOFORCE\s+)?)?)") + kind +
            QStringLiteral(R"(\s+(?:IF\s+NOT\s+EXISTS\s+)?(?:NAMED\s+)?)") + name +
            QStringLiteral(R"((?:\s*\.\s*)") + name + QStringLiteral(")?"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Capture 4 exists only in this pattern and holds the BODY that may follow COMPILE.
    static const QRegularExpression alter(
        leading + QStringLiteral(R"(ALTER\s+)") + kind + QStringLiteral(R"(\s+)") + name +
            QStringLiteral(R"((?:\s*\.\s*)") + name +
            QStringLiteral(R"()?\s+COMPILE\b(\s+BODY\b)?)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    QRegularExpressionMatch m = create.match(statement);
    const bool altering = !m.hasMatch();
    if (altering)
        m = alter.match(statement);
    if (!m.hasMatch())
        return std::nullopt;
    StoredUnit unit;
    // Collapsing the whitespace makes "package   body" into PACKAGE BODY, the form the dictionary
    // uses.
    const QString type = m.captured(1).simplified().toUpper();
    // With one name, capture 2 is the unit; with two it is the owner. For example, create package
    // body scott."Pay" gives owner SCOTT, name Pay and type PACKAGE BODY.
    if (m.captured(3).isEmpty()) {
        unit.name = storedName(m.captured(2));
    } else {
        unit.owner = storedName(m.captured(2));
        unit.name = storedName(m.captured(3));
    }
    // ALTER PACKAGE p COMPILE BODY looks only for errors of the body, although the captured kind
    // is just PACKAGE.
    if (altering && !m.captured(4).isEmpty())
        unit.types << type + QStringLiteral(" BODY");
    else if (altering && (type == QLatin1String("PACKAGE") || type == QLatin1String("TYPE")))
        unit.types << type << type + QStringLiteral(" BODY"); // both parts are compiled again
    else
        unit.types << type;
    return unit;
}

QString errorsQuery(const StoredUnit& unit)
{
    QStringList types;
    for (const QString& type : unit.types)
        types << sqlStringLiteral(type);
    // Both values go into one arg call, which substitutes in a single pass, so a percent sign and
    // digit inside a name are not taken for a placeholder.
    const QString where = QStringLiteral("NAME = %1 AND TYPE IN (%2)")
                              .arg(sqlStringLiteral(unit.name), types.join(QStringLiteral(", ")));
    // USER_ERRORS covers only the user's own schema and has no OWNER column, hence the separate
    // query on ALL_ERRORS when an owner was given.
    if (unit.owner.isEmpty())
        return QStringLiteral("SELECT LINE, POSITION, TEXT FROM USER_ERRORS WHERE ") + where +
               QStringLiteral(" ORDER BY TYPE, SEQUENCE");
    return QStringLiteral("SELECT LINE, POSITION, TEXT FROM ALL_ERRORS WHERE OWNER = ") +
           sqlStringLiteral(unit.owner) + QStringLiteral(" AND ") + where +
           QStringLiteral(" ORDER BY TYPE, SEQUENCE");
}

QString errorLine(const QString& line, const QString& position, const QString& text)
{
    return QStringLiteral("Line %1, position %2: %3").arg(line, position, text.simplified());
}

} // namespace tsn::oracleUnits

namespace tsn::oracleServerOutput {

QString enableStatement()
{
    // NULL: no limit on what the server keeps for us between reads.
    return QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); END;");
}

QString disableStatement()
{
    return QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;");
}

QString nextLineBlock()
{
    // The markers are in the order GET_LINE declares its outputs, line then status, and the caller
    // relies on that order.
    return QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINE(?, ?); END;");
}

} // namespace tsn::oracleServerOutput
