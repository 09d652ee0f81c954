#pragma once

#include "editor/colour_run.h"
#include "sql/sql_lexer.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstddef>
#include <optional>
#include <vector>

// Where the colouring engine finds a script's lines and keeps what it worked out for each. The
// editor's store is its document (one block a line); the engine's own list serves without one.
namespace tsn {

// What the colouring worked out for one line.
struct LineState {
    LexState startState; // the lexer's state it was coloured from
    LexState endState;   // and the one the next line starts in
    std::vector<ColourRun> runs;
    // False until its text has been coloured; till then `runs` say nothing.
    bool coloured = false;
};

// What tells an edit that brought back the same text without a copy of the text.
std::size_t lineTextHash(QStringView text);

class LineStore {
public:
    struct LineColumn {
        int line = 0;
        int column = 0;
    };
    // Lines [firstLine, firstLine + removedLines) became [firstLine, firstLine + addedLines).
    struct Replaced {
        int firstLine = 0;
        int removedLines = 0;
        int addedLines = 0;
        int addedLength = 0; // line breaks count one
        // The text hashes of the replaced lines, where still known.
        QVarLengthArray<std::optional<std::size_t>, 4> replacedHashes;
    };

    virtual ~LineStore() = default;

    virtual int count() const = 0;
    // Line breaks count one, as QTextDocument positions do.
    virtual int length() const = 0;
    virtual int lineLength(int line) const = 0;
    virtual int lineStart(int line) const = 0;
    virtual LineColumn locate(int position) const = 0;
    // Valid until the next call, or a change of the lines.
    virtual QStringView text(int line) const = 0;
    // Null for a line nothing has been worked out for yet (it is not coloured).
    virtual const LineState* state(int line) const = 0;
    // Of the line's text as it stands (upper-cased where coloured), where known.
    virtual std::optional<std::size_t> textHash(int line) const = 0;

    // The whole text assigned (any line break form); no line is coloured.
    virtual void assign(QStringView text) = 0;
    // The user's edit: characters [position, position + removed) of the text as the last rebuild
    // left it were replaced by `added` (CR LF, CR, LF or U+2029 break lines). A store that shows
    // the text may hold it already. `linesBefore` is the count of lines before the edit. The
    // lines it gives back are not coloured.
    virtual Replaced edited(int position, int removed, QStringView added, int linesBefore) = 0;
    // The engine's own writes of text that change lines: the Enter marker before `column` becomes
    // a line break; the whole text becomes `lines` + 1 empty lines. The lines written are not
    // coloured.
    virtual void breakAtMarker(int line, int column) = 0;
    virtual void fillWithEmptyLines(int lines) = 0;
    virtual void uncolour(int line) = 0;
    // The line coloured: its rebuilt text (the same length, keywords upper-cased) and its state.
    virtual void colour(int line, QString&& text, LineState&& state) = 0;
};

} // namespace tsn
