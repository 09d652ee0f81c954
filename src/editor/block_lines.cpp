#include "editor/block_lines.h"

#include "editor/colour_formats.h"
#include "editor/line_writes.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>

namespace tsn {

namespace {

constexpr QChar kBlockBreak = QChar::ParagraphSeparator;
// How far the kept block is walked from before the document is asked by number.
constexpr int kWalk = 64;

class LineData final : public QTextBlockUserData {
public:
    LineState state;
    // Of the line's text as it stands, coloured or not: an edit that brings back the same text,
    // or a change the document did not report, is told by it without a copy of the text. None
    // until the line is first coloured or edited.
    std::optional<std::size_t> textHash;
};

// What the document's plain-text assignment makes one line break of each, as the engine does.
QString withLineFeeds(QStringView text)
{
    QString out = text.toString();
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(kBlockBreak, QLatin1Char('\n'));
    return out;
}

// Characters of a text in the document, each line break one.
int documentLength(QStringView text)
{
    int length = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++length)
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    return length;
}

} // namespace

const LineState* blockLineState(const QTextBlock& block)
{
    const auto* data = static_cast<const LineData*>(block.userData());
    return data ? &data->state : nullptr;
}

BlockLines::BlockLines(QPlainTextEdit* edit)
    : QObject(edit), edit_(edit), document_(edit->document())
{
    // Inside an edit block of ours the document tells nothing until it ends: our own writes
    // forget the kept block themselves.
    connect(document_, &QTextDocument::contentsChange, this, &BlockLines::forgetBlocks);
}

void BlockLines::forgetBlocks()
{
    cachedLine_ = -1;
    cached_ = QTextBlock();
    textLine_ = -1;
    text_.clear();
}

QTextBlock BlockLines::block(int line) const
{
    if (cachedLine_ >= 0 && std::abs(line - cachedLine_) <= kWalk) {
        while (cachedLine_ < line) {
            cached_ = cached_.next();
            ++cachedLine_;
        }
        while (cachedLine_ > line) {
            cached_ = cached_.previous();
            --cachedLine_;
        }
        if (cached_.isValid())
            return cached_;
    }
    cached_ = document_->findBlockByNumber(line);
    cachedLine_ = cached_.isValid() ? line : -1;
    return cached_;
}

int BlockLines::count() const
{
    return document_->blockCount();
}

int BlockLines::length() const
{
    return document_->characterCount() - 1;
}

LineStore::LineColumn BlockLines::locate(int position) const
{
    position = std::clamp(position, 0, length());
    const QTextBlock found = document_->findBlock(position);
    cached_ = found;
    cachedLine_ = found.blockNumber();
    return LineColumn{cachedLine_, position - found.position()};
}

QStringView BlockLines::text(int line) const
{
    if (textLine_ != line) {
        text_ = block(line).text();
        textLine_ = line;
    }
    return text_;
}

namespace {

LineData& dataOf(QTextBlock block)
{
    auto* data = static_cast<LineData*>(block.userData());
    if (!data) {
        data = new LineData;
        block.setUserData(data);
    }
    return *data;
}

} // namespace

std::optional<std::size_t> BlockLines::textHash(int line) const
{
    const auto* data = static_cast<const LineData*>(block(line).userData());
    return data ? data->textHash : std::nullopt;
}

void BlockLines::refresh(const QTextBlock& block)
{
    LineData& data = dataOf(block);
    data.state.coloured = false;
    data.textHash = lineTextHash(block.text());
}

bool BlockLines::intact(const QTextBlock& block) const
{
    const auto* data = static_cast<const LineData*>(block.userData());
    return data && data->textHash == lineTextHash(block.text());
}

void BlockLines::assign(QStringView text)
{
    rewrites_.clear();
    const bool undo = document_->isUndoRedoEnabled();
    document_->setUndoRedoEnabled(false);
    edit_->setPlainText(withLineFeeds(text));
    document_->setUndoRedoEnabled(undo);
    forgetBlocks();
    // Every line's data made at once, side by side: what the colouring later allocates for each
    // line (its runs, its layout's formats) then lies together too, and when a quote recolours
    // the rest of the script, what it frees joins up into a few large blocks. Made one by one
    // among those, the data would leave tens of thousands of small holes that a keystroke's
    // allocation has to sort through (a stall of several milliseconds).
    for (QTextBlock at = document_->begin(); at.isValid(); at = at.next())
        at.setUserData(new LineData);
}

LineStore::Replaced BlockLines::edited(int position, int /*removed*/, QStringView added,
                                       int linesBefore)
{
    // The document holds the edit already: its lines are found in it, the replaced ones only
    // by their count.
    forgetBlocks();
    Replaced replaced;
    replaced.addedLength = documentLength(added);
    const QTextBlock first = document_->findBlock(std::clamp(position, 0, length()));
    const QTextBlock last =
        document_->findBlock(std::clamp(position + replaced.addedLength, 0, length()));
    replaced.firstLine = first.blockNumber();
    replaced.addedLines = last.blockNumber() - replaced.firstLine + 1;
    replaced.removedLines = std::max(1, replaced.addedLines - (count() - linesBefore));
    // Where lines came or went, only the first block is sure to be the line it was.
    const bool lineForLine = replaced.removedLines == replaced.addedLines;
    for (QTextBlock at = first;; at = at.next()) {
        if (lineForLine || at == first) {
            const auto* before = static_cast<const LineData*>(at.userData());
            replaced.replacedHashes.push_back(before ? before->textHash : std::nullopt);
        }
        refresh(at);
        if (at == last)
            break;
    }
    replaced.replacedHashes.resize(replaced.removedLines);
    return replaced;
}

QTextCursor* BlockLines::writeCursor()
{
    if (!writer_) {
        plainCursor_ = QTextCursor(document_);
        return &plainCursor_;
    }
    return writer_->begin() ? &writer_->cursor() : nullptr;
}

void BlockLines::breakAtMarker(int line, int column)
{
    QTextCursor* writing = writeCursor();
    if (!writing)
        return;
    const int at = block(line).position() + column - 1;
    QTextCursor& cursor = *writing;
    cursor.setPosition(at);
    cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    cursor.insertText(QString(kBlockBreak));
    forgetBlocks();
    refresh(block(line));
    refresh(block(line + 1));
}

void BlockLines::fillWithEmptyLines(int lines)
{
    QTextCursor* writing = writeCursor();
    if (!writing)
        return;
    QTextCursor& cursor = *writing;
    cursor.setPosition(0);
    cursor.setPosition(length(), QTextCursor::KeepAnchor);
    cursor.insertText(QString(lines, kBlockBreak));
    forgetBlocks();
    for (QTextBlock at = document_->begin(); at.isValid(); at = at.next())
        refresh(at);
}

void BlockLines::uncolour(int line)
{
    if (auto* data = static_cast<LineData*>(block(line).userData()))
        data->state.coloured = false;
}

void BlockLines::colour(int line, QString&& text, LineState&& state)
{
    const QTextBlock at = block(line);
    const QString shown = textLine_ == line ? text_ : at.text();
    if (shown != text) {
        const auto [prefix, suffix] = differingSpan(shown, text);
        rewrites_.push_back(
            {at.position() + int(prefix), text.sliced(prefix, text.size() - prefix - suffix)});
    }
    LineData& kept = dataOf(at);
    kept.state = std::move(state);
    // A text that stays as it was keeps its hash: were the document changed without a word, the
    // line would only count as changed once more than it need.
    if (shown != text || !kept.textHash)
        kept.textHash = lineTextHash(text);
}

void BlockLines::writeRewrites(DocumentWriter& writer)
{
    if (rewrites_.empty())
        return;
    // Each keeps the length of what it replaces, so no position moves.
    for (const Rewrite& rewrite : rewrites_) {
        if (!writer.begin())
            break;
        QTextCursor& cursor = writer.cursor();
        cursor.setPosition(rewrite.position);
        cursor.setPosition(rewrite.position + int(rewrite.text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(rewrite.text);
    }
    rewrites_.clear();
    forgetBlocks();
}

void BlockLines::showColours(int firstLine, int count)
{
    // A layout whose formats change is laid out again when the document is told, once for each
    // stretch of neighbouring lines.
    int dirtyFrom = -1;
    int dirtyTo = -1;
    const auto relayout = [&] {
        if (dirtyFrom >= 0)
            document_->markContentsDirty(dirtyFrom, dirtyTo - dirtyFrom);
        dirtyFrom = -1;
    };
    QTextBlock at = count > 0 ? block(firstLine) : QTextBlock();
    for (int i = 0; i < count && at.isValid(); ++i, at = at.next()) {
        const LineState* state = blockLineState(at);
        const QList<QTextLayout::FormatRange> wanted = state && state->coloured
                                                           ? colourRanges(state->runs)
                                                           : QList<QTextLayout::FormatRange>();
        QTextLayout* layout = at.layout();
        if (layout->formats() == wanted)
            continue;
        layout->setFormats(wanted);
        if (dirtyFrom >= 0 && dirtyTo != at.position())
            relayout();
        if (dirtyFrom < 0)
            dirtyFrom = at.position();
        dirtyTo = at.position() + at.length();
    }
    relayout();
}

BlockLines::Span BlockLines::changedSince(int length, int lines) const
{
    const int nowLines = count();
    const int nowLength = this->length();
    const int most = std::min(lines, nowLines);
    int top = 0;
    for (QTextBlock at = document_->begin(); top < most && intact(at); at = at.next())
        ++top;
    if (top == nowLines && nowLines == lines && nowLength == length)
        return Span{0, length, nowLength}; // only formats changed, somewhere: all painted again
    int bottom = 0;
    for (QTextBlock at = document_->lastBlock(); top + bottom < most && intact(at);
         at = at.previous())
        ++bottom;
    Span span;
    if (top < nowLines) {
        span.position = document_->findBlockByNumber(top).position();
        const int end =
            bottom > 0 ? document_->findBlockByNumber(nowLines - bottom).position() : nowLength;
        span.added = end - span.position;
    } else {
        span.position = nowLength; // lines went at the end
    }
    span.removed = length - nowLength + span.added;
    if (span.removed < 0)
        return Span{0, length, nowLength};
    return span;
}

} // namespace tsn
