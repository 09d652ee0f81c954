#include "editor/script_editor.h"

#include "editor/block_lines.h"
#include "editor/line_writes.h"
#include "platform/busy_pointer.h"
#include "support/options.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tsn {

namespace {

constexpr QChar kBlockBreak = QChar::ParagraphSeparator;

// Beyond these a rebuild shows the busy pointer; a keystroke stays far below them.
constexpr int kLongRebuildLines = 400;
constexpr int kLongRebuildCharacters = 20000;

// How far an undo or a redo may go on past a step that held only a rebuild.
constexpr int kMaxExtraSteps = 64;

// What a change colours before it returns (more than a screenful), and the work of one idle
// slice: small pieces until the slice's time is up, so that the event loop gets back in time.
constexpr int kEagerCharacters = 16000;
constexpr int kPieceCharacters = 1000;
constexpr qint64 kSliceNanoseconds = 3'000'000;

bool colourCodingOn()
{
    return modFunctions::Options().ColourCodeScript == 1;
}

// The rules of the server the scripts run on: with them a literal or a comment can begin or end
// elsewhere, so a change recolours every line.
bool settingsChanged(const ScriptColouring& colouring, ScriptDialect dialect)
{
    return colouring.colourCode() != colourCodingOn() || colouring.dialect() != dialect;
}

} // namespace

ScriptEditor::ScriptEditor(QPlainTextEdit* edit, DialectSource dialect)
    : QObject(edit), widget_(edit), dialect_(std::move(dialect)), document_(edit->document()),
      blocks_(new BlockLines(edit)), colouring_(*blocks_)
{
    colouring_.setEagerCharacters(kEagerCharacters);
    slice_ = new QTimer(this);
    slice_->setSingleShot(true);
    slice_->setInterval(0);
    connect(slice_, &QTimer::timeout, this, &ScriptEditor::colourSlice);
    widget_->installEventFilter(this);
    widget_->viewport()->installEventFilter(this);
    connect(document_, &QTextDocument::contentsChange, this, &ScriptEditor::contentsChange);
    connect(document_, &QTextDocument::contentsChanged, this, &ScriptEditor::contentsChanged);
    connect(document_, &QTextDocument::undoCommandAdded, this, [this] {
        if (ownEdits_ == 0)
            commandAdded_ = true;
    });
    // What the editor holds already is not ours to report; the first rebuild colours it.
    if (documentLength() > 0)
        pending_ = {true, 0, documentLength(), documentLength(), false};
    rememberHistory();
}

ScriptEditor::~ScriptEditor() = default;

QWidget* ScriptEditor::widget() const
{
    return widget_;
}

QString ScriptEditor::text()
{
    finishColouring();
    QString text = documentText(0, documentLength());
    text.replace(kBlockBreak, QLatin1String("\r\n"));
    return text;
}

QString ScriptEditor::script()
{
    finishColouring();
    QString text = documentText(0, scriptEnd());
    text.replace(kBlockBreak, QLatin1String("\r\n"));
    return text;
}

int ScriptEditor::selStart() const
{
    const QTextCursor cursor = widget_->textCursor();
    return cursor.position() + cursor.blockNumber();
}

void ScriptEditor::finishColouring()
{
    if (ownEdits_ > 0 || pending_.any || !colouring_.pending())
        return;
    slice_->stop();
    const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
    const BusyPointer busy;
    while (colouring_.pending())
        colourPendingPiece(kEagerCharacters);
}

void ScriptEditor::scheduleSlice()
{
    // Started from a queued call, so that a repaint that the change asked for goes first.
    if (sliceQueued_ || !colouring_.pending())
        return;
    sliceQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            sliceQueued_ = false;
            if (colouring_.pending() && !slice_->isActive())
                slice_->start();
        },
        Qt::QueuedConnection);
}

void ScriptEditor::colourSlice()
{
    // A change not yet rebuilt, or one being rebuilt, goes first; its rebuild schedules again.
    if (ownEdits_ > 0 || pending_.any)
        return;
    if (std::exchange(painted_, false)) {
        // The view was painted in this turn of the event loop: the slice waits for the next,
        // so that painting and colouring do not add up in one turn.
        scheduleSlice();
        return;
    }
    {
        const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
        // Each write would repaint the whole view, though the lines a slice colours lie mostly
        // below it; the lines in view are repainted once at the end instead. Without wrapping,
        // a line that changes only its case and colours keeps its size, so nothing else needs
        // to know.
        QPlainTextEdit* plain = widget_;
        const bool quiet = plain->lineWrapMode() == QPlainTextEdit::NoWrap;
        const QSignalBlocker quietLayout(quiet ? document_->documentLayout() : nullptr);
        int first = -1;
        int last = -1;
        QElapsedTimer elapsed;
        elapsed.start();
        while (colouring_.pending() && elapsed.nsecsElapsed() < kSliceNanoseconds) {
            const ScriptColouring::Changes lines = colourPendingPiece(kPieceCharacters);
            if (lines.addedLines == 0)
                continue;
            first = first < 0 ? lines.firstLine : first;
            last = lines.firstLine + lines.addedLines - 1;
        }
        if (quiet && first >= 0) {
            const QRect view = plain->viewport()->rect();
            const int top = plain->cursorForPosition(view.topLeft()).blockNumber();
            const int bottom = plain->cursorForPosition(view.bottomLeft()).blockNumber();
            if (first <= bottom && last >= top)
                plain->viewport()->update();
        }
    }
    scheduleSlice();
}

ScriptColouring::Changes ScriptEditor::colourPendingPiece(int characters)
{
    // Writes of the same length leave the caret where it is, unless it stood inside one.
    const QTextCursor before = widget_->textCursor();
    const ScriptColouring::Changes lines = colouring_.colourPending(characters);
    if (lines.addedLines == 0)
        return lines;
    {
        DocumentWriter writer(document_, DocumentWriter::Mode::JoinUsersStep);
        blocks_->writeRewrites(writer);
        dropFormats(lines.firstLine, lines.addedLines, *document_, writer);
    }
    blocks_->showColours(lines.firstLine, lines.addedLines);
    const QTextCursor after = widget_->textCursor();
    if (after.position() != before.position() || after.anchor() != before.anchor()) {
        QTextCursor restored = after;
        restored.setPosition(before.anchor());
        restored.setPosition(before.position(), QTextCursor::KeepAnchor);
        widget_->setTextCursor(restored);
    }
    return lines;
}

void ScriptEditor::rebuild()
{
    if (ownEdits_ > 0)
        return;
    rebuildNow();
}

void ScriptEditor::setText(const QString& text)
{
    if (ownEdits_ > 0)
        return;
    {
        const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
        pending_ = {};
        syncOption();
        std::optional<BusyPointer> busy;
        if (text.size() > kLongRebuildCharacters)
            busy.emplace();

        std::optional<DocumentWriter> writer(std::in_place, document_,
                                             DocumentWriter::Mode::OutsideHistory);
        blocks_->setWriter(&*writer);
        const ScriptColouring::Changes changes = colouring_.setText(text, 0);
        blocks_->setWriter(nullptr);
        apply(changes, writer);
        followFillerHistory(0);
    }
    scheduleSlice();
    emit rebuilt();
}

bool ScriptEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched != widget_) {
        painted_ = true; // the viewport's
        return false;
    }
    if (watched != widget_ || dispatching_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return keyPress(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::InputMethod &&
        !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty() &&
        !widget_->isReadOnly()) {
        dispatchAsOneEdit(event);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool ScriptEditor::keyPress(QKeyEvent* event)
{
    if (widget_->isReadOnly())
        return false;
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
    const QString typed = enter ? QStringLiteral("\r") : event->text();
    QString filtered;
    for (const QChar c : typed) {
        int code = c.unicode();
        colouring_.keyFilter(code);
        if (code != 0)
            filtered.append(QChar(char16_t(code)));
    }
    if (!typed.isEmpty() && filtered.isEmpty())
        return true; // the filter dropped the key
    const bool inserts = !filtered.isEmpty() && !(event->modifiers() & Qt::ControlModifier) &&
                         (filtered.front().isPrint() || filtered.front() == u'\t');
    const TypingSteps::Typed kind = TypingSteps::kindOf(filtered, enter);
    if (filtered == typed) {
        if (!inserts && !editsWithoutText(*event))
            return false; // the caret keys, shortcuts and the rest go their own way
        dispatchAsOneEdit(event, inserts && typing_.joins(kind, widget_->textCursor(), *document_));
    } else {
        QKeyEvent replaced(QEvent::KeyPress,
                           filtered == QString(QChar(kEnterMarker)) ? int(Qt::Key_AsciiTilde) : 0,
                           Qt::NoModifier, filtered);
        dispatchAsOneEdit(&replaced,
                          !enter && typing_.joins(kind, widget_->textCursor(), *document_));
    }
    if (colouring_.pendingLineBreak()) {
        // The editor took nothing, so no rebuild came to consume the line break.
        int none = 0;
        colouring_.keyFilter(none);
    }
    if (inserts || enter)
        typing_.remember(kind, widget_->textCursor(), *document_);
    else
        typing_.close();
    event->accept();
    return true;
}

bool ScriptEditor::editsWithoutText(const QKeyEvent& event) const
{
    if (event.matches(QKeySequence::Undo))
        return document_->isUndoAvailable();
    if (event.matches(QKeySequence::Redo))
        return document_->isRedoAvailable();
    const QTextCursor cursor = widget_->textCursor();
    if (event.key() == Qt::Key_Backspace)
        return cursor.hasSelection() || !cursor.atStart();
    if (event.key() == Qt::Key_Delete)
        return cursor.hasSelection() || !cursor.atEnd();
    return false;
}

void ScriptEditor::dispatchAsOneEdit(QEvent* event, bool joinPrevious)
{
    // Qt gives a lone typed character or deletion an undo step that no later edit can join, so
    // the rebuild that follows it would be a step of its own: the edit block makes one step of
    // both. It also holds back the rebuild of an undo until the editor has placed its caret.
    // Typing that goes on with a word joins the step of the characters before it. Undo puts the
    // caret back where the step's block began, so the block begins at the caret.
    QTextCursor block(document_);
    block.setPosition(std::clamp(widget_->textCursor().position(), 0, documentLength()));
    if (joinPrevious)
        block.joinPreviousEditBlock();
    else
        block.beginEditBlock();
    {
        const QScopedValueRollback<bool> dispatching(dispatching_, true);
        QCoreApplication::sendEvent(widget_, event);
    }
    block.endEditBlock();
}

void ScriptEditor::contentsChange(int position, int removed, int added)
{
    if (ownEdits_ > 0)
        return;
    // Qt counts the closing paragraph mark of the document in some changes of the whole text.
    const int length = documentLength();
    const int lengthBefore = pending_.any ? colouring_.length() - pending_.removed + pending_.added
                                          : colouring_.length();
    if (position + added > length) {
        const int excess = position + added - length;
        added -= excess;
        removed -= excess;
    }
    removed = std::clamp(removed, 0, std::max(0, lengthBefore - position));
    added = std::max(added, 0);
    if (!pending_.any) {
        pending_ = {true, position, removed, added, true};
        return;
    }
    // Both changes as one: the span of the document before this change that holds the earlier
    // change and this one.
    const int from = std::min(pending_.from, position);
    const int end = std::max(pending_.from + pending_.added, position + removed);
    pending_.removed = end - from - pending_.added + pending_.removed;
    pending_.added = end - from - removed + added;
    pending_.from = from;
    pending_.byUser = true;
}

void ScriptEditor::contentsChanged()
{
    if (ownEdits_ > 0 || !pending_.any)
        return;
    rebuildNow();
}

ScriptEditor::PendingChange ScriptEditor::takePendingChange()
{
    const PendingChange change = std::exchange(pending_, {});
    const int length = documentLength();
    const int engineLength = colouring_.length();
    if (change.any) {
        if (change.from >= 0 && change.removed >= 0 && change.added >= 0 &&
            change.from + change.removed <= engineLength && change.from + change.added <= length &&
            engineLength - change.removed + change.added == length)
            return change;
    } else if (engineLength == length && colouring_.linesRebuilt() == document_->blockCount()) {
        return change;
    }
    // The reports did not add up, or something changed the document without reporting it.
    PendingChange found = differences();
    found.byUser = change.byUser;
    return found;
}

ScriptEditor::PendingChange ScriptEditor::differences() const
{
    const BlockLines::Span span =
        blocks_->changedSince(colouring_.length(), colouring_.linesRebuilt());
    return {true, span.position, span.removed, span.added, true};
}

ScriptEditor::Step ScriptEditor::historyStep() const
{
    if (commandAdded_)
        return Step::Edit;
    const int undo = document_->availableUndoSteps();
    const int redo = document_->availableRedoSteps();
    if (undo < undoSteps_ && redo > redoSteps_)
        return Step::Undo;
    if (undo > undoSteps_ && redo < redoSteps_)
        return Step::Redo;
    return Step::Edit; // typing that Qt merged into the step before it
}

void ScriptEditor::followFillerHistory(int undoBefore)
{
    // Which empty lines are filler is the history's to say when it goes back or forth: an undo
    // of a line typed among them gives them back to the filler.
    // A redo cannot be told from an edit by the counts (Qt reports no redo steps inside the
    // rebuild); its edit's own rule gives what the step gave the first time.
    const auto at = std::size_t(document_->availableUndoSteps());
    const bool undone = document_->availableUndoSteps() < undoBefore;
    if (at == 0 && !document_->isRedoAvailable())
        fillerByStep_.clear(); // a history begun again
    if (!undone || at >= fillerByStep_.size()) {
        fillerByStep_.resize(at + 1);
        fillerByStep_[at] = colouring_.fillerLines();
    } else {
        colouring_.setFillerLines(fillerByStep_[at]);
    }
}

void ScriptEditor::rememberHistory()
{
    commandAdded_ = false;
    undoSteps_ = document_->availableUndoSteps();
    redoSteps_ = document_->availableRedoSteps();
}

bool ScriptEditor::rebuildIsLong(const PendingChange& change) const
{
    // What a change requotes below itself beyond the eager bound waits for idle time.
    return change.any && change.removed + change.added > kLongRebuildCharacters;
}

void ScriptEditor::rebuildNow()
{
    // Signalled once the rebuild is done, so that a listener's own change is seen as one.
    if (runRebuild())
        emit userEdited();
    scheduleSlice();
    emit rebuilt();
}

bool ScriptEditor::runRebuild()
{
    const QScopedValueRollback<int> own(ownEdits_, ownEdits_ + 1);
    const int undoBefore = undoSteps_;
    const PendingChange change = takePendingChange();
    const Step step = change.any ? historyStep() : Step::Edit;
    std::optional<BusyPointer> busy;
    if (rebuildIsLong(change))
        busy.emplace();
    const bool switched = settingsChanged(colouring_, dialect());
    syncOption();
    std::optional<DocumentWriter> writer(std::in_place, document_,
                                         change.any && change.byUser && !switched
                                             ? DocumentWriter::Mode::JoinUsersStep
                                             : DocumentWriter::Mode::OutsideHistory);

    auto rebuildAfter = [this, step, &writer](const PendingChange& c) {
        // Qt may leave the caret of a redo anywhere; it belongs behind what came back.
        const int caret = step == Step::Redo && c.any ? c.from + c.added : caretPosition();
        // Undo and redo bring back what was there, an empty script too: filling it would be a
        // write outside the history, and the redo steps would go with it.
        blocks_->setWriter(&*writer);
        const ScriptColouring::Changes changes =
            c.any ? colouring_.edit(c.from, c.removed, documentText(c.from, c.added), caret,
                                    step == Step::Edit)
                  : colouring_.rebuild(caret);
        blocks_->setWriter(nullptr);
        return changes;
    };
    ScriptColouring::Changes changes = rebuildAfter(change);
    if (step != Step::Edit) {
        // An undo or a redo lands where an edit of the user's began or ended, which was rebuilt
        // then. When it would still need writing, the step held a rebuild apart from its edit
        // (an edit that other code made outside an edit block, whose undo step nothing can
        // join), and the edit goes with it.
        for (int extra = 0; extra < kMaxExtraSteps && wouldWrite(changes); ++extra) {
            if (step == Step::Undo ? !document_->isUndoAvailable() : !document_->isRedoAvailable())
                break;
            // What the rebuild kept back is not written; the lines it was for count as changed.
            blocks_->dropRewrites();
            blocks_->showColours(changes.firstLine, changes.addedLines);
            if (step == Step::Undo)
                document_->undo();
            else
                document_->redo();
            changes = rebuildAfter(differences());
        }
    }
    if (!busy && changes.addedLines > kLongRebuildLines)
        busy.emplace();
    apply(changes, writer);
    followFillerHistory(undoBefore);
    return change.any && change.byUser && !changes.scriptUnchanged;
}

bool ScriptEditor::wouldWrite(const ScriptColouring::Changes& changes)
{
    if (blocks_->hasRewrites())
        return true;
    DocumentWriter dryRun(document_, DocumentWriter::Mode::DryRun);
    dropFormats(changes.firstLine, changes.addedLines, *document_, dryRun);
    return dryRun.wrote();
}

void ScriptEditor::apply(const ScriptColouring::Changes& changes,
                         std::optional<DocumentWriter>& writer)
{
    blocks_->writeRewrites(*writer);
    dropFormats(changes.firstLine, changes.addedLines, *document_, *writer);
    writer.reset();
    blocks_->showColours(changes.firstLine, changes.addedLines);
    placeCaret(changes.caretPosition);
    if (widget_->isVisible() && !widget_->hasFocus())
        widget_->setFocus(Qt::OtherFocusReason);
    rememberHistory();
}

void ScriptEditor::placeCaret(int position)
{
    QTextCursor caret = widget_->textCursor();
    position = std::clamp(position, 0, documentLength());
    if (caret.position() == position && !caret.hasSelection())
        return;
    caret.setPosition(position);
    widget_->setTextCursor(caret);
}

void ScriptEditor::syncOption()
{
    colouring_.setColourCode(colourCodingOn());
    colouring_.setDialect(dialect());
}

ScriptDialect ScriptEditor::dialect() const
{
    return dialect_ ? dialect_() : ScriptDialect::Oracle;
}

int ScriptEditor::caretPosition() const
{
    // SelStart of a selection is where it begins.
    return std::clamp(widget_->textCursor().selectionStart(), 0, documentLength());
}

int ScriptEditor::documentLength() const
{
    return document_->characterCount() - 1;
}

QString ScriptEditor::documentText(int from, int count) const
{
    if (count <= 0)
        return QString();
    QTextCursor cursor(document_);
    cursor.setPosition(from);
    cursor.setPosition(from + count, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

} // namespace tsn
