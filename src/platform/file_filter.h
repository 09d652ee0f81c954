#pragma once

#include <QString>

namespace tsn {

// Turns the system's "Description|pattern|Description|pattern" filter into Qt's
// "Description (pattern);;…" form. A description that already names its pattern is kept as it is.
QString toQtFileFilter(const QString& systemFilter);

} // namespace tsn
