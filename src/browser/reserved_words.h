#pragma once

#include "browser/name_rule.h"

#include <QString>

namespace tsn::browser {

// A word the server will not read as a name where it stands unquoted ("COMMENT", "FILE",
// "SESSION" and "LEVEL" on Oracle; "order" and "user" everywhere). Case does not matter.
bool isReservedWord(const QString& name, NameRule rule);

} // namespace tsn::browser
