/*
 * Fires the main window's menu and toolbar actions by name and checks what they leave behind in
 * the active query window, the clipboard, the MDI area and the menus. The tests share a fixture
 * that holds the main window in main_ and a scripted platform in platform_, whose recorded
 * messages tell whether a command asked or reported something. Where an edit command is tested, a
 * control is given its text and the focus before the trigger, because the command acts on the
 * focused control. A script runs on after its command returns, so those checks wait for the batch
 * first.
 */
#include "dbaccess/gateway.h"
#include "main_window_fixture.h"
#include "query/flex_grid.h"
#include "query/frm_query.h"
#include "shell/command_table.h"
#include "shell/mdi_main.h"
#include "support/options.h"
#include "support/options_file.h"
#include "testing/batch_wait.h"
#include "testing/scripted_platform.h"
#include "testing/temp_database.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace tsn;

namespace {

using Commands = MainWindowFixture;

// Every command is one menu, menu item or button of the window, found under the name the table
// gives it, and found again from that name; a name that is no command finds nothing.
TEST_F(Commands, EachCommandIsOneActionUnderItsOwnName)
{
    // Holds the actions met so far, so that two commands that share one action are caught.
    QSet<QAction*> seen;
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        // The cast needs the values of Command to run from 0 to kCommandCount - 1 without a gap.
        const auto command = static_cast<Command>(i);
        const QString name = QString::fromLatin1(commandName(command));
        QAction* action = main_->action(command);
        ASSERT_NE(action, nullptr) << name.toStdString();
        EXPECT_EQ(action->objectName(), name);
        EXPECT_EQ(main_->action(name), action);
        EXPECT_EQ(commandNamed(name.toStdString()), command);
        EXPECT_FALSE(seen.contains(action)) << name.toStdString();
        seen.insert(action);
    }
    // This name lacks only the D of the real mnuEditDSelectAll, so a lookup that accepted near
    // matches would fail here.
    EXPECT_EQ(main_->action(QStringLiteral("mnuEditSelectAll")), nullptr);
    EXPECT_EQ(commandNamed("mnuEditSelectAll"), std::nullopt);
    EXPECT_EQ(main_->findChild<QMenu*>(QStringLiteral("mnuWindow")),
              main_->action(Command::Window)->menu());
}

TEST_F(Commands, SelectAllTakesWhateverTheFocusedControlHolds)
{
    frmQuery* query = main_->New_Query();
    query->setScriptText(QStringLiteral("select 1\r\nfrom dual"));

    query->txtSQL()->setFocus();
    trigger("mnuEditDSelectAll");
    // QTextCursor gives the break between two blocks as U+2029, so the CR LF set above comes back
    // as that one character.
    EXPECT_EQ(query->txtSQL()->textCursor().selectedText(),
              QStringLiteral("select 1\u2029from dual"));

    query->txtMaxRecords()->setText(QStringLiteral("250"));
    query->txtMaxRecords()->setFocus();
    trigger("mnuEditDSelectAll");
    EXPECT_EQ(query->txtMaxRecords()->selectedText(), QStringLiteral("250"));

    // Three rows by three columns make the 9 cells expected below; leaving out a fixed row or
    // column would give fewer.
    query->grdResults()->setRows(3);
    query->grdResults()->setCols(3);
    query->grdResults()->setFocus();
    trigger("mnuEditDSelectAll");
    EXPECT_EQ(query->grdResults()->selectionModel()->selectedIndexes().size(), 9)
        << "fixed cells included";
}

TEST_F(Commands, CutCopyPasteGoThroughTheClipboard)
{
    frmQuery* query = main_->New_Query();
    query->setScriptText(QStringLiteral("select x from t"));
    QPlainTextEdit* editor = query->txtSQL();
    editor->setFocus();

    // The old text shows that the cut really writes. Qt's own cut leaves the clipboard alone when
    // nothing is selected, and "stale" would then still be there.
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    QTextCursor none = editor->textCursor();
    none.clearSelection();
    editor->setTextCursor(none);
    trigger("mnuEditCut");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString())
        << "an empty selection cuts an empty text";

    QTextCursor word = editor->textCursor();
    // "select " takes positions 0 to 6, so 7 to 8 selects just the x.
    word.setPosition(7);
    word.setPosition(8, QTextCursor::KeepAnchor);
    editor->setTextCursor(word);
    // The flag is cleared so that the check below can only see it set by the cut.
    query->setUnSavedChanges(false);
    main_->action("cut")->trigger(); // the toolbar's button
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("x"));
    EXPECT_EQ(query->scriptText(), QStringLiteral("select  from t"));
    EXPECT_TRUE(query->UnSavedChanges()) << "cutting is the user's edit";

    // The cut left the caret at position 7, between the two spaces, and the paste goes in there.
    QGuiApplication::clipboard()->setText(QStringLiteral("empno"));
    trigger("mnuEditPaste");
    EXPECT_EQ(query->scriptText(), QStringLiteral("select empno from t"));

    // The messages pane is read-only: Cut copies and removes nothing.
    query->selectTab(QStringLiteral("messages"));
    query->txtMessage()->setPlainText(QStringLiteral("Query Complete"));
    query->txtMessage()->selectAll();
    query->txtMessage()->setFocus();
    trigger("mnuEditCut");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Query Complete"));
    EXPECT_EQ(query->txtMessage()->toPlainText(), QStringLiteral("Query Complete"));

    // The focus goes back to the editor, as it was last in the messages pane. The cut is an
    // earlier undo step and stays in force, hence the two spaces.
    query->txtSQL()->setFocus();
    main_->action("undo")->trigger();
    EXPECT_EQ(query->scriptText(), QStringLiteral("select  from t")) << "undo takes back the paste";
}

TEST_F(Commands, ResultsCommandsSetTheModeAndTheWindowKeepsTheCheckMarks)
{
    frmQuery* query = main_->New_Query();
    trigger("mnuQueryRText");
    EXPECT_EQ(query->cboResults()->currentText(), QStringLiteral("Comma Seperated Values(CSV)"));
    // The three check marks exclude one another: setting one mode must clear the mark of the mode
    // before it.
    EXPECT_FALSE(main_->action("mnuQueryRGrid")->isChecked());
    EXPECT_TRUE(main_->action("mnuQueryRText")->isChecked());
    trigger("mnuQueryRFile");
    // Indexes start at 0, so the file mode is the third entry of the combo box.
    EXPECT_EQ(query->cboResults()->currentIndex(), 2);
    EXPECT_TRUE(main_->action("mnuQueryRFile")->isChecked());
    EXPECT_FALSE(main_->action("mnuQueryRText")->isChecked());
}

TEST_F(Commands, ClearWindowEmptiesTheScriptAndLeavesTheResults)
{
    frmQuery* query = main_->New_Query();
    query->setScriptText(QStringLiteral("select 1 from dual"));
    query->txtMessage()->setPlainText(QStringLiteral("kept"));
    query->setUnSavedChanges(false);
    main_->action("clear")->trigger();
    // Trimming lets a cleared script keep blanks or a line break.
    EXPECT_TRUE(query->scriptText().trimmed().isEmpty());
    EXPECT_EQ(query->txtMessage()->toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(query->UnSavedChanges());
    EXPECT_TRUE(platform_->messages.empty()) << "no confirmation";
}

TEST_F(Commands, TilesMakeRowsOrColumnsAndTheWindowMenuListsTheWindows)
{
    main_->New_Query();
    main_->New_Query();
    // The list comes in creation order by default, so subs[0] is Untitled1 whichever window is in
    // front.
    const QList<QMdiSubWindow*> subs = main_->mdiArea()->subWindowList();
    const QRect area = main_->mdiArea()->viewport()->rect();

    trigger("mnuWindowTileHorizontal");
    EXPECT_EQ(subs[0]->width(), area.width());
    EXPECT_EQ(subs[1]->width(), area.width());
    // The + 1 allows touching edges but no overlap: a first window that ends at 100 passes with
    // the second at 100 (100 < 101) and fails with it at 99 (100 < 100).
    EXPECT_LT(subs[0]->y() + subs[0]->height(), subs[1]->y() + 1);

    trigger("mnuWindowTileVertical");
    EXPECT_EQ(subs[0]->height(), area.height());
    EXPECT_LT(subs[0]->x() + subs[0]->width(), subs[1]->x() + 1);

    QMenu* windowMenu = main_->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    // Qt emits this signal just before a menu opens. Emitting it by hand brings the window list up
    // to date without popping up a menu.
    emit windowMenu->aboutToShow();
    QStringList listed;
    for (QAction* a : windowMenu->actions())
        if (a->objectName().startsWith(QLatin1String("mnuWindowList")))
            listed << a->text();
    EXPECT_EQ(listed, (QStringList{"&1 Query - Untitled1", "&2 Query - Untitled2"}));
}

TEST_F(Commands, F5InTheEditorRunsTheScript)
{
    // Declared first, the database outlives the query's run and is still there when the connection
    // is closed at the end.
    tsn::testing::TempDatabase db(
        "CREATE TABLE T (N INTEGER); INSERT INTO T VALUES (1), (2), (3);");
    modDatabase::Set_Connection_String(db.path(), QStringLiteral("u"), QStringLiteral("p"));
    ASSERT_TRUE(modDatabase::Open_Connection());
    frmQuery* query = main_->New_Query();
    query->setScriptText(QStringLiteral("select * from t"));
    query->txtSQL()->setFocus();
    QTest::keyClick(query->txtSQL(), Qt::Key_F5);
    ASSERT_TRUE(tsn::testing::waitForBatch(*query));
    // One heading row and three records make 4 rows.
    EXPECT_EQ(query->grdResults()->Rows(), 4);
    EXPECT_EQ(query->panelText(1), QStringLiteral("Query batch complete."));

    main_->action("run")->trigger();
    ASSERT_TRUE(tsn::testing::waitForBatch(*query));
    // Row 0 holds the headings, so row 3 is the third record, whose N is 3; the first result
    // column is column 1.
    EXPECT_EQ(query->grdResults()->TextMatrix(3, 1), QStringLiteral("3"));
    // The connection belongs to modDatabase and not to this test, so it has to be closed by hand
    // or it would stay open after the test.
    modDatabase::Close_Connection();
}

// With no query window open there is nothing for these commands to act on. They must neither fail,
// nor show a message, nor open a window to work in.
TEST_F(Commands, WithoutAWindowTheyDoNothing)
{
    for (const char* name :
         {"mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditDSelectAll", "mnuFileEditClearWin",
          "mnuQueryExecute", "mnuQueryRGrid", "mnuQueryRText", "mnuQueryRFile", "mnuWindowCascade",
          "mnuWindowTileHorizontal"})
        trigger(name);
    for (const char* key : {"run", "cut", "copy", "paste", "clear", "undo"})
        main_->action(QString::fromLatin1(key))->trigger();
    EXPECT_TRUE(platform_->messages.empty());
    EXPECT_TRUE(main_->mdiArea()->subWindowList().isEmpty());
}

} // namespace
