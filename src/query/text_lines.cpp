#include "query/text_lines.h"

#include <algorithm>
#include <cstring>

namespace tsn {

TextLines::TextLines(const QString& text) : starts_{0}
{
    const QStringView in(text);
    const qsizetype size = in.size();
    // Results end their lines in CR LF: those become one LF, the lines between them copied
    // whole into the new text. Without a CR the text is shared, not copied.
    const bool hasReturns = in.contains(u'\r');
    QChar* out = nullptr;
    if (hasReturns) {
        text_.resize(size);
        out = text_.data();
    } else {
        text_ = text;
    }
    const auto next = [&in, size](char16_t ch, qsizetype from) {
        const qsizetype at = in.indexOf(QChar(ch), from);
        return at < 0 ? size : at;
    };
    qsizetype nextReturn = hasReturns ? next(u'\r', 0) : size;
    qsizetype nextFeed = next(u'\n', 0);
    qsizetype read = 0;
    qsizetype written = 0;
    for (;;) {
        const qsizetype lineEnd = std::min(nextReturn, nextFeed);
        const qsizetype length = lineEnd - read;
        if (out && length > 0)
            std::memcpy(out + written, in.data() + read, std::size_t(length) * sizeof(QChar));
        written += length;
        longest_ = std::max(longest_, length);
        if (lineEnd == size)
            break;
        read = lineEnd +
               (in[lineEnd] == u'\r' && lineEnd + 1 < size && in[lineEnd + 1] == u'\n' ? 2 : 1);
        if (out)
            out[written] = QLatin1Char('\n');
        ++written;
        starts_.push_back(written);
        if (nextReturn < read)
            nextReturn = next(u'\r', read);
        if (nextFeed < read)
            nextFeed = next(u'\n', read);
    }
    if (hasReturns)
        text_.truncate(written);
}

qsizetype TextLines::lineLength(qsizetype line) const
{
    const qsizetype end =
        line + 1 < lineCount() ? starts_[std::size_t(line + 1)] - 1 : text_.size();
    return end - lineStart(line);
}

qsizetype TextLines::lineOf(qsizetype position) const
{
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    return std::max<qsizetype>(0, qsizetype(after - starts_.begin()) - 1);
}

} // namespace tsn
