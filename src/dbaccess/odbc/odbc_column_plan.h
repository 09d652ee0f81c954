#pragma once

#include "dbaccess/odbc/odbc_api.h"
#include "dbaccess/odbc/odbc_fetch_settings.h"

#include <string>

// How one column of a result is read: the C type asked of the driver, the buffer for one value,
// and whether a value can be longer than that buffer. Pure rules over the driver's description
// of the column, no ODBC calls.
namespace tsn::odbc {

enum class Read { Text, Utf8, Integer, Int64, Number, Timestamp, Date, Real, Binary };

struct ColumnDescription {
    SQLSMALLINT type = 0;   // SQLDescribeCol's data type
    SQLULEN size = 0;       // its column size
    SQLSMALLINT digits = 0; // its decimal digits (a scale)
    std::string typeName;   // SQL_DESC_TYPE_NAME: the server's own name of the type
    bool isUnsigned = false;
};

struct ColumnPlan {
    SQLSMALLINT cType = SQL_C_WCHAR;
    Read read = Read::Text;
    SQLLEN width = 0;         // bytes of one value's buffer
    SQLLEN terminator = 0;    // bytes the driver spends on a closing null
    bool mayTruncate = false; // a value can be longer than the buffer
};

// Character types whose declared length bounds their values get a buffer that no value of that
// length can exceed, in the widest encoding of a character (4 bytes in UTF-8, 2 units in
// UTF-16). Types without a native mapping (zoned timestamps, intervals, times, a driver's own
// type codes) are read as the driver's text; their sizes are not taken as limits.
ColumnPlan planColumn(const ColumnDescription& column, const FetchSettings& settings);

} // namespace tsn::odbc
