#pragma once

#include <QString>

namespace tsn {

// Text boxes show CR LF and a lone CR as two breaks each; this makes every break a single LF.
inline QString withUnixLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace tsn
