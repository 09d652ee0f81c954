#pragma once

#include "dbaccess/recordset.h"

#include <QLocale>

#include <string>
#include <vector>

namespace tsn::testing {

using Rows = std::vector<std::vector<std::string>>;

// Every row left in the recordset, each value as the text the locale gives it.
inline Rows readAll(Recordset& rs, const QLocale& locale = QLocale())
{
    rs.setLocale(locale);
    Rows rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<std::string> row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row.push_back(rs.text(i).toStdString());
        rows.push_back(row);
    }
    return rows;
}

} // namespace tsn::testing
