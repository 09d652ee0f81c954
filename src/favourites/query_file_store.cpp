#include "favourites/query_file_store.h"

#include "dbaccess/app_error.h"
#include "platform/application.h"

#include <QByteArrayView>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace tsn {
namespace {

constexpr long kErrInvalidCall = 5;
constexpr long kErrSubscript = 9;
constexpr long kErrDeviceIo = 57;
constexpr long kErrFileAccess = 75;
constexpr long kErrPathNotFound = 76;
constexpr long kErrDuplicateKey = 457;

[[noreturn]] void fail(long number, const QString& description)
{
    throw AppError(number, application::title(), description);
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five codes it leaves unassigned map to
// the C1 control of the same value, as Windows itself does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The older Windows versions wrote this file in the ANSI code page and this one appends UTF-8, so
// one file can hold both: each line decides for itself.
QString decodeLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text.resize(bytes.size());
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte <= 0x9F ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

} // namespace

CQueryFile& ColQueryFiles::Add(const QString& QueryName, const QString& FileName,
                               const QString& sKey)
{
    if (!sKey.isEmpty()) {
        const bool taken = std::any_of(entries_.begin(), entries_.end(),
                                       [&](const Entry& entry) { return entry.key == sKey; });
        if (taken)
            fail(kErrDuplicateKey,
                 QStringLiteral("This key is already associated with an element of this "
                                "collection"));
    }
    auto item = std::make_unique<CQueryFile>();
    item->setQueryName(QueryName);
    item->setFileName(FileName);
    entries_.push_back(Entry{sKey, std::move(item)});
    return *entries_.back().item;
}

std::size_t ColQueryFiles::positionOf(int index) const
{
    if (index < 1 || index > Count())
        fail(kErrSubscript, QStringLiteral("Subscript out of range"));
    return static_cast<std::size_t>(index - 1);
}

std::size_t ColQueryFiles::positionOf(const QString& key) const
{
    if (!key.isEmpty()) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].key == key)
                return i;
    }
    fail(kErrInvalidCall, QStringLiteral("Invalid procedure call or argument"));
}

CQueryFile& ColQueryFiles::Item(int index)
{
    return *entries_[positionOf(index)].item;
}

const CQueryFile& ColQueryFiles::Item(int index) const
{
    return *entries_[positionOf(index)].item;
}

CQueryFile& ColQueryFiles::Item(const QString& key)
{
    return *entries_[positionOf(key)].item;
}

const CQueryFile& ColQueryFiles::Item(const QString& key) const
{
    return *entries_[positionOf(key)].item;
}

void ColQueryFiles::Remove(int index)
{
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(positionOf(index)));
}

void ColQueryFiles::Remove(const QString& key)
{
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(positionOf(key)));
}

QString favouritesFile()
{
    return application::folder() + QStringLiteral("/Queries/Queries.dat");
}

ColQueryFiles Load_Favourites(const QString& path)
{
    ColQueryFiles favourites;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return favourites;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ColQueryFiles();

    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    // CR LF ends a line, and so do a lone CR and a lone LF; a last line may lack its line end.
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n')
            ++end;
        const QByteArrayView line = rest.first(end);
        qsizetype next = end;
        if (next < rest.size())
            next += rest[next] == '\r' && next + 1 < rest.size() && rest[next + 1] == '\n' ? 2 : 1;
        rest = rest.sliced(next);

        // A line without "|" would once have emptied the whole list; it only costs itself now.
        const QString text = decodeLine(line);
        const qsizetype bar = text.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        favourites.Add(text.first(bar), text.sliced(bar + 1));
    }
    return favourites;
}

FavouritesAppend::FavouritesAppend(const QString& path) : file_(path)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        fail(kErrPathNotFound, QStringLiteral("Path not found"));
    // Appended to and never rewritten, so QSaveFile's write-then-replace has nothing to protect:
    // a failed append leaves every earlier line as it was.
    if (QFileInfo(path).isDir() || !file_.open(QIODevice::WriteOnly | QIODevice::Append))
        fail(kErrFileAccess, QStringLiteral("Path/File access error: ") + file_.errorString());
    if (file_.size() > 0) {
        QFile reader(path);
        if (reader.open(QIODevice::ReadOnly) && reader.seek(reader.size() - 1)) {
            const QByteArray last = reader.read(1);
            needsLineEnd_ = last.size() == 1 && last[0] != '\n' && last[0] != '\r';
        }
    }
}

void FavouritesAppend::Write_Favourite(const QString& QueryName, const QString& FileName)
{
    QByteArray line;
    if (needsLineEnd_)
        line += "\r\n";
    line += QueryName.toUtf8() + '|' + FileName.toUtf8() + "\r\n";
    if (file_.write(line) != line.size() || !file_.flush())
        fail(kErrDeviceIo, QStringLiteral("Device I/O error: ") + file_.errorString());
    needsLineEnd_ = false;
}

void Append_Favourite(const QString& QueryName, const QString& FileName, const QString& path)
{
    FavouritesAppend(path).Write_Favourite(QueryName, FileName);
}

} // namespace tsn
