#include "query/result_pane.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace tsn {
namespace {

// A text document pays some microseconds for every block it holds, so a result of 200,000 lines
// as 200,000 blocks costs most of a second before anything shows. The lines go instead some
// dozens to a block, joined by line separators, which every reader of the document turns back
// into line breaks. A block stays small enough to lay out at once when it scrolls into view.
constexpr int kLinesPerBlock = 64;
constexpr qsizetype kCharactersPerBlock = 4096;

QString groupedLines(const QString& text)
{
    QString grouped(text.size(), Qt::Uninitialized);
    QChar* out = grouped.data();
    const QChar* in = text.constData();
    const QChar* const end = in + text.size();
    int lines = 1;
    qsizetype characters = 0;
    while (in < end) {
        const char16_t ch = in->unicode();
        if (ch == u'\r' && in + 1 < end && in[1] == u'\n') {
            in += 2;
            if (lines < kLinesPerBlock && characters < kCharactersPerBlock) {
                *out++ = QChar(QChar::LineSeparator);
                ++lines;
            } else {
                *out++ = QChar(QChar::ParagraphSeparator);
                lines = 1;
                characters = 0;
            }
            continue;
        }
        // A lone CR or LF inside a value starts a block of the document's own.
        if (ch == u'\r' || ch == u'\n' || ch == QChar::ParagraphSeparator) {
            lines = 1;
            characters = 0;
        }
        *out++ = *in++;
        ++characters;
    }
    grouped.truncate(out - grouped.constData());
    return grouped;
}

// Until it is laid out a block counts as one line, and the scroll bar would span blocks rather
// than lines. The counts are known without a layout; true when one changed.
bool setLineCounts(QTextDocument* document)
{
    bool changed = false;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        if (block.layout() && block.layout()->lineCount() > 0)
            continue; // laid out: the layout counted its lines itself
        const int lines = int(block.text().count(QChar(QChar::LineSeparator))) + 1;
        if (block.lineCount() != lines) {
            block.setLineCount(lines);
            changed = true;
        }
    }
    return changed;
}

} // namespace

void showResultText(QPlainTextEdit* pane, const QString& text)
{
    pane->setPlainText(groupedLines(text));
    QTextDocument* document = pane->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // A new width (the window resized or shown) lays the document out anew with every block
    // counted as one line again; the counts are put back each time.
    static const char* const kKept = "tsnLineCountsKept";
    if (!layout->property(kKept).toBool()) {
        layout->setProperty(kKept, true);
        QObject::connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, layout,
                         [layout, document] {
                             static bool inside = false;
                             if (inside || !setLineCounts(document))
                                 return;
                             inside = true;
                             emit layout->documentSizeChanged(layout->documentSize());
                             inside = false;
                         });
    }
    setLineCounts(document);
    emit layout->documentSizeChanged(layout->documentSize());
}

} // namespace tsn
