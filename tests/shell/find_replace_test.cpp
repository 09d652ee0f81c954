// Edit > Find..., Find Next, Find Previous and Replace... in the main window: the match selected
// and in view, around the end of the script, match case and whole word, Replace All as one step
// that Undo takes back, and Ctrl+F still Results in File.
#include "editor/frm_find.h"
#include "main_window_fixture.h"
#include "query/frm_query.h"
#include "shell/mdi_main.h"
#include "support/options.h"
#include "testing/scripted_platform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace tsn;

namespace {

// Drives the find and replace commands of a real main window and checks them by the selection, the
// script text and the messages the scripted platform has collected. A test makes a query window
// with windowWith, places the cursor, runs a menu command, button or key, and reads the result
// back through selection. The find window is reached through main_->findDialog(), which stays null
// until a find or replace command creates it; from then on its boxes hold the search text and
// options, even while it is hidden. The cursor's place decides where a search starts, so each step
// in a test depends on the match the step before it left selected.
class FindReplace : public MainWindowFixture {
protected:
    frmQuery* windowWith(const QString& script)
    {
        frmQuery* query = main_->New_Query();
        query->setScriptText(script);
        // Clears the flag after the text is set, so a test that later sees UnSavedChanges() true
        // knows its own edit raised it.
        query->setUnSavedChanges(false);
        query->txtSQL()->setFocus();
        return query;
    }
    // Edit > Find... (or Replace...) with the text typed into its box.
    frmFind* open(const char* command, const QString& what)
    {
        trigger(command);
        frmFind* dialog = main_->findDialog();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        dialog->txtFind()->setText(what);
        return dialog;
    }
    // Where the selection is: line (from 1), column (from 1) and its text.
    static std::tuple<int, int, QString> selection(const frmQuery* query)
    {
        const QTextCursor c = query->txtSQL()->textCursor();
        QTextCursor start(c);
        start.setPosition(c.selectionStart());
        return {start.blockNumber() + 1, start.positionInBlock() + 1, c.selectedText()};
    }
};

TEST_F(FindReplace, FindNextGoesFromLineToLineAndAroundTheEnd)
{
    frmQuery* query = windowWith(QStringLiteral("select ename, sal\r\nfrom emp\r\n"
                                                "where ename like 'S%'\r\norder by Ename"));
    QTextCursor top = query->txtSQL()->textCursor();
    top.setPosition(0);
    query->txtSQL()->setTextCursor(top);

    frmFind* dialog = open("mnuEditFind", QStringLiteral("ename"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Find"));
    EXPECT_FALSE(dialog->txtReplace()->isVisible()) << "Find has no replacement box";
    QTest::mouseClick(dialog->cmdFindNext(), Qt::LeftButton);
    EXPECT_EQ(selection(query), std::make_tuple(1, 8, QStringLiteral("ename")));

    // F3 and Shift+F3 from the menu, with the find window still open and then closed.
    trigger("mnuEditFindNext");
    EXPECT_EQ(selection(query), std::make_tuple(3, 7, QStringLiteral("ename")));
    QTest::mouseClick(dialog->cmdClose(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    trigger("mnuEditFindNext");
    EXPECT_EQ(selection(query), std::make_tuple(4, 10, QStringLiteral("Ename")))
        << "case does not matter unless asked";
    trigger("mnuEditFindNext");
    EXPECT_EQ(selection(query), std::make_tuple(1, 8, QStringLiteral("ename")))
        << "past the end the search goes on from the start";
    trigger("mnuEditFindPrevious");
    EXPECT_EQ(selection(query), std::make_tuple(4, 10, QStringLiteral("Ename")))
        << "and backward past the start from the end";
    trigger("mnuEditFindPrevious");
    EXPECT_EQ(selection(query), std::make_tuple(3, 7, QStringLiteral("ename")));

    dialog->chkMatchCase()->setChecked(true);
    dialog->txtFind()->setText(QStringLiteral("Ename"));
    trigger("mnuEditFindNext");
    EXPECT_EQ(selection(query), std::make_tuple(4, 10, QStringLiteral("Ename")));
    trigger("mnuEditFindNext");
    EXPECT_EQ(selection(query), std::make_tuple(4, 10, QStringLiteral("Ename")))
        << "the only match, found again around the end";
    // Going around either end is silent; no message box reports it.
    EXPECT_TRUE(platform_->messages.empty());
}

TEST_F(FindReplace, WholeWordNotFoundAndTheMatchScrolledIntoView)
{
    QString script;
    for (int i = 1; i <= 300; ++i)
        script += QStringLiteral("select %1 as emp_no from dual;\r\n").arg(i);
    script += QStringLiteral("select empno from emp;");
    frmQuery* query = windowWith(script);
    QTextCursor top = query->txtSQL()->textCursor();
    top.setPosition(0);
    query->txtSQL()->setTextCursor(top);
    QScrollBar* scroll = query->txtSQL()->verticalScrollBar();
    // Guards the scroll check below: the view has to start at the top for a value above 200 to
    // prove that the search moved it.
    ASSERT_EQ(scroll->value(), 0);

    frmFind* dialog = open("mnuEditFind", QStringLiteral("emp"));
    dialog->chkWholeWord()->setChecked(true);
    // Called directly rather than through the button, because the return value tells whether a
    // match was found.
    EXPECT_TRUE(dialog->findNext(false));
    EXPECT_EQ(selection(query), std::make_tuple(301, 19, QStringLiteral("emp")))
        << "emp_no and empno are other words";
    EXPECT_GT(scroll->value(), 200) << "the last line came into view";
    EXPECT_TRUE(
        query->txtSQL()->viewport()->rect().contains(query->txtSQL()->cursorRect().center()));

    dialog->txtFind()->setText(QStringLiteral("dept"));
    EXPECT_FALSE(dialog->findNext(false));
    // Exactly one message also proves that the successful search before it showed none.
    ASSERT_EQ(platform_->messages.size(), 1U);
    EXPECT_EQ(platform_->messages[0].text, QStringLiteral("Cannot find \"dept\"."));
    EXPECT_EQ(selection(query), std::make_tuple(301, 19, QStringLiteral("emp")))
        << "the selection stays";
}

TEST_F(FindReplace, ReplaceAllIsOneStepThatUndoTakesBack)
{
    // With the colour coding on and off: its rebuild after the replacement joins the same step.
    for (const int colours : {0, 1}) {
        SCOPED_TRACE(colours);
        // Set before the window is made, so that the script is loaded under the setting being
        // tested.
        modFunctions::Options().ColourCodeScript = std::int16_t(colours);
        const QString before = colours ? QStringLiteral("SELECT empno FROM emp\r\nWHERE emp.x = 1 "
                                                        "AND emp.y = 2 AND Emp.z = 3")
                                       : QStringLiteral("select empno from emp\r\nwhere emp.x = 1 "
                                                        "and emp.y = 2 and Emp.z = 3");
        const QString after = colours ? QStringLiteral("SELECT empno FROM dept\r\nWHERE dept.x = 1 "
                                                       "AND dept.y = 2 AND dept.z = 3")
                                      : QStringLiteral("select empno from dept\r\nwhere dept.x = 1 "
                                                       "and dept.y = 2 and dept.z = 3");
        frmQuery* query = windowWith(before);
        // The script must read back unchanged before the replacement; otherwise the comparison
        // after Undo would not show what Undo did. The text for colours on has its keywords in
        // upper case already.
        ASSERT_EQ(query->scriptText(), before);

        frmFind* dialog = open("mnuEditReplace", QStringLiteral("emp"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Replace"));
        dialog->chkWholeWord()->setChecked(true);
        dialog->txtReplace()->setText(QStringLiteral("dept"));
        QTest::mouseClick(dialog->cmdReplaceAll(), Qt::LeftButton);
        EXPECT_EQ(query->scriptText().toStdString(), after.toStdString());
        // Four whole words are replaced: the table name and the prefixes of x, y and z, with "Emp"
        // matched despite its capital. The "emp" inside empno is left alone and not counted.
        EXPECT_EQ(dialog->lblStatus()->text(), QStringLiteral("4 occurrences replaced."));
        EXPECT_TRUE(query->UnSavedChanges());

        query->txtSQL()->setFocus();
        trigger("mnuEditUndo");
        EXPECT_EQ(query->scriptText().toStdString(), before.toStdString())
            << "one Undo takes back every replacement";
        trigger("mnuEditRedo");
        EXPECT_EQ(query->scriptText().toStdString(), after.toStdString());
        dialog->chkWholeWord()->setChecked(false);
    }
}

TEST_F(FindReplace, ReplaceTakesTheMatchThatIsSelectedThenSelectsTheNext)
{
    frmQuery* query = windowWith(QStringLiteral("a = 1\r\nb = a\r\nc = a"));
    QTextCursor top = query->txtSQL()->textCursor();
    top.setPosition(0);
    query->txtSQL()->setTextCursor(top);
    frmFind* dialog = open("mnuEditReplace", QStringLiteral("a"));
    dialog->txtReplace()->setText(QStringLiteral("x"));
    QTest::mouseClick(dialog->cmdReplace(), Qt::LeftButton);
    EXPECT_EQ(query->scriptText(), QStringLiteral("a = 1\r\nb = a\r\nc = a"))
        << "nothing was selected: the first press only finds";
    EXPECT_EQ(selection(query), std::make_tuple(1, 1, QStringLiteral("a")));
    QTest::mouseClick(dialog->cmdReplace(), Qt::LeftButton);
    EXPECT_EQ(query->scriptText(), QStringLiteral("x = 1\r\nb = a\r\nc = a"));
    EXPECT_EQ(selection(query), std::make_tuple(2, 5, QStringLiteral("a")));
    trigger("mnuEditUndo");
    EXPECT_EQ(query->scriptText(), QStringLiteral("a = 1\r\nb = a\r\nc = a"));
}

TEST_F(FindReplace, TheKeysAndCtrlFStillResultsInFile)
{
    frmQuery* query = windowWith(QStringLiteral("select dname from dept\r\nselect loc from dept"));
    QTextCursor word = query->txtSQL()->textCursor();
    // Positions 18 to 22 cover "dept" on the first line, after the 18 characters of "select dname
    // from ".
    word.setPosition(18);
    word.setPosition(22, QTextCursor::KeepAnchor);
    query->txtSQL()->setTextCursor(word);
    // Shortcuts reach a window only while it is active, so the keys wait for that; the activation
    // is repeated below once the find window has been hidden.
    QApplication::setActiveWindow(main_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    query->txtSQL()->setFocus();

    QTest::keyClick(query->txtSQL(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(query->cboResults()->currentIndex(), 2) << "Ctrl+F is Results in File";
    EXPECT_EQ(main_->findDialog(), nullptr);

    QTest::keyClick(query->txtSQL(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(main_->findDialog(), nullptr);
    EXPECT_TRUE(main_->findDialog()->isVisible());
    EXPECT_EQ(main_->findDialog()->searchText(), QStringLiteral("dept"))
        << "the selected word is what to find";
    main_->findDialog()->hide();
    QApplication::setActiveWindow(main_);
    query->txtSQL()->setFocus();
    QTest::keyClick(query->txtSQL(), Qt::Key_F3);
    EXPECT_EQ(selection(query), std::make_tuple(2, 17, QStringLiteral("dept")));
    QTest::keyClick(query->txtSQL(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(query), std::make_tuple(1, 19, QStringLiteral("dept")));
    QTest::keyClick(query->txtSQL(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(main_->findDialog()->isVisible());
    // The same accessor now gives a window titled Replace with its second box showing, so the
    // command that opens it decides which form it takes.
    EXPECT_EQ(main_->findDialog()->windowTitle(), QStringLiteral("Replace"));
    EXPECT_TRUE(main_->findDialog()->txtReplace()->isVisible());
}

// No query window is made here, so the commands have no script to work on. They must neither
// create the find window nor show a message.
TEST_F(FindReplace, WithoutAQueryWindowTheCommandsDoNothing)
{
    for (const char* command : {"mnuEditFind", "mnuEditFindNext", "mnuEditFindPrevious",
                                "mnuEditReplace", "mnuEditUndo", "mnuEditRedo"})
        trigger(command);
    EXPECT_EQ(main_->findDialog(), nullptr);
    EXPECT_TRUE(platform_->messages.empty());
}

} // namespace
