#include "query/statement_batch.h"

#include "dbaccess/app_error.h"

namespace tsn {
namespace {

// Where the scan stands: in plain text, inside a '...' literal or inside a "..." identifier.
// A doubled quote inside needs no rule of its own: it leaves and at once re-enters.
enum class Quote { None, Single, Double };

// Steps the quote state over c; true when c stood in plain text and is not itself a quote.
inline bool plainCharacter(Quote& quote, QChar c)
{
    switch (quote) {
    case Quote::None:
        if (c == u'\'') {
            quote = Quote::Single;
            return false;
        }
        if (c == u'"') {
            quote = Quote::Double;
            return false;
        }
        return true;
    case Quote::Single:
        if (c == u'\'')
            quote = Quote::None;
        return false;
    case Quote::Double:
        if (c == u'"')
            quote = Quote::None;
        return false;
    }
    return false;
}

inline bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Only the space character: a tab at either end is part of the text.
QStringView trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

QString typeOf(QStringView statement)
{
    const QStringView s = statement.trimmed();
    if (s.startsWith(u"SELECT", Qt::CaseInsensitive))
        return QStringLiteral("SELECT");
    // A WITH clause always leads into a query; "WITHIN" or "WITH_X" does not.
    if (s.startsWith(u"WITH", Qt::CaseInsensitive) && (s.size() == 4 || !isWordCharacter(s[4])))
        return QStringLiteral("SELECT");
    return QStringLiteral("GENERAL");
}

void addStatement(colQueries& queries, QStringView part)
{
    const QString statement = trimSpaces(part).toString();
    queries.Add(typeOf(statement), statement);
}

} // namespace

cQuery& colQueries::Add(const QString& QueryType, const QString& QueryString)
{
    records_.push_back(std::make_unique<cQuery>(cQuery{QueryType, QueryString}));
    return *records_.back();
}

std::size_t colQueries::checkedPosition(int vntIndexKey, const char* operation) const
{
    if (vntIndexKey < 1 || vntIndexKey > Count()) {
        AppError e(9, QStringLiteral("Tessellon"), QStringLiteral("Subscript out of range"));
        e.addSource(operation);
        throw e;
    }
    return static_cast<std::size_t>(vntIndexKey - 1);
}

cQuery& colQueries::Item(int vntIndexKey)
{
    return *records_[checkedPosition(vntIndexKey, "colQueries.Item")];
}

const cQuery& colQueries::Item(int vntIndexKey) const
{
    return *records_[checkedPosition(vntIndexKey, "colQueries.Item")];
}

void colQueries::Remove(int vntIndexKey)
{
    const std::size_t position = checkedPosition(vntIndexKey, "colQueries.Remove");
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(position));
}

QString Remove_Comments(const QString& text)
{
    if (text.isEmpty())
        return {};
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    QString joined;
    joined.reserve(size + 1);

    Quote quote = Quote::None;
    qsizetype lineStart = 0;
    for (;;) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < size && !isLineBreak(chars[lineEnd]))
            ++lineEnd;

        // A literal or quoted name may run over several lines, so the quote state carries on
        // from the line before; a comment always ends in plain text, so it never carries.
        qsizetype keepEnd = lineEnd;
        for (qsizetype i = lineStart; i < lineEnd; ++i) {
            if (plainCharacter(quote, chars[i]) && chars[i] == u'-' && i + 1 < lineEnd &&
                chars[i + 1] == u'-') {
                keepEnd = i;
                break;
            }
        }
        joined += u' ';
        joined += trimSpaces(QStringView(chars + lineStart, keepEnd - lineStart));

        if (lineEnd == size)
            break;
        lineStart = lineEnd + 1;
        if (chars[lineEnd] == u'\r' && lineStart < size && chars[lineStart] == u'\n')
            ++lineStart;
    }
    return joined;
}

colQueries Split_Queries(const QString& text)
{
    colQueries queries;
    const QStringView all = trimSpaces(text);

    // One pass over the text: each statement is a slice of it, so a script of many statements
    // is not copied again for every one of them.
    Quote quote = Quote::None;
    qsizetype start = 0;
    bool cut = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (plainCharacter(quote, all[i]) && all[i] == u';') {
            addStatement(queries, all.sliced(start, i - start));
            start = i + 1;
            cut = true;
        }
    }
    const QStringView rest = trimSpaces(all.sliced(start));
    if (!cut || !rest.isEmpty())
        addStatement(queries, rest);
    return queries;
}

QString Get_Query_Type(const QString& statement)
{
    return typeOf(statement);
}

} // namespace tsn
