#pragma once

#include "support/app_error.h"

#include <QString>

#include <vector>

// What an ODBC driver says about a failure, turned into the program's error triple.
namespace tsn::odbc {

struct DiagRecord {
    QString sqlState;
    long nativeError = 0;
    QString message;
};

// The server's own message: without the "[vendor][driver]" prefixes, without the native code
// that some drivers repeat at the end (" (1)"), and without psqlODBC's closing remark.
QString cleanMessage(const QString& message, long nativeError);

enum class Phase { Connect, Statement };

// kErrRejected for a statement the server refused; kErrDataAccess for every failure to connect,
// a lost connection (connectionDead, SQLSTATE class 08, the server shutting down), the driver
// manager (IM...) and the driver's own failures.
long errorNumber(const std::vector<DiagRecord>& records, Phase phase, bool connectionDead);

// The cleaned messages, repeats dropped, as one text of lines ended by CR LF, also where a
// message breaks its own lines: a pane that drops line feeds still shows ORA-06550 and the
// PLS-00201 under it on lines of their own, never run into one another.
QString joinMessages(const QStringList& messages);

// What the server said with a success: each record's cleaned message, in order, but the
// driver's remarks on its own work (a value read again whole, an option it changed); notices that
// a driver joined into one record ("NOTICE: a;WARNING: b") each on its own.
QStringList serverMessages(const std::vector<DiagRecord>& records);

// Oracle's ORA-24344: the unit was stored, but with compilation errors, so it cannot run.
bool compiledWithErrors(const std::vector<DiagRecord>& records);

// The AppError for a failure: number as above, source "ODBC", the cleaned messages joined as
// joinMessages does (fallback when the driver said nothing), every occurrence of the password
// masked.
AppError makeError(const std::vector<DiagRecord>& records, Phase phase, bool connectionDead,
                   const QString& password, const QString& fallback);

} // namespace tsn::odbc
