#include "editor/script_colouring.h"

#include "editor/line_colours.h"
#include "editor/script_line_list.h"

#include <algorithm>

namespace tsn {

ScriptLine colourScriptLine(QStringView text, const LexState& startState, bool colourCode,
                            ScriptDialect dialect)
{
    LineColours coloured = colourLine(text, startState, colourCode, dialect);
    return ScriptLine{std::move(coloured.text), std::move(coloured.runs), startState,
                      std::move(coloured.endState), true};
}

ScriptColouring::ScriptColouring()
    : ownLines_(std::make_unique<ScriptLineList>()), lines_(*ownLines_)
{
}

ScriptColouring::ScriptColouring(LineStore& lines)
    : lines_(lines), length_(lines.length()), knownLines_(lines.count())
{
}

ScriptColouring::~ScriptColouring() = default;

ScriptLine ScriptColouring::line(int index) const
{
    ScriptLine line;
    line.text = lines_.text(index).toString();
    if (const LineState* state = lines_.state(index)) {
        line.runs = state->runs;
        line.startState = state->startState;
        line.endState = state->endState;
        line.coloured = state->coloured;
    }
    return line;
}

void ScriptColouring::keyFilter(int& keyAscii)
{
    scriptKeyFilter(keyAscii, pendingLineBreak_);
}

void ScriptColouring::setColourCode(bool on)
{
    // Switching the option and switching it back before a rebuild leaves the flag set; finish()
    // alone clears it.
    if (on != colourCode_)
        allDirty_ = true;
    colourCode_ = on;
}

void ScriptColouring::setDialect(ScriptDialect dialect)
{
    if (dialect != dialect_)
        allDirty_ = true;
    dialect_ = dialect;
}

ScriptColouring::Changes ScriptColouring::setText(QStringView text, int caretPosition)
{
    pendingFrom_ = -1;
    pendingTo_ = -1;
    lines_.assign(text);
    length_ = lines_.length();
    const int count = lineCount();
    filler_ = 0;
    return finish(0, count, caretPosition, false, count);
}

ScriptColouring::Changes ScriptColouring::edit(int position, int removed, QStringView added)
{
    return edit(position, removed, added, -1);
}

ScriptColouring::Changes ScriptColouring::edit(int position, int removed, QStringView added,
                                               int caretPosition, bool fillBlank)
{
    position = std::clamp(position, 0, length_);
    removed = std::clamp(removed, 0, length_ - position);
    // The script's lines the edit replaces, and those below it that it leaves alone.
    const int scriptBefore = knownLines_ - filler_;
    const int linesBefore = knownLines_;
    LineStore::Replaced replaced = lines_.edited(position, removed, added, linesBefore);
    const int lastReplaced = replaced.firstLine + replaced.removedLines - 1;
    const int scriptBelow = std::max(0, scriptBefore - lastReplaced - 1);
    replaced.replacedHashes.resize(
        std::clamp(scriptBefore - replaced.firstLine, 0, replaced.removedLines));
    followPending(replaced.firstLine, replaced.removedLines, replaced.addedLines);
    length_ = lines_.length();
    Changes changes = finish(replaced.firstLine, replaced.addedLines,
                             caretPosition < 0 ? position + replaced.addedLength : caretPosition,
                             fillBlank, linesBefore);
    changes.scriptUnchanged = scriptUnchanged(replaced, scriptBefore, scriptBelow);
    return changes;
}

bool ScriptColouring::scriptUnchanged(const LineStore::Replaced& replaced, int scriptBefore,
                                      int scriptBelow) const
{
    const int written = scriptLineCount() - scriptBelow - replaced.firstLine;
    if (scriptLineCount() != scriptBefore ||
        std::max(0, written) != int(replaced.replacedHashes.size()))
        return false;
    for (int i = 0; i < written; ++i) {
        const std::optional<std::size_t>& before = replaced.replacedHashes[i];
        if (!before || lines_.textHash(replaced.firstLine + i) != before)
            return false;
    }
    return true;
}

ScriptColouring::Changes ScriptColouring::rebuild(int caretPosition)
{
    return finish(0, 0, caretPosition, false, lineCount());
}

void ScriptColouring::setFillerLines(int lines)
{
    filler_ = 0;
    while (filler_ < lines && filler_ < lineCount() &&
           lines_.lineLength(lineCount() - 1 - filler_) == 0)
        ++filler_;
}

int ScriptColouring::scriptLength() const
{
    const int lines = scriptLineCount();
    if (lines <= 0)
        return 0;
    return lineStart(lines - 1) + lines_.lineLength(lines - 1);
}

void ScriptColouring::followFiller(int firstLine, int added, int linesBefore, bool fillBlank)
{
    // Lines [firstLine, firstLine + added) are new; those above are as they were, those below
    // are the lines that were below the change.
    const int fillerStart = linesBefore - filler_;
    bool empty = true;
    for (int i = firstLine; i < firstLine + added && empty; ++i)
        empty = lines_.lineLength(i) == 0;
    if (firstLine >= fillerStart && empty)
        filler_ = lineCount() - fillerStart; // within the filler, and nothing written into it
    else
        filler_ = std::clamp(lineCount() - firstLine - added, 0, filler_);
    // An undo or a redo that brings back the filled blank script brings back its filler.
    if (!fillBlank && lineCount() == kEmptyScriptLines + 1 && length_ == kEmptyScriptLines)
        filler_ = lineCount();
}

void ScriptColouring::followPending(int first, int count, int added)
{
    if (pendingFrom_ < 0)
        return;
    // The pending span keeps covering the lines it covered; replaced lines are coloured by the
    // change itself, or left pending by it.
    if (pendingFrom_ >= first + count)
        pendingFrom_ += added - count;
    else if (pendingFrom_ > first)
        pendingFrom_ = first;
    if (pendingTo_ >= first + count)
        pendingTo_ += added - count;
    else if (pendingTo_ > first)
        pendingTo_ = first + added;
}

ScriptColouring::Changes ScriptColouring::finish(int firstLine, int count, int caretPosition,
                                                 bool fillBlank, int linesBefore)
{
    // The lines the change itself wrote, apart from those recoloured for other reasons.
    int editFirst = firstLine;
    int editEnd = firstLine + count;
    if (allDirty_) {
        // The same states now give other colours: no line may be passed over as it was.
        for (int i = 0; i < lineCount(); ++i)
            lines_.uncolour(i);
        firstLine = 0;
        count = lineCount();
        allDirty_ = false;
    }
    LineColumn caret = locate(caretPosition);
    int added = count;

    if (pendingLineBreak_ && caret.column > 0 &&
        lines_.text(caret.line)[caret.column - 1] == kEnterMarker) {
        // The marker's line is part of the change even when the caret was put elsewhere.
        const int end = count == 0 ? caret.line + 1 : std::max(firstLine + count, caret.line + 1);
        firstLine = count == 0 ? caret.line : std::min(firstLine, caret.line);
        count = end - firstLine;
        lines_.breakAtMarker(caret.line, caret.column);
        if (pendingFrom_ > caret.line)
            ++pendingFrom_;
        if (pendingTo_ > caret.line)
            ++pendingTo_;
        const bool none = editFirst == editEnd;
        editEnd = 1 + (none ? caret.line + 1 : std::max(editEnd, caret.line + 1));
        editFirst = none ? caret.line : std::min(editFirst, caret.line);
        // One marker character became one line break: no position behind it moved.
        caret = LineColumn{caret.line + 1, 0};
        added = count + 1;
    }
    pendingLineBreak_ = false;
    followFiller(editFirst, editEnd - editFirst, linesBefore, fillBlank);

    int removed = count;
    if (fillBlank && lineCount() == 1 && isBlankScript(lines_.text(0))) {
        followPending(0, 1, kEmptyScriptLines + 1);
        lines_.fillWithEmptyLines(kEmptyScriptLines);
        length_ = kEmptyScriptLines;
        firstLine = 0;
        removed = 1;
        added = lineCount();
        caret = LineColumn{};
        filler_ = lineCount();
    }

    colourChange(firstLine, removed, added);

    // Lines left pending in a one-for-one change hold the text the editor has already.
    while (removed == added && added > 0 && !coloured(firstLine + added - 1)) {
        --removed;
        --added;
    }
    knownLines_ = lineCount();

    Changes changes;
    changes.firstLine = firstLine;
    changes.removedLines = removed;
    changes.addedLines = added;
    changes.caretLine = caret.line;
    changes.caretColumn = caret.column;
    changes.caretPosition = lineStart(caret.line) + caret.column;
    changes.selStart = changes.caretPosition + caret.line;
    return changes;
}

void ScriptColouring::colourChange(int firstLine, int& removed, int& added)
{
    // The change's own lines, then those below it whose starting state it changed, until one
    // starts as before or the budget is spent; the rest is left pending.
    LexState state = firstLine > 0 ? endState(firstLine - 1) : LexState{};
    int budget = eagerCharacters_;
    int next = firstLine;
    // Below the first pending line the state a line starts in is not known yet, and colouring
    // from a stale one could upper-case a keyword inside a literal for good: the change waits
    // for the pending lines above it.
    const bool known = pendingFrom_ < 0 || firstLine <= pendingFrom_;
    for (; known && next < firstLine + added && (budget > 0 || next == firstLine); ++next) {
        budget -= colourLine(next, state);
    }
    if (!known || next < firstLine + added) {
        addPending(next, firstLine + added);
    } else {
        for (; next < lineCount() && needsColour(next, state) && budget > 0; ++next) {
            budget -= colourLine(next, state);
            ++removed;
            ++added;
        }
        if (next < lineCount() && needsColour(next, state))
            addPending(next, next);
    }
}

bool ScriptColouring::coloured(int line) const
{
    const LineState* at = lines_.state(line);
    return at && at->coloured;
}

bool ScriptColouring::needsColour(int line, const LexState& state) const
{
    const LineState* at = lines_.state(line);
    return !at || !at->coloured || at->startState != state;
}

LexState ScriptColouring::endState(int line) const
{
    const LineState* at = lines_.state(line);
    return at ? at->endState : LexState{};
}

int ScriptColouring::colourLine(int line, LexState& state)
{
    LineColours coloured = tsn::colourLine(lines_.text(line), state, colourCode_, dialect_);
    const int cost = int(coloured.text.size()) + 1;
    LineState done{state, coloured.endState, std::move(coloured.runs), true};
    lines_.colour(line, std::move(coloured.text), std::move(done));
    state = std::move(coloured.endState);
    return cost;
}

void ScriptColouring::addPending(int from, int to)
{
    if (pendingFrom_ < 0) {
        pendingFrom_ = from;
        pendingTo_ = to;
    } else {
        pendingFrom_ = std::min(pendingFrom_, from);
        pendingTo_ = std::max(pendingTo_, to);
    }
}

ScriptColouring::Changes ScriptColouring::colourPending(int characters)
{
    Changes changes;
    if (pendingFrom_ < 0)
        return changes;
    int line = std::min(pendingFrom_, lineCount());
    LexState state = line > 0 ? endState(line - 1) : LexState{};
    int first = -1;
    int last = -1;
    int budget = std::max(1, characters);
    bool done = false;
    for (; line < lineCount() && budget > 0; ++line) {
        if (!needsColour(line, state)) {
            if (line >= pendingTo_) {
                done = true; // it starts as it did: nothing below changed
                break;
            }
            // Passing a line costs little against colouring it.
            budget -= 1 + lines_.lineLength(line) / 64;
            state = endState(line);
        } else {
            budget -= colourLine(line, state);
            if (first < 0)
                first = line;
            last = line;
        }
    }
    if (done || line >= lineCount()) {
        pendingFrom_ = -1;
        pendingTo_ = -1;
    } else {
        pendingFrom_ = line;
    }
    if (first >= 0) {
        changes.firstLine = first;
        changes.removedLines = last - first + 1;
        changes.addedLines = last - first + 1;
    }
    return changes;
}

QString ScriptColouring::text() const
{
    QString out;
    out.reserve(length_ + lineCount());
    for (int i = 0; i < lineCount(); ++i) {
        if (i > 0)
            out.append(u"\r\n");
        out.append(lines_.text(i));
    }
    return out;
}

int ScriptColouring::lineStart(int line) const
{
    return lines_.lineStart(line);
}

int ScriptColouring::toSelStart(int position) const
{
    const LineColumn at = locate(position);
    return lineStart(at.line) + at.column + at.line;
}

int ScriptColouring::fromSelStart(int selStart) const
{
    // Line L begins at SelStart lineStart(L) + L; a SelStart between a CR and its LF is the end
    // of the line.
    int line = std::clamp(locate(std::clamp(selStart, 0, length_)).line, 0, lineCount() - 1);
    while (line > 0 && selStart < lineStart(line) + line)
        --line;
    while (line + 1 < lineCount() && lineStart(line + 1) + line + 1 <= selStart)
        ++line;
    const int start = lineStart(line);
    const int column = std::clamp(selStart - start - line, 0, lines_.lineLength(line));
    return start + column;
}

} // namespace tsn
