#include "colour_property_run.h"
#include "editor/block_lines.h"
#include "editor/line_writes.h"
#include "editor/script_editor.h"
#include "editor/shown_colours.h"
#include "support/options.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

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

// A print and a copy carry the colours of the runs each line holds, which are the whole rebuild's,
// whatever else paints a line's layout.
TEST(BlockLinesTest, APrintAndACopyCarryTheRunsEachLineHolds)
{
    const std::int16_t colourCoding = modFunctions::Options().ColourCodeScript;
    modFunctions::Options().ColourCodeScript = 1;
    QPlainTextEdit edit;
    auto* editor = new ScriptEditor(&edit);
    const QString script = QStringLiteral("select 'it''s for' from t -- for all\r\nwhere a = b");
    editor->setText(script);
    modFunctions::Options().ColourCodeScript = colourCoding;
    QTextDocument* document = edit.document();
    // The colour each character of the document has by its line's runs; -1 for a line break.
    std::vector<int> byRuns;
    RtfContent held;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const LineState* state = blockLineState(block);
        ASSERT_TRUE(state && state->coloured) << block.blockNumber();
        const int lineStart = int(byRuns.size());
        byRuns.resize(size_t(lineStart + block.length() - 1), kColourDefault);
        for (const ColourRun& run : state->runs) {
            std::fill_n(byRuns.begin() + lineStart + run.start, run.length, run.colour);
            held.runs.push_back({int(held.text.size()) + run.start, run.length, run.colour});
        }
        held.text.append(block.text());
        if (block.next().isValid()) {
            byRuns.push_back(-1);
            held.text.append(QStringLiteral("\r\n"));
        }
    }
    bool pending = false;
    const RtfContent rebuilt = readRtf(rebuildScript(script, 0, pending, true).document);
    EXPECT_EQ(held.text, rebuilt.text);
    ASSERT_EQ(held.runs, rebuilt.runs);
    ASSERT_GE(std::set<int>(byRuns.begin(), byRuns.end()).size(), 4u)
        << "keywords, operators, the editor's own colour and line breaks";

    // Something else paints the last line: it shows one colour from end to end.
    QTextCharFormat painted;
    painted.setForeground(QColor(255, 0, 255));
    document->lastBlock().layout()->setFormats({{0, document->lastBlock().length() - 1, painted}});
    ASSERT_EQ(shownColour(document->lastBlock(), 0), -1);

    QTextCursor all(document);
    all.select(QTextCursor::Document);
    const auto expectRunColours = [&](QTextDocument& copy) {
        ASSERT_EQ(copy.toPlainText(), all.selection().toPlainText());
        for (int i = 0; i < copy.characterCount() - 1; ++i) {
            if (byRuns[size_t(i)] < 0)
                continue;
            QTextCursor probe(&copy);
            probe.setPosition(i + 1); // the format of the character before
            const QTextCharFormat format = probe.charFormat();
            const QColor shown = format.hasProperty(QTextFormat::ForegroundBrush)
                                     ? format.foreground().color()
                                     : QColor();
            const QTextCharFormat wanted = colourFormat(byRuns[size_t(i)]);
            EXPECT_EQ(shown, wanted.hasProperty(QTextFormat::ForegroundBrush)
                                 ? wanted.foreground().color()
                                 : QColor())
                << "character " << i;
        }
    };

    QTextDocument printed;
    QTextCursor(&printed).insertFragment(all.selection());
    applyShownColours(*document, 0, printed);
    expectRunColours(printed);

    const std::unique_ptr<QMimeData> copied(colouredSelection(all));
    ASSERT_TRUE(copied->hasHtml());
    QTextDocument pasted;
    pasted.setHtml(copied->html());
    expectRunColours(pasted);
}

} // namespace
