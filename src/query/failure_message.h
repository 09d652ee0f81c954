#pragma once

#include <QString>

namespace tsn {

// The line a failed statement leaves in the messages pane: the description without its line
// feeds (carriage returns stay), four spaces, and the statement's first 30 characters in
// "(...)" - the "..." is there even when the statement is shorter.
QString failureMessage(const QString& description, const QString& statement);

} // namespace tsn
