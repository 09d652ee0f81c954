#pragma once

#include "browser/name_rule.h"

#include <QString>

// How a table or view name goes into the statement that opens it. A name the connected server
// reads back unchanged when it stands unquoted is written as it is; any other name (lower case on
// Oracle, a reserved word, a space, a ";" or a quote in it ...) goes in double quotes with its
// inner double quotes doubled, so that a double-click can never turn one name into other
// statements.
namespace tsn::browser {

// The rule of the server a dialect names ("Oracle", "PostgreSQL", "SQLite"); any other server,
// or none, gets Oracle's, the strictest.
NameRule nameRuleFor(const QString& dialectName);

bool isPlainName(const QString& name, NameRule rule);

// The name as it goes after "SELECT * FROM ".
QString tableReference(const QString& name, NameRule rule);

} // namespace tsn::browser
