#include "shell/mod_functions.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>

namespace modFunctions {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five codes it leaves unassigned map
// to the C1 control of the same value, as Windows itself does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte <= 0x9F ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

// Files written by this program are UTF-8; files from the older Windows versions are in the ANSI
// code page, and almost never happen to be valid UTF-8 when they hold anything beyond ASCII.
QString decodeFileText(const QByteArray& bytes)
{
    // Stateless, so a sequence cut off at the end of the file counts as invalid.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}

} // namespace

ReadResult Read_File(const QString& path)
{
    ReadResult result;
    // Opening a folder may succeed on some systems and only fail on reading; say what it is.
    if (QFileInfo(path).isDir()) {
        result.error = QStringLiteral("Is a directory");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        return result;
    }
    result.content = decodeFileText(bytes);
    result.ok = true;
    return result;
}

} // namespace modFunctions
