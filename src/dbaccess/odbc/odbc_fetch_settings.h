#pragma once

#include "dbaccess/odbc/odbc_api.h"

#include <cstddef>
#include <functional>

// What a fetch is told of its driver and its limits; apart from the fetch, so that the plan of
// a column can read it without the fetch that uses the plan.
namespace tsn::odbc {

struct FetchSettings {
    // SQL_GETDATA_EXTENSIONS of the driver: which SQLGetData calls it allows next to bound
    // columns and row arrays.
    SQLUINTEGER getDataExtensions = 0;
    // Oracle's NUMBER is decimal, yet its driver may describe it as FLOAT or DOUBLE: reading
    // every number as text keeps every digit, and no NUMBER's text is longer than 172 bytes.
    bool oracleNumbers = false;
    // A driver of a server with typed columns never delivers a character value longer than the
    // column's declared length; SQLite's driver reports the declared size of a column that may
    // hold anything.
    bool sizesAreLimits = true;
    // The precision and scale of DECIMAL and NUMERIC bound their text; psqlODBC reports a
    // precision of its own for a NUMERIC declared without one, which holds far more.
    bool decimalSizesAreLimits = true;
    // SQLite's driver describes a column of a type it does not know (NUMBER, DECIMAL) as text:
    // its declared type then says whether its values are numbers, as SQLite itself decides.
    bool sqliteAffinity = false;
    // Text as SQL_C_CHAR bytes that are UTF-8 already, sparing the driver's conversion to UTF-16
    // and ours back: psqlODBC writes SQL_C_CHAR in the code set of the C locale, which is then
    // UTF-8.
    bool textAsUtf8 = false;
    // Column names through the narrow functions, as UTF-8 (a driver without wide ones).
    bool narrowUtf8 = false;
    // The bound buffers of one row array stay within this many bytes...
    std::size_t blockBytes = std::size_t{8} << 20;
    // ...and hold at most this many rows.
    SQLULEN maxBlockRows = 512;
    // Text and binary buffers hold at most this many characters or bytes per value.
    SQLULEN valueCap = 4000;
    // After every block of rows, with the rows read so far; it may throw to end the read.
    std::function<void(std::size_t rows)> blockRead;
};

} // namespace tsn::odbc
