#pragma once

#include "editor/colour_coding.h"
#include "editor/colour_run.h"
#include "editor/line_store.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <memory>
#include <vector>

// The rebuild of the script editor's document, reached without redoing what did not change. The
// result always equals the full rebuild (rebuildScript + readRtf) of the same text: no match of
// the colouring pass crosses a line, so each line is coloured alone, from the lexer's state the
// line before it ended in (inside a literal, a quoted name or a block comment, and which one).
namespace tsn {

// One line of the rebuilt script as the full rebuild shows it: its text, and what the store keeps
// for it.
struct ScriptLine {
    QString text;                // without its line break
    std::vector<ColourRun> runs; // columns of `text`
    LexState startState;         // the lexer's state it was coloured from
    LexState endState;           // and the one the next line starts in
    // False until its text has been coloured; till then `text` is as typed and `runs` empty.
    bool coloured = false;
};

// The full rebuild's result for one line that starts in `startState`.
ScriptLine colourScriptLine(QStringView text, const LexState& startState, bool colourCode,
                            ScriptDialect dialect);

// Keeps the rebuilt script line by line in a store (LineStore): the editor's document, or a list
// of its own. The editor reports each change of its text (as QTextDocument reports it); the
// store's lines [firstLine, firstLine + addedLines) of the Changes are the ones to show anew.
//
// A change colours at most about eagerCharacters() characters before it returns: its own lines
// first, then the lines below whose starting state it changed. What is left over (a quote that
// requotes the rest of a long script, a long text assigned) stays pending, and colourPending()
// goes on with it, top down, a slice at a time. Lines still pending show their text as typed in
// the default colour; text() is the rebuilt text only when nothing is pending.
//
// Positions count a line break as one character, as QTextDocument positions do; toSelStart()
// gives the editor's SelStart, which counts it as CR LF.
class ScriptColouring {
public:
    // The editor's text after the change it reported becomes the rebuilt text when its lines
    // [firstLine, firstLine + removedLines) are replaced by this object's lines
    // [firstLine, firstLine + addedLines). Every other line is unchanged in text and colour.
    struct Changes {
        int firstLine = 0;
        int removedLines = 0;
        int addedLines = 0;
        // Where the caret goes; nothing is left selected.
        int caretLine = 0;
        int caretColumn = 0;
        int caretPosition = 0;
        int selStart = 0;
        // The edit left the script as it was: it only wrote into the filler lines.
        bool scriptUnchanged = false;
    };

    // Over a list of lines of its own.
    ScriptColouring();
    // Over `lines`, which it does not own; they are taken as they are, none of them coloured.
    explicit ScriptColouring(LineStore& lines);
    ~ScriptColouring();
    ScriptColouring(const ScriptColouring&) = delete;
    ScriptColouring& operator=(const ScriptColouring&) = delete;

    // The editor's key filter for each typed character (see scriptKeyFilter); it keeps the
    // pending line break that the next rebuild consumes.
    void keyFilter(int& keyAscii);
    bool pendingLineBreak() const { return pendingLineBreak_; }

    // Read by the next rebuild, which then recolours every line.
    void setColourCode(bool on);
    bool colourCode() const { return colourCode_; }
    // The rules literals and comments are read by; also read by the next rebuild.
    void setDialect(ScriptDialect dialect);
    ScriptDialect dialect() const { return dialect_; }

    // The program assigned the whole text (any line break form); the rebuild follows. An edit
    // that leaves the script blank fills it with kEmptyScriptLines empty lines; a text that the
    // program assigns or rebuilds as it stands is never filled, so that an empty script (a new
    // window's, an empty file's) stays empty and no line the user did not write reaches a file.
    Changes setText(QStringView text, int caretPosition = 0);
    // The editor replaced `removed` characters at `position` of the last rebuilt text by `added`
    // (CR LF, CR, LF or U+2029 break lines); the caret is behind the added text unless given.
    Changes edit(int position, int removed, QStringView added);
    // An undo or a redo (fillBlank false) brings back a text as it was, blank or not.
    Changes edit(int position, int removed, QStringView added, int caretPosition,
                 bool fillBlank = true);
    // A rebuild without a change of the text (the window was activated, the caret moved there).
    Changes rebuild(int caretPosition);

    // How much a change colours before it leaves the rest pending; at least one line is coloured.
    void setEagerCharacters(int characters) { eagerCharacters_ = std::max(1, characters); }
    int eagerCharacters() const { return eagerCharacters_; }
    bool pending() const { return pendingFrom_ >= 0; }
    // Goes on with the pending lines for about `characters` characters of recoloured text. The
    // lines [firstLine, firstLine + addedLines) came back recoloured, one for one
    // (removedLines == addedLines); the caret fields are not set.
    Changes colourPending(int characters);

    // The empty lines at the end that the editor filled a blank script with and that nothing has
    // been written into since. They are the editor's, not the script's: a line typed into them
    // makes it and the lines above it the script's, and a line break typed there stays filler.
    int fillerLines() const { return filler_; }
    // What an undo or a redo brings back: at most the empty lines at the end.
    void setFillerLines(int lines);
    // The script without the filler lines: its lines and where it ends (line breaks count one).
    int scriptLineCount() const { return lineCount() - filler_; }
    int scriptLength() const;

    int lineCount() const { return lines_.count(); }
    ScriptLine line(int index) const;
    // Line breaks count one. Both as the last rebuild left them.
    int length() const { return length_; }
    int linesRebuilt() const { return knownLines_; }
    // The editor's Text: lines joined by CR LF.
    QString text() const;

    int lineStart(int line) const;
    int toSelStart(int position) const;
    int fromSelStart(int selStart) const;

private:
    using LineColumn = LineStore::LineColumn;
    LineColumn locate(int position) const { return lines_.locate(position); }
    Changes finish(int firstLine, int lineCount, int caretPosition, bool fillBlank,
                   int linesBefore);
    void followFiller(int firstLine, int added, int linesBefore, bool fillBlank);
    // Keeps the pending span over the lines it covered when [first, first + count) became
    // [first, first + added).
    void followPending(int first, int count, int added);
    bool scriptUnchanged(const LineStore::Replaced& replaced, int scriptBefore,
                         int scriptBelow) const;
    // Colours the change's lines [firstLine, firstLine + added), then the lines below whose
    // starting state it changed (counted into removed and added), within the eager budget.
    void colourChange(int firstLine, int& removed, int& added);
    bool needsColour(int line, const LexState& state) const;
    bool coloured(int line) const;
    // Colours the line from `state`, which becomes the one the next line starts in; gives what it
    // cost against the budget.
    int colourLine(int line, LexState& state);
    LexState endState(int line) const;
    void addPending(int from, int to);

    std::unique_ptr<LineStore> ownLines_;
    LineStore& lines_;
    // As the last rebuild left them: a store that shows the text holds the user's edit already.
    int length_ = 0;
    int knownLines_ = 1;
    int filler_ = 0;
    bool colourCode_ = true;
    ScriptDialect dialect_ = ScriptDialect::Oracle;
    bool allDirty_ = true;
    bool pendingLineBreak_ = false;
    int eagerCharacters_ = 20000;
    // Every line above pendingFrom_ is coloured from the state the line before it ends in. From
    // there on, up to pendingTo_, any line may be stale; below it, a line is stale only when the
    // state it was coloured from is not the one the line above it now ends in. -1: none pending.
    int pendingFrom_ = -1;
    int pendingTo_ = -1;
};

} // namespace tsn
