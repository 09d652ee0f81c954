#include "colour_property_run.h"
#include "editor/block_lines.h"
#include "editor/line_writes.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextCursor>

using namespace tsn;

namespace {

using namespace colour_property;

// The engine over an editor's document: the user's edit goes into the document first, as typing
// puts it there, and the state each line's block holds is what the checks read.
class DocumentHost final : public EngineHost {
public:
    DocumentHost() : blocks_(&edit_), engine_(blocks_)
    {
        edit_.document()->setUndoRedoEnabled(false);
    }

    ScriptColouring& engine() override { return engine_; }

    void userEdit(int position, int removed, const QString& added) override
    {
        QTextCursor cursor(edit_.document());
        cursor.setPosition(position);
        cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
        cursor.insertText(
            QString(added).replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator)));
    }

    void settle() override
    {
        DocumentWriter writer(edit_.document(), DocumentWriter::Mode::OutsideHistory);
        blocks_.writeRewrites(writer);
    }

private:
    QPlainTextEdit edit_;
    BlockLines blocks_;
    ScriptColouring engine_;
};

// Random scripts and random edits, undo among them and pending lines coloured a slice at a time:
// after each, the text of the document and the runs its blocks hold equal the whole rebuild's.
TEST(BlockLinesTest, TheBlocksHoldTheFullRebuildOverRandomEdits)
{
    struct Case {
        ScriptDialect dialect;
        unsigned seed;
        int eager;
        bool undo;
    };
    const Case cases[] = {
        {ScriptDialect::Oracle, 1u, 0, false},      {ScriptDialect::PostgreSQL, 7u, 0, true},
        {ScriptDialect::SQLite, 2024u, 40, false},  {ScriptDialect::Oracle, 27u, 50, true},
        {ScriptDialect::PostgreSQL, 11u, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dialect " << int(c.dialect) << ", seed " << c.seed
                                          << ", eager " << c.eager << ", undo " << c.undo);
        DocumentHost host;
        PropertyRun(c.seed, c.dialect, c.eager, c.undo, &host).run(800);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
