#pragma once

#include "editor/line_store.h"

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>

#include <vector>

class QPlainTextEdit;
class QTextDocument;

// The script editor's lines as the colouring engine keeps them: the text is the document's, one
// block a line, and what the colouring worked out for a line is the block's user data. So the
// script is held once, and a line keeps its colours when the lines around it come and go.
//
// The colours a line shows live in its layout, out of the undo history (see shown_colours.h);
// showColours() gives the layouts the runs held here, and prints and copies take them from here.
namespace tsn {

class DocumentWriter;

// A line's state as its block holds it; null for a block not worked out yet.
const LineState* blockLineState(const QTextBlock& block);

class BlockLines final : public QObject, public LineStore {
    Q_OBJECT
public:
    // A text assigned goes through `edit`'s own assignment, outside the undo history.
    explicit BlockLines(QPlainTextEdit* edit);

    // The writes the engine makes itself (a marker made a line break, a blank script filled) go
    // through `writer` while it is set, straight into the document while none is (a document
    // without history). Upper-cased keywords are kept back for writeRewrites():
    // an undo must first know whether its rebuild would write anything.
    void setWriter(DocumentWriter* writer) { writer_ = writer; }
    bool hasRewrites() const { return !rewrites_.empty(); }
    void writeRewrites(DocumentWriter& writer);
    // Forgets them: the lines' text stays as it is, and as their state no longer fits it, they
    // count as changed (see changedSince).
    void dropRewrites() { rewrites_.clear(); }

    // Gives the layouts of lines [firstLine, firstLine + count) the colours of their runs; a line
    // not coloured shows its text in the default colour until its turn comes.
    void showColours(int firstLine, int count);

    // Where the document differs from what the colouring last saw of it, by the lines whose text
    // is not what their state was worked out for, when it had `length` characters in `lines`
    // lines: characters [position, position + removed) of then became [position, position +
    // added) of now. The same text throughout gives the whole of it.
    struct Span {
        int position = 0;
        int removed = 0;
        int added = 0;
    };
    Span changedSince(int length, int lines) const;

    int count() const override;
    int length() const override;
    int lineLength(int line) const override { return block(line).length() - 1; }
    int lineStart(int line) const override { return block(line).position(); }
    LineColumn locate(int position) const override;
    QStringView text(int line) const override;
    const LineState* state(int line) const override { return blockLineState(block(line)); }
    std::optional<std::size_t> textHash(int line) const override;

    void assign(QStringView text) override;
    Replaced edited(int position, int removed, QStringView added, int linesBefore) override;
    void breakAtMarker(int line, int column) override;
    void fillWithEmptyLines(int lines) override;
    void uncolour(int line) override;
    void colour(int line, QString&& text, LineState&& state) override;

private:
    struct Rewrite {
        int position = 0;
        QString text; // as many characters as it replaces
    };
    QTextBlock block(int line) const;
    // Null when the writer writes nothing.
    QTextCursor* writeCursor();
    void forgetBlocks();
    // The block's state made to say it is not coloured and holds the text it now holds.
    void refresh(const QTextBlock& block);
    bool intact(const QTextBlock& block) const;

    QPlainTextEdit* edit_;
    QTextDocument* document_;
    DocumentWriter* writer_ = nullptr;
    QTextCursor plainCursor_;
    std::vector<Rewrite> rewrites_;
    // The engine walks neighbouring lines: one block kept, found again from there by steps.
    mutable QTextBlock cached_;
    mutable int cachedLine_ = -1;
    // The text last read, which colouring the line reads again.
    mutable int textLine_ = -1;
    mutable QString text_;
};

} // namespace tsn
