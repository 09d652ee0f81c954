#pragma once

#include "editor/line_writes.h"
#include "editor/script_colouring.h"
#include "editor/typing_steps.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QEvent;
class QKeyEvent;
class QPlainTextEdit;
class QTextDocument;
class QTimer;
class QWidget;

// Keeps a script editor's document rebuilt: keywords upper-cased and coloured, Enter turned into a
// line break where the caret was, an empty script filled with empty lines. It attaches to an
// existing QPlainTextEdit, which owns it, and rebuilds after every change of its text, touching
// only the lines that changed.
//
// Every change of the text that this object did not make itself counts as the user's: typing,
// pasting, cutting, deleting, undo and redo, and any change other code makes through the widget
// or a cursor on its document. Code that assigns a script (a file opened, the query template)
// calls setText() instead.
//
// A change colours its own lines and what it changes below them at once, up to a bound; lines
// beyond that (a quote typed into a long script, a long script assigned) are coloured in idle
// slices of a few milliseconds, top down. The colours are kept in the lines' layouts, out of the
// undo history (see block_lines.h), so an undo never has colours to take back; what the slices
// change of the text (keywords upper-cased) joins the undo step on top at the time. So an undo
// takes back with a step what the slices wrote while it was on top; when that was the colouring
// below an earlier quote still under way, the slices write it again and that step can no longer
// be redone.
//
// Undo takes back the user's edits, each together with what its rebuild wrote, and never a
// rebuild alone; typing goes back a word at a time (a word with the spaces or marks typed after
// it), a line break on its own. Assigning the text starts the undo history again, and so does
// switching the colour coding or the server's rules when that rewrites the text (keywords
// upper-cased); a switch that changes only colours leaves the history as it was.
namespace tsn {

class BlockLines;

class ScriptEditor : public QObject {
    Q_OBJECT
public:
    // The rules of the server the script runs on, asked at every rebuild: a login to another
    // server recolours the script. Without it, Oracle's.
    using DialectSource = std::function<ScriptDialect()>;

    // Rich text pasted into the editor arrives as plain text: the editor keeps no formatting of
    // its own.
    explicit ScriptEditor(QPlainTextEdit* edit, DialectSource dialect = {});
    ~ScriptEditor() override;
    ScriptEditor(const ScriptEditor&) = delete;
    ScriptEditor& operator=(const ScriptEditor&) = delete;

    QWidget* widget() const;

    // Recolours from the current text with the caret where it is now (an option may have changed,
    // the window was activated): the caret stays there with nothing selected and the editor gets
    // the focus. Does nothing while a rebuild is being applied.
    void rebuild();

    // The program's assignment of the whole script (CR LF, CR or LF line breaks), rebuilt at once
    // with the caret at the start. The undo history starts again; userEdited() is not emitted.
    void setText(const QString& text);

    // The editor's Text: line breaks as CR LF. Colours whatever is still pending first, so that
    // the text is the whole rebuild's (keywords upper-cased everywhere).
    QString text();
    // The script: text() without the filler lines a blank script was filled with, which are the
    // editor's and never saved, printed, copied or run.
    QString script();
    // Where the script ends in the document; the filler lines, if any, follow.
    int scriptEnd() const { return colouring_.scriptLength(); }
    // Colours what is still pending now rather than in idle time: before the document is printed
    // or read in any other way than through text().
    void finishColouring();
    // Lines below a change (a quote that requotes the rest of a long script) or of a long script
    // just assigned that are still to be coloured; they are, a short slice at a time, whenever
    // the event loop is idle.
    bool colouringPending() const { return colouring_.pending(); }
    // The caret as a count of characters of text() before it.
    int selStart() const;

    // Set by Enter until the rebuild that follows it consumes it.
    bool pendingLineBreak() const { return colouring_.pendingLineBreak(); }

    // The rebuilt script, line by line.
    const ScriptColouring& colouring() const { return colouring_; }

signals:
    // The user changed the script; emitted once per change, after its rebuild. A change that
    // only wrote into the filler lines and left them filler changed no script.
    void userEdited();
    // A rebuild has been applied to the editor, also one that had nothing to change.
    void rebuilt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A change of the document not yet handed to the engine: characters [from, from + removed)
    // of the engine's text became characters [from, from + added) of the document.
    struct PendingChange {
        bool any = false;
        int from = 0;
        int removed = 0;
        int added = 0;
        bool byUser = true;
    };
    enum class Step { Edit, Undo, Redo };

    void contentsChange(int position, int removed, int added);
    void contentsChanged();
    bool keyPress(QKeyEvent* event);
    bool editsWithoutText(const QKeyEvent& event) const;
    void dispatchAsOneEdit(QEvent* event, bool joinPrevious = false);
    void rebuildNow();
    // The rebuild itself; true when it followed an edit of the user's.
    bool runRebuild();
    PendingChange takePendingChange();
    PendingChange differences() const;
    Step historyStep() const;
    void rememberHistory();
    // Records the filler after an edit, or brings back what it was after the step an undo
    // went back to (the history had undoBefore steps before this rebuild).
    void followFillerHistory(int undoBefore);
    bool rebuildIsLong(const PendingChange& change) const;
    bool wouldWrite(const ScriptColouring::Changes& changes);
    // Writes what the rebuild kept back and shows the colours of the lines it changed; the
    // writer is closed before the caret is placed.
    void apply(const ScriptColouring::Changes& changes, std::optional<DocumentWriter>& writer);
    void placeCaret(int position);
    void colourSlice();
    void scheduleSlice();
    // Colours pending lines for about `characters` characters, and shows them.
    ScriptColouring::Changes colourPendingPiece(int characters);
    void syncOption();
    ScriptDialect dialect() const;
    int caretPosition() const;
    int documentLength() const;
    QString documentText(int from, int count) const;

    QPlainTextEdit* widget_ = nullptr;
    DialectSource dialect_;
    QTextDocument* document_ = nullptr;
    // The document's lines as the colouring keeps them; a child of the widget.
    BlockLines* blocks_ = nullptr;
    ScriptColouring colouring_;
    PendingChange pending_;
    // Our own writes to the document: the changes they report are not the user's.
    int ownEdits_ = 0;
    // An input event on its way to the editor inside an edit block of ours.
    bool dispatching_ = false;
    // The undo history as the last rebuild left it, to tell an undo or a redo from an edit.
    bool commandAdded_ = false;
    int undoSteps_ = 0;
    int redoSteps_ = 0;
    TypingSteps typing_;
    // The filler lines after each step of the undo history, by its number of undo steps.
    std::vector<int> fillerByStep_;
    QTimer* slice_ = nullptr;
    // The view was painted since the last idle slice.
    bool painted_ = false;
    bool sliceQueued_ = false;
};

} // namespace tsn
