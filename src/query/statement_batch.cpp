#include "query/statement_batch.h"

#include "dbaccess/app_error.h"

namespace tsn {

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

QString Get_Query_Type(const QString& statement)
{
    const QStringView s = QStringView(statement).trimmed();
    if (s.startsWith(u"SELECT", Qt::CaseInsensitive))
        return QStringLiteral("SELECT");
    // A WITH clause always leads into a query; "WITHIN" or "WITH_X" does not.
    if (s.startsWith(u"WITH", Qt::CaseInsensitive) && (s.size() == 4 || !isWordCharacter(s[4])))
        return QStringLiteral("SELECT");
    return QStringLiteral("GENERAL");
}

} // namespace tsn
