#pragma once

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <utility>

// How the script editor writes into its document after a change: inside the user's undo step or
// outside the history, and only what differs.
namespace tsn {

// The span where two texts differ: [prefix, size - suffix) of each.
std::pair<qsizetype, qsizetype> differingSpan(const QString& before, const QString& after);

// The writes of one rebuild to the text (the colours are no writes: see block_lines.h), begun
// at the first of them. Those that follow an edit of the user's join the undo step of that edit.
// The others (a new text, the colour coding or the server's rules switched, a history that holds
// no step to join) are written outside the history, which then starts again. A dry run only finds
// out whether anything would be written.
class DocumentWriter {
public:
    enum class Mode { JoinUsersStep, OutsideHistory, DryRun };

    DocumentWriter(QTextDocument* document, Mode mode) : document_(document), mode_(mode) {}
    ~DocumentWriter()
    {
        if (!open_)
            return;
        cursor_.endEditBlock();
        // Not by switching the history off for the writes: that compacts the whole text of the
        // document each time, a long pause on a long script.
        if (clearHistory_)
            document_->clearUndoRedoStacks();
    }
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // Before each write: false when nothing is to be written.
    bool begin()
    {
        wrote_ = true;
        if (mode_ == Mode::DryRun)
            return false;
        if (!open_) {
            open_ = true;
            cursor_ = QTextCursor(document_);
            if (mode_ == Mode::OutsideHistory || !document_->isUndoAvailable()) {
                clearHistory_ = document_->isUndoRedoEnabled();
                cursor_.beginEditBlock();
            } else {
                cursor_.joinPreviousEditBlock();
            }
        }
        return true;
    }
    QTextCursor& cursor() { return cursor_; }
    bool wrote() const { return wrote_; }

private:
    QTextDocument* document_;
    QTextCursor cursor_;
    Mode mode_;
    bool open_ = false;
    bool wrote_ = false;
    bool clearHistory_ = false;
};

// Drops the character formats other code gave the text it inserted into lines [firstLine,
// firstLine + count): the colours are the layouts'.
void dropFormats(int firstLine, int count, QTextDocument& document, DocumentWriter& writer);

} // namespace tsn
