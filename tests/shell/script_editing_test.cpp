// The script as a query window in the main window shows it: line numbers beside it, the caret's
// line and column in a panel after the status bar's own, and Undo and Redo in the Edit menu, a
// word of typing at a time.
#include "editor/script_text_edit.h"
#include "main_window_fixture.h"
#include "query/frm_query.h"
#include "shell/mdi_main.h"
#include "support/options.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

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

} // namespace
