#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The texts only Oracle has: its stored units' errors and its server output.
namespace tsn::oracleUnits {

// A stored PL/SQL unit as the dictionary names it.
struct StoredUnit {
    QString owner; // empty: the user's own schema
    QString name;
    // The TYPE values of its errors: "PROCEDURE", "PACKAGE BODY", ...
    QStringList types;
};

// The unit a CREATE [OR REPLACE] PROCEDURE | FUNCTION | PACKAGE [BODY] | TRIGGER | TYPE [BODY] |
// JAVA SOURCE | LIBRARY statement stores, or an ALTER ... COMPILE compiles again; nullopt for any
// other statement. Comments before it are passed over; a name in double quotes keeps its case.
std::optional<StoredUnit> unitOf(const QString& statement);

// The unit's errors, in the server's order: the columns LINE, POSITION and TEXT.
QString errorsQuery(const StoredUnit& unit);

// One error as the messages pane shows it, its text on one line.
QString errorLine(const QString& line, const QString& position, const QString& text);

} // namespace tsn::oracleUnits

namespace tsn::oracleServerOutput {

QString enableStatement();
QString disableStatement();
// A block of two output markers: the next line, and the status (0 while there was one).
QString nextLineBlock();

} // namespace tsn::oracleServerOutput
