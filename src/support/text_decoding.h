#pragma once

#include <QByteArrayView>
#include <QString>

namespace tsn {

// Text written by this program is UTF-8; text from the older Windows versions is in the ANSI code
// page (Windows-1252), and almost never happens to be valid UTF-8 when it holds anything beyond
// ASCII. So: UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString decodeUtf8OrWindows1252(QByteArrayView bytes);

} // namespace tsn
