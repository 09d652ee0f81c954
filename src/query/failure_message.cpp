#include "query/failure_message.h"

namespace tsn {

namespace {

// A block keeps its lines for the server; its start in a message is one line, as it reads when
// its lines are joined: each break and the indent after it become one space.
QString onOneLine(const QString& statement)
{
    if (!statement.contains(u'\n') && !statement.contains(u'\r') &&
        !statement.contains(QChar(0x2029)))
        return statement;
    QString line;
    line.reserve(statement.size());
    for (qsizetype i = 0; i < statement.size();) {
        const QChar c = statement[i];
        if (c != u'\n' && c != u'\r' && c != QChar(0x2029)) {
            line.append(c);
            ++i;
            continue;
        }
        while (i < statement.size() &&
               (statement[i] == u'\n' || statement[i] == u'\r' || statement[i] == QChar(0x2029) ||
                statement[i] == u' ' || statement[i] == u'\t'))
            ++i;
        line.append(u' ');
    }
    return line;
}

} // namespace

QString failureMessage(const QString& description, const QString& whole)
{
    const QString statement = onOneLine(whole);
    // Thirty characters, not thirty UTF-16 units: a cut never splits a surrogate pair.
    qsizetype cut = 0;
    for (int characters = 0; characters < 30 && cut < statement.size(); ++characters) {
        const bool pair = statement[cut].isHighSurrogate() && cut + 1 < statement.size() &&
                          statement[cut + 1].isLowSurrogate();
        cut += pair ? 2 : 1;
    }
    QString message = description;
    message.remove(u'\n');
    message += QStringLiteral("    (");
    message += QStringView(statement).left(cut);
    message += QStringLiteral("...)");
    return message;
}

} // namespace tsn
