#include "dbaccess/odbc/odbc_diagnostics.h"

#include <QRegularExpression>

#include <algorithm>

namespace tsn::odbc {
namespace {

bool isWarning(const DiagRecord& r)
{
    return r.sqlState.startsWith(QLatin1String("01"));
}

// The first record that is not a mere warning tells what went wrong.
const DiagRecord* decisive(const std::vector<DiagRecord>& records)
{
    for (const DiagRecord& r : records)
        if (!isWarning(r))
            return &r;
    return records.empty() ? nullptr : &records.front();
}

// Oracle reports these with a general SQLSTATE, though the session is gone or was never there:
// end of file on the channel, not connected, session killed or idle too long, the instance
// shutting down, and every Net (TNS) failure.
bool isOracleConnectionFailure(const QString& message)
{
    static const QRegularExpression code(QStringLiteral("ORA-(\\d{5})"));
    const QRegularExpressionMatch m = code.match(message);
    if (!m.hasMatch())
        return false;
    const int n = m.captured(1).toInt();
    switch (n) {
    case 28:   // your session has been killed
    case 1012: // not logged on
    case 1033: // initialisation or shutdown in progress
    case 1034: // Oracle not available
    case 1089: // immediate shutdown in progress
    case 1092: // instance terminated
    case 2396: // exceeded maximum idle time
    case 3113: // end-of-file on communication channel
    case 3114: // not connected to Oracle
    case 3135: // connection lost contact
        return true;
    default:
        return n >= 12150 && n <= 12699;
    }
}

bool isDataAccessState(const QString& state)
{
    static const char* const states[] = {
        "HY001", "HY008", "HY010", "HY013", "HY014", "HY017", "HYT00", "HYT01", // driver
        "S1001", "S1008", "S1010", "S1T00",                                     // the same, ODBC 2
        "57P01", "57P02", "57P03", // PostgreSQL: shutting down, crashed, not accepting
    };
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("IM")))
        return true;
    for (const char* s : states)
        if (state == QLatin1String(s))
            return true;
    return false;
}

} // namespace

QString cleanMessage(const QString& message, long nativeError)
{
    QString text = message.trimmed();
    static const QRegularExpression prefixes(QStringLiteral("^(\\[[^\\]]*\\]\\s*)+"));
    text.remove(prefixes);
    const QString nativeSuffix = QStringLiteral(" (%1)").arg(nativeError);
    if (text.endsWith(nativeSuffix))
        text.chop(nativeSuffix.size());
    static const QLatin1String psqlRemark(";\nError while executing the query");
    if (text.endsWith(psqlRemark))
        text.chop(psqlRemark.size());
    return text.trimmed();
}

long errorNumber(const std::vector<DiagRecord>& records, Phase phase, bool connectionDead)
{
    if (phase == Phase::Connect || connectionDead)
        return kErrDataAccess;
    const DiagRecord* r = decisive(records);
    if (!r)
        return kErrDataAccess;
    if (isDataAccessState(r->sqlState) || isOracleConnectionFailure(r->message))
        return kErrDataAccess;
    return kErrRejected;
}

QString joinMessages(const QStringList& messages)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines;
    for (const QString& message : messages) {
        const QString line = message.trimmed();
        if (!line.isEmpty() && !lines.contains(line))
            lines << line;
    }
    QString text = lines.join(QLatin1Char('\n'));
    text.replace(lineBreak, QStringLiteral("\r\n"));
    return text;
}

QStringList serverMessages(const std::vector<DiagRecord>& records)
{
    QStringList messages;
    for (const DiagRecord& r : records) {
        // 01004: a value longer than its buffer, which the fetch reads again whole; 01S02: the
        // driver chose another value for an option.
        if (r.sqlState == QLatin1String("01004") || r.sqlState == QLatin1String("01S02"))
            continue;
        // psqlODBC gives a statement's notices as one text, each after a ";":
        // "NOTICE: n=42;WARNING: careful".
        static const QRegularExpression nextNotice(QStringLiteral(";(?=\\p{Lu}+: )"));
        for (const QString& part : cleanMessage(r.message, r.nativeError).split(nextNotice)) {
            const QString message = part.trimmed();
            if (!message.isEmpty())
                messages << message;
        }
    }
    return messages;
}

bool compiledWithErrors(const std::vector<DiagRecord>& records)
{
    return std::any_of(records.begin(), records.end(), [](const DiagRecord& r) {
        return r.nativeError == 24344 || r.message.contains(QLatin1String("ORA-24344"));
    });
}

AppError makeError(const std::vector<DiagRecord>& records, Phase phase, bool connectionDead,
                   const QString& password, const QString& fallback)
{
    QStringList lines;
    for (const DiagRecord& r : records)
        lines << cleanMessage(r.message, r.nativeError);
    QString description = joinMessages(lines);
    if (description.isEmpty())
        description = fallback;
    if (!password.isEmpty())
        description.replace(password, QStringLiteral("********"));
    return AppError(errorNumber(records, phase, connectionDead), QStringLiteral("ODBC"),
                    description);
}

} // namespace tsn::odbc
