#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The lines of a text, for a view that lays out only the lines it shows: the text with each line
// break (CR LF, a lone CR or a lone LF) made one LF, as a text box reads back, and where every
// line starts. A position is an index into that text.
namespace tsn {

class TextLines {
public:
    TextLines() : starts_{0} {}
    explicit TextLines(const QString& text);

    const QString& text() const { return text_; }
    // An empty text is one empty line; a text that ends in a line break ends in an empty line.
    qsizetype lineCount() const { return qsizetype(starts_.size()); }
    qsizetype lineStart(qsizetype line) const { return starts_[std::size_t(line)]; }
    qsizetype lineLength(qsizetype line) const;
    QStringView line(qsizetype line) const
    {
        return QStringView(text_).sliced(lineStart(line), lineLength(line));
    }
    // The line that holds a position; the end of the text belongs to the last line.
    qsizetype lineOf(qsizetype position) const;
    // The characters of the longest line.
    qsizetype longestLine() const { return longest_; }

private:
    QString text_;
    std::vector<qsizetype> starts_;
    qsizetype longest_ = 0;
};

} // namespace tsn
