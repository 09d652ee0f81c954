#pragma once

#include <QString>

class QFileDialog;

namespace tsn {

// Turns the system's "Description|pattern|Description|pattern" filter into Qt's
// "Description (pattern);;…" form. The description stays as the system gives it and the patterns
// follow it in parentheses, so a description that names its own patterns keeps them. "*.*" means
// every file, as it does where the filters come from; here it becomes "*", which also matches a
// name without a dot.
QString toQtFileFilter(const QString& systemFilter);

// Gives the dialog the filter, showing each description as the system wrote it.
void applyFileFilter(QFileDialog& dialog, const QString& systemFilter);

} // namespace tsn
