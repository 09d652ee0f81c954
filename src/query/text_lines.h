#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The lines of a text, for a view that lays out only the lines it shows. The text is kept as it
// was given and read as a text box reads it back: each line break (CR LF, a lone CR or a lone LF)
// counts as one LF. Positions are indexes into that plain text.
namespace tsn {

class TextLines {
public:
    TextLines();
    explicit TextLines(const QString& text);

    // The characters of the plain text.
    qsizetype size() const { return size_; }
    // The plain text itself, or a piece of it; the whole is made on demand for a text with CRs.
    QString plainText() const;
    QString plainMid(qsizetype position, qsizetype length) const;
    QChar at(qsizetype position) const;

    // An empty text is one empty line; a text that ends in a line break ends in an empty line.
    qsizetype lineCount() const { return qsizetype(lines_.size()); }
    qsizetype lineStart(qsizetype line) const { return lines_[std::size_t(line)].plain; }
    qsizetype lineLength(qsizetype line) const;
    QStringView line(qsizetype line) const
    {
        return QStringView(text_).sliced(lines_[std::size_t(line)].raw, lineLength(line));
    }
    // The line that holds a position; the end of the text belongs to the last line.
    qsizetype lineOf(qsizetype position) const;
    // The characters of the longest line.
    qsizetype longestLine() const { return longest_; }

private:
    struct Start {
        qsizetype plain; // in the plain text
        qsizetype raw;   // in the text as given
    };

    QString text_;
    std::vector<Start> lines_;
    qsizetype size_ = 0;
    qsizetype longest_ = 0;
    bool hasReturns_ = false;
};

} // namespace tsn
