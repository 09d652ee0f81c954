// The script as a query window in the main window shows it: line numbers beside it, the caret's
// line and column in a panel after the status bar's own, and Undo and Redo in the Edit menu, a
// word of typing at a time.
#include "editor/script_text_edit.h"
#include "main_window_fixture.h"
#include "query/frm_query.h"
#include "shell/mdi_main.h"

#include <QAction>
#include <QLabel>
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

} // namespace
