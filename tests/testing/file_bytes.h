#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tsn::testing {

// The whole file as bytes, or "<missing>" when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace tsn::testing
