#include "query/shown_text.h"

#include "dbaccess/value_text.h"

#include <algorithm>
#include <cstring>

namespace tsn {
namespace {

qsizetype firstLineEnd(QStringView text)
{
    const qsizetype limit = std::min(text.size(), kShownCharacters);
    for (qsizetype i = 0; i < limit; ++i)
        if (text[i] == u'\n' || text[i] == u'\r')
            return i;
    return limit;
}

} // namespace

QString shownText(QString text)
{
    qsizetype end = firstLineEnd(text);
    if (end == text.size())
        return text;
    // Never half a surrogate pair.
    if (end > 0 && text[end - 1].isHighSurrogate())
        --end;
    text.truncate(end);
    return text;
}

QString shownCellText(const CellView& cell, const QLocale& locale)
{
    std::string_view bytes = cell.bytes;
    if (cell.kind == CellKind::Text) {
        // A character is at most 4 bytes: no more than this can be shown.
        const std::size_t limit =
            std::min(bytes.size(), static_cast<std::size_t>(kShownCharacters) * 4);
        // memchr, not a loop over the bytes: this runs for every cell painted.
        std::size_t end = limit;
        if (const void* feed = std::memchr(bytes.data(), '\n', limit))
            end = static_cast<std::size_t>(static_cast<const char*>(feed) - bytes.data());
        if (const void* ret = std::memchr(bytes.data(), '\r', end))
            end = static_cast<std::size_t>(static_cast<const char*>(ret) - bytes.data());
        if (end == limit && limit < bytes.size())
            while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
                --end; // cut before a whole character
        bytes = bytes.substr(0, end);
    } else if (cell.kind == CellKind::Binary) {
        bytes = bytes.substr(0, static_cast<std::size_t>(kShownCharacters) / 2);
    } else {
        return shownText(cellText(cell, locale));
    }
    return shownText(cellText({cell.kind, bytes}, locale));
}

} // namespace tsn
