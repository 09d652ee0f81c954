#include "browser/node_keys.h"

#include <algorithm>

namespace tsn::browser {

int UniqueKeyCounter::next()
{
    current_ = current_ == kWrapAfter ? 1 : current_ + 1;
    return current_;
}

QString uniqueKey(const QString& text, int number)
{
    // Only spaces count as blank here: a tab or a line break is part of the name.
    const bool blank =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char(' '); });
    return (blank ? QStringLiteral("X") : text) + QString::number(number);
}

} // namespace tsn::browser
