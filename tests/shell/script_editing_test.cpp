// The script as a query window in the main window shows it: line numbers beside it, the caret's
// line and column in a panel after the status bar's own, and Undo and Redo in the Edit menu, a
// word of typing at a time.
#include "dbaccess/gateway.h"
#include "editor/block_lines.h"
#include "editor/colour_coding.h"
#include "editor/rtf_reader.h"
#include "editor/script_text_edit.h"
#include "editor/shown_colours.h"
#include "main_window_fixture.h"
#include "query/flex_grid.h"
#include "query/frm_query.h"
#include "shell/mdi_main.h"
#include "support/options.h"
#include "testing/batch_wait.h"
#include "testing/file_bytes.h"
#include "testing/qt_printers.h"
#include "testing/temp_database.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace {

using ScriptEditing = MainWindowFixture;

TEST_F(ScriptEditing, LineNumbersBesideTheScriptAndTheCaretInTheStatusBar)
{
    frmQuery* query = main_->New_Query();
    QString script;
    for (int i = 1; i <= 1200; ++i)
        script += QStringLiteral("select %1 from dual;\r\n").arg(i);
    query->setScriptText(script);
    auto* edit = qobject_cast<tsn::ScriptTextEdit*>(query->txtSQL());
    ASSERT_NE(edit, nullptr);

    // The gutter lies inside the script's frame, left of the text, wide enough for "1201".
    QWidget* gutter = edit->lineNumbers();
    EXPECT_TRUE(gutter->isVisible());
    EXPECT_EQ(gutter->geometry().right() + 1, edit->viewport()->geometry().left());
    EXPECT_GE(gutter->width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("1201")));
    EXPECT_EQ(edit->firstShownLine(), 1);
    edit->verticalScrollBar()->setValue(500);
    EXPECT_EQ(edit->firstShownLine(), 501) << "the numbers follow the scrolled text";
    const int wide = gutter->width();
    edit->setPlainText(QStringLiteral("x"));
    EXPECT_LT(gutter->width(), wide) << "a short script needs fewer digits";

    // The caret's place after the Parts' panels, which keep their numbers.
    query->setScriptText(QStringLiteral("select ename\r\nfrom emp\r\nwhere sal > 100"));
    query->txtSQL()->setFocus();
    QLabel* caret = query->caretPanel();
    ASSERT_NE(caret, nullptr);
    QTest::keyClick(query->txtSQL(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(caret->text(), QStringLiteral("Ln 1, Col 1"));
    QTest::keyClick(query->txtSQL(), Qt::Key_Down);
    QTest::keyClick(query->txtSQL(), Qt::Key_End);
    EXPECT_EQ(caret->text(), QStringLiteral("Ln 2, Col 9"));
    QTest::keyClick(query->txtSQL(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(caret->text(), QStringLiteral("Ln 3, Col 16"));
    query->setMaxRecords(100);
    EXPECT_EQ(query->panelText(3), QStringLiteral("100 Record Restriction  "));
    QStatusBar* bar = query->StatusBar1();
    int rightmost = -1;
    for (QLabel* panel : bar->findChildren<QLabel*>())
        if (panel->isVisible() && panel != caret)
            rightmost = std::max(rightmost, panel->geometry().right());
    EXPECT_GT(caret->geometry().left(), rightmost) << "the caret's panel comes last";
}

// The caret's panel tells where the caret is from the moment a window opens with the template,
// and again each time a window becomes the active one, with the colour coding on and off.
TEST_F(ScriptEditing, TheCaretPanelIsRightAtOpenAndWhenTheActiveWindowChanges)
{
    const auto caretText = [](const frmQuery* query) {
        const QTextCursor caret = query->txtSQL()->textCursor();
        return QStringLiteral("Ln %1, Col %2")
            .arg(caret.blockNumber() + 1)
            .arg(caret.positionInBlock() + 1);
    };
    for (const int colours : {0, 1}) {
        SCOPED_TRACE(colours);
        modFunctions::Options().ColourCodeScript = static_cast<std::int16_t>(colours);
        modFunctions::Options().QueryTemplate = QStringLiteral("select *\r\nfrom emp");
        frmQuery* first = main_->New_Query();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(caretText(first), QStringLiteral("Ln 2, Col 9")) << "at the template's end";
        EXPECT_EQ(first->caretPanel()->text(), caretText(first));

        frmQuery* second = main_->New_Query();
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(main_->activeQueryWindow(), second);
        EXPECT_EQ(second->caretPanel()->text(), QStringLiteral("Ln 2, Col 9"));
        // Back in the first window, whose caret the user had moved to its start.
        first->txtSQL()->moveCursor(QTextCursor::Start);
        main_->mdiArea()->setActiveSubWindow(main_->mdiArea()->subWindowList().first());
        ASSERT_EQ(main_->activeQueryWindow(), first);
        EXPECT_EQ(first->caretPanel()->text(), caretText(first));
        EXPECT_EQ(first->caretPanel()->text(), QStringLiteral("Ln 2, Col 9"));
        for (frmQuery* query : {first, second})
            query->setUnSavedChanges(false);
        main_->mdiArea()->closeAllSubWindows();
    }
}

// Types the lines into a new query window with the colour coding on, Enter between them, and
// copies them all with Ctrl+A, Ctrl+C.
QPlainTextEdit* typeAndCopy(MDIMain& main, const QStringList& lines)
{
    modFunctions::Options().ColourCodeScript = 1;
    QPlainTextEdit* edit = main.New_Query()->txtSQL();
    edit->setFocus();
    for (const QString& line : lines) {
        if (&line != &lines.front())
            QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, line);
    }
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    return edit;
}

// A copy of the script carries its colours as rich text, for a mail or a document.
TEST_F(ScriptEditing, CopyingTheScriptCarriesItsColoursAsRichText)
{
    typeAndCopy(*main_, {QStringLiteral("select x from t")});
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), QStringLiteral("SELECT x FROM t"));
    QTextDocument pasted;
    pasted.setHtml(copied->html());
    QTextCursor probe(&pasted);
    probe.setPosition(1);
    EXPECT_EQ(probe.charFormat().foreground().color(), QColor(0, 0, 255));
    probe.setPosition(8);
    EXPECT_FALSE(probe.charFormat().hasProperty(QTextFormat::ForegroundBrush));
}

// A copy of a script with keywords, literals, operators and a comment carries each character in the
// colour its line's runs give, and those are the whole rebuild's.
TEST_F(ScriptEditing, ACopyCarriesTheColoursOfEachLinesRuns)
{
    QPlainTextEdit* edit =
        typeAndCopy(*main_, {QStringLiteral("select 'a = b or c' from t -- for x = 1"),
                             QStringLiteral("where \"n <> m\" <> 2 and y ")});

    // Each character's colour by the runs of its line; the line break none.
    QTextDocument* document = edit->document();
    std::vector<int> byRuns;
    QString text;
    std::vector<tsn::ColourRun> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const tsn::LineState* state = tsn::blockLineState(block);
        ASSERT_TRUE(state && state->coloured);
        const int start = int(byRuns.size());
        byRuns.resize(size_t(start + block.length()), tsn::kColourDefault);
        for (const tsn::ColourRun& run : state->runs) {
            std::fill_n(byRuns.begin() + start + run.start, run.length, run.colour);
            runs.push_back({int(text.size()) + run.start, run.length, run.colour});
        }
        text += block.text() + QStringLiteral("\r\n");
    }
    text.chop(2);
    bool pending = false;
    const tsn::RtfContent rebuilt =
        tsn::readRtf(tsn::rebuildScript(text, 0, pending, true).document);
    EXPECT_EQ(text, rebuilt.text);
    ASSERT_EQ(runs, rebuilt.runs);

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    QTextDocument pasted;
    pasted.setHtml(copied->html());
    ASSERT_EQ(pasted.toPlainText(), document->toPlainText());
    std::set<int> seen;
    for (int i = 0; i < pasted.characterCount() - 1; ++i) {
        if (pasted.characterAt(i) == QChar::ParagraphSeparator)
            continue;
        QTextCursor probe(&pasted);
        probe.setPosition(i + 1); // the format of the character before
        const QTextCharFormat wanted = tsn::colourFormat(byRuns[size_t(i)]);
        EXPECT_EQ(probe.charFormat().foreground().color(), wanted.foreground().color())
            << "character " << i;
        seen.insert(byRuns[size_t(i)]);
    }
    EXPECT_GE(seen.size(), 3u) << "statements, operators and the editor's own colour";
}

// Each Undo takes back one word with what follows it, a line break on its own, and Redo (menu,
// Ctrl+Y, Ctrl+Shift+Z) brings it all back; with the colour coding on and off.
TEST_F(ScriptEditing, UndoTakesBackTypingAWordAtATime)
{
    for (const int colours : {0, 1}) {
        SCOPED_TRACE(colours);
        modFunctions::Options().ColourCodeScript = std::int16_t(colours);
        frmQuery* query = main_->New_Query();
        QPlainTextEdit* edit = query->txtSQL();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("select a, b from t"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("where x=1"));
        const auto cased = [colours](QString text) {
            if (colours)
                for (const char* word : {"select ", "from ", "where "})
                    text.replace(QString::fromLatin1(word), QString::fromLatin1(word).toUpper());
            return text.replace(QLatin1String("x=1"), QLatin1String("x=1"));
        };
        const QStringList states{"select a, b from t\r\nwhere x=1",
                                 "select a, b from t\r\nwhere x=",
                                 "select a, b from t\r\nwhere ",
                                 "select a, b from t\r\n",
                                 "select a, b from t",
                                 "select a, b from ",
                                 "select a, b ",
                                 "select a, ",
                                 "select ",
                                 ""};
        ASSERT_EQ(query->scriptText().toStdString(), cased(states[0]).toStdString());
        for (int i = 1; i < states.size(); ++i) {
            if (i % 2)
                trigger("mnuEditUndo");
            else
                QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(query->scriptText().toStdString(), cased(states[i]).toStdString())
                << "undo " << i;
            EXPECT_EQ(edit->textCursor().position(),
                      int(QString(states[i]).remove(QLatin1Char('\r')).size()))
                << "the caret where the word taken back began";
        }
        trigger("mnuEditRedo");
        EXPECT_EQ(query->scriptText().toStdString(), cased(states[8]).toStdString());
        QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(query->scriptText().toStdString(), cased(states[7]).toStdString());
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(query->scriptText().toStdString(), cased(states[6]).toStdString());

        // Typing somewhere else begins a step of its own, even in the middle of a word.
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("c"));
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClicks(edit, QStringLiteral("d"));
        trigger("mnuEditUndo");
        EXPECT_EQ(query->scriptText().toStdString(), cased("select a, b c").toStdString());
    }

    // Undo and Redo act on the box that has the focus, as the toolbar's Undo does.
    frmQuery* query = main_->activeQueryWindow();
    query->txtMaxRecords()->setFocus();
    query->txtMaxRecords()->selectAll();
    QTest::keyClicks(query->txtMaxRecords(), QStringLiteral("25"));
    const QString script = query->scriptText();
    trigger("mnuEditUndo");
    EXPECT_NE(query->txtMaxRecords()->text(), QStringLiteral("25"));
    trigger("mnuEditRedo");
    EXPECT_EQ(query->txtMaxRecords()->text(), QStringLiteral("25"));
    EXPECT_EQ(query->scriptText(), script);
}

// A long script whose opening quote on the first line holds everything below it; Backspace
// takes the quote away, and every line below turns into code, to be upper-cased and coloured.
class LongScript : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        modFunctions::Options().ColourCodeScript = 1;
        QString script = QStringLiteral("'\r\n");
        for (int i = 0; i < 4000; ++i)
            script += QStringLiteral("-- select %1 from t where x or y\r\n").arg(i);
        script += QStringLiteral("select 2 or 3;");
        query_ = main_->New_Query();
        query_->setScriptText(script);
        settle();
        query_->txtSQL()->setFocus();
        QTextCursor caret(query_->txtSQL()->document());
        caret.setPosition(1);
        query_->txtSQL()->setTextCursor(caret);
    }
    void settle()
    {
        for (int turns = 0; turns < 100000 && query_->scriptColouringPending(); ++turns)
            QCoreApplication::processEvents();
    }
    static QString lastLineAsTyped() { return QStringLiteral("select 2 or 3;"); }
    void eraseTheQuote() { QTest::keyClick(query_->txtSQL(), Qt::Key_Backspace); }
    // The whole rebuild of the script as the Backspace left it.
    static QString rebuiltText()
    {
        QString text;
        for (int i = 0; i < 4000; ++i)
            text += QStringLiteral("-- select %1 from t where x or y\r\n").arg(i);
        text = QStringLiteral("\r\n") + text + lastLineAsTyped();
        bool pending = false;
        return tsn::readRtf(tsn::rebuildScript(text, 0, pending, true).document).text;
    }

    frmQuery* query_ = nullptr;
};

TEST_F(LongScript, ColoursBelowAQuoteComeRightOnceTheEventLoopRuns)
{
    EXPECT_EQ(query_->txtSQL()->document()->lastBlock().text(), lastLineAsTyped())
        << "inside the literal: as typed";
    eraseTheQuote();
    EXPECT_EQ(query_->txtSQL()->textCursor().position(), 0);
    QTextDocument* document = query_->txtSQL()->document();
    const QString expected = rebuiltText();
    EXPECT_TRUE(query_->scriptColouringPending()) << "the lines far below wait for idle time";
    settle();
    EXPECT_EQ(document->lastBlock().text(), QStringLiteral("SELECT 2 OR 3;"));
    EXPECT_EQ(document->toPlainText().replace(u'\n', QStringLiteral("\r\n")), expected);
    // The line far below is coloured as the keywords say: blue SELECT, grey OR.
    const QTextBlock last = document->lastBlock();
    EXPECT_EQ(tsn::colourFormat(tsn::shownColour(last, 1)).foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(tsn::colourFormat(tsn::shownColour(last, 10)).foreground().color(),
              QColor(128, 128, 128));
    EXPECT_EQ(query_->txtSQL()->textCursor().position(), 0) << "the caret stayed";
}

TEST_F(LongScript, SavingRightAfterAKeystrokeWritesTheWholeUpperCasedText)
{
    eraseTheQuote();
    const QString file = appFolder_.filePath(QStringLiteral("long.sql"));
    platform_->saveAnswers.push_back(file);
    trigger("mnuFileSave");
    const QByteArray bytes = tsn::testing::fileBytes(file);
    EXPECT_TRUE(bytes.endsWith("\r\nSELECT 2 OR 3;\r\n"));
    EXPECT_EQ(bytes, (rebuiltText() + QStringLiteral("\r\n")).toUtf8());
}

TEST_F(LongScript, PrintingRightAfterAKeystrokePrintsTheFinishedScript)
{
    eraseTheQuote();
    const QString pdf = appFolder_.filePath(QStringLiteral("printed.pdf"));
    platform_->printAnswers.push_back(pdf);
    trigger("mnuFilePrint");
    ASSERT_EQ(platform_->printRequests.size(), 1u);
    EXPECT_TRUE(tsn::testing::fileBytes(pdf).startsWith("%PDF"));
    // What was handed to the printer is the document as it stood: finished before the dialog.
    EXPECT_EQ(query_->txtSQL()->document()->lastBlock().text(), QStringLiteral("SELECT 2 OR 3;"));
}

TEST_F(LongScript, RunningRightAfterAKeystrokeRunsTheWholeUpperCasedText)
{
    tsn::testing::TempDatabase database("CREATE TABLE placeholder (x INTEGER);");
    modDatabase::Set_Connection_String(database.path(), QStringLiteral("scott"),
                                       QStringLiteral("tiger"));
    ASSERT_TRUE(modDatabase::Open_Connection()) << platform_.allMessageText().toStdString();
    eraseTheQuote();
    QTest::keyClick(query_->txtSQL(), Qt::Key_F5);
    EXPECT_TRUE(tsn::testing::waitForBatch(*query_));
    // The database names the column by the statement's own text.
    EXPECT_EQ(query_->grdResults()->TextMatrix(0, 1), QStringLiteral("2 OR 3"));
    EXPECT_EQ(query_->panelText(1), QStringLiteral("Query batch complete."));
    modDatabase::Close_Connection();
}

} // namespace
