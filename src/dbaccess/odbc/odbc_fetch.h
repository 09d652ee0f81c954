#pragma once

#include "dbaccess/odbc/odbc_api.h"
#include "dbaccess/odbc/odbc_fetch_settings.h"
#include "dbaccess/recordset.h"

#include <functional>
#include <memory>

// Reading a result set into a recordset: many rows per round trip (a row array, bound by
// column), buffers sized from the column descriptions with a cap, and every value longer than
// its buffer read again whole with SQLGetData, in the way the driver's SQL_GETDATA_EXTENSIONS
// allows. Only what the ODBC standard guarantees for those answers is asked of a driver.
namespace tsn::odbc {

// How the rows of a result were read.
enum class FetchPath {
    // A row array; a value longer than its buffer is read again from its row after SQLSetPos
    // (SQL_GD_BLOCK and SQL_GD_BOUND), or no column can hold one.
    RowArray,
    // One row at a time, a long value read again from its bound column (SQL_GD_BOUND only).
    RowsRereadBound,
    // One row at a time, every column from the first long one on left unbound and read with
    // SQLGetData in column order (neither).
    RowsUnboundTail,
};

// fail throws the AppError for a failed call on the statement.
using FailHandler = std::function<void(const Handle& statement)>;

// Reads the rows of the statement's current result set, at most maxRecords when that is above
// zero: no row past the limit is fetched. path, when given, receives the way they were read.
std::unique_ptr<Recordset> fetchRecordset(const Handle& statement, const FetchSettings& settings,
                                          long maxRecords, const FailHandler& fail,
                                          FetchPath* path = nullptr);

} // namespace tsn::odbc
