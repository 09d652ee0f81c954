// The main window's parts on their own hosts: each answers to the host it was given, not to the
// main window it stands in.
#include "editor/frm_find.h"
#include "main_window_fixture.h"
#include "query/frm_query.h"
#include "shell/browser_pane.h"
#include "shell/connection_controller.h"
#include "shell/find_commands.h"
#include "shell/help_commands.h"
#include "shell/help_window.h"
#include "shell/query_commands.h"
#include "shell/recent_files_menu.h"
#include "testing/file_bytes.h"
#include "testing/login_wait.h"
#include "testing/temp_database.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tsn;

namespace {

// A host whose active query window is whatever the test says.
struct ChosenWindow : FindHost {
    // Null stands for a host with no active query window. The Find test runs in that state first
    // and sets a window afterwards.
    frmQuery* window = nullptr;
    frmQuery* activeQueryWindow() const override { return window; }
};

using MainWindowParts = MainWindowFixture;

// Drives one FindCommands through both states of its host, so the second half also shows that the
// commands called without a window left nothing behind that disturbs later searches.
TEST_F(MainWindowParts, FindSearchesTheScriptItsHostNamesAndNothingWithoutOne)
{
    frmQuery* query = main_->New_Query();
    ASSERT_NE(query, nullptr);
    query->setScriptText(QStringLiteral("select one\nfrom two"));
    ChosenWindow host;
    FindCommands find(host, main_);

    // The four commands are reached through member pointers, so each meets the same check: with no
    // window to search, it returns without creating the find window.
    for (auto command : {&FindCommands::Find, &FindCommands::Replace, &FindCommands::Find_Next,
                         &FindCommands::Find_Previous}) {
        (find.*command)();
        EXPECT_EQ(find.findDialog(), nullptr) << "no query window: no find window";
    }

    host.window = query;
    // textCursor() hands out a copy, so the selection takes effect once setTextCursor() puts it
    // back. In "select one\nfrom two" the word "one" starts after the seven characters of "select
    // ", so positions 7 to 10 select exactly it.
    QTextCursor cursor = query->txtSQL()->textCursor();
    cursor.setPosition(7);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    query->txtSQL()->setTextCursor(cursor);
    find.Find();
    ASSERT_NE(find.findDialog(), nullptr);
    EXPECT_EQ(find.findDialog()->searchText(), QStringLiteral("one"));
    EXPECT_NE(find.findDialog(), main_->findDialog()) << "each part has a find window of its own";
    find.findDialog()->close();

    // Positions 0 to 15 take in "select one" (10 characters), the line break and "from", which
    // makes a selection over two lines. Replace opens the same find window, still holding "one"
    // from the Find before it.
    cursor.setPosition(0);
    cursor.setPosition(15, QTextCursor::KeepAnchor);
    query->txtSQL()->setTextCursor(cursor);
    find.Replace();
    EXPECT_EQ(find.findDialog()->searchText(), QStringLiteral("one"))
        << "a selection over two lines is no text to find; the last one stays";
    find.findDialog()->close();
}

struct MissingManual : HelpHost {
    QString file;
    QString helpFile() const override { return file; }
    QString helpStandIn(const QWidget*) const override { return QString(); }
};

// The folder "gone" is never created inside the temporary one, so opening the collection must
// fail. Looking for that word in the message shows that the path came from this host and not from
// the main window's own help.
TEST_F(MainWindowParts, HelpNamesTheCollectionItsHostGivesWhenItCannotBeOpened)
{
    QTemporaryDir folder;
    MissingManual host;
    host.file = folder.filePath(QStringLiteral("gone/Tessellon.qhc"));
    HelpCommands help(host, main_);
    help.showHelpContents();
    EXPECT_EQ(help.helpWindow(), nullptr);
    ASSERT_EQ(platform_->messages.size(), 1u);
    EXPECT_TRUE(platform_->messages.front().text.contains(QStringLiteral("gone")))
        << platform_->messages.front().text.toStdString();
}

// Writes the paths down instead of opening them, so the test can tell what the menu asked for
// without a query window being made.
struct OpenedFiles : RecentFilesHost {
    QStringList opened;
    void Open_Query_File(const QString& path) override { opened << path; }
};

TEST_F(MainWindowParts, RecentFilesListInTheirOwnMenuAndOpenThroughTheirHost)
{
    QTemporaryDir folder;
    // The ampersand matters because a menu takes a single one as the mark of a shortcut letter.
    // The item must show it doubled, while the path handed to the host keeps it single.
    const QString here = folder.filePath(QStringLiteral("a&b.sql"));
    tsn::testing::writeBytes(here, "select 1");
    const QString gone = folder.filePath(QStringLiteral("gone.sql"));
    OpenedFiles host;
    QMenu menu;
    RecentFilesMenu recent(host, &menu, main_);
    // This path has no file behind it, and it is remembered all the same: existence matters at
    // opening. The later call puts its file on top, so the list reads here, then gone.
    recent.rememberRecentFile(gone);
    recent.rememberRecentFile(here);
    EXPECT_EQ(recent.recentFiles(), (QStringList{here, gone}));
    QStringList shown;
    QList<QAction*> items;
    // Object name and text are joined into one string, so a single comparison covers the
    // numbering, the shortcut digit and the order. Separators carry no file and are left out.
    for (QAction* item : menu.actions())
        if (!item->isSeparator()) {
            shown << item->objectName() + QLatin1Char(' ') + item->text();
            items << item;
        }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("mnuFileRecent1 &1 ") +
                                      QString(here).replace(QLatin1Char('&'), QLatin1String("&&")),
                                  QStringLiteral("mnuFileRecent2 &2 ") + gone}));

    items.front()->trigger();
    EXPECT_EQ(host.opened, QStringList{here});
    EXPECT_TRUE(platform_->messages.empty());

    // Called directly, since the item for this file is not needed to reach the check. The missing
    // file costs one message and its place in the list, and the host hears nothing.
    recent.openRecentFile(gone);
    EXPECT_EQ(host.opened, QStringList{here}) << "a file that is gone is not opened";
    ASSERT_EQ(platform_->messages.size(), 1u);
    EXPECT_EQ(recent.recentFiles(), QStringList{here});
}

} // namespace

namespace {

// A left pane's host that is connected while a batch has the database.
struct BusyDatabase : BrowserHost {
    // Texts sent to panel 4 are collected in order, so a repeated or extra notice would show up in
    // the comparison as well as a missing one.
    QStringList panel4;
    int queriesMade = 0;
    frmQuery* New_Query() override
    {
        ++queriesMade;
        return nullptr;
    }
    int untitledCounter() const override { return 0; }
    bool Connected() const override { return true; }
    bool databaseBusy() const override { return true; }
    const Dialect* currentDialect() const override { return nullptr; }
    void setPanelText(int panel, const QString& text) override
    {
        if (panel == 4)
            panel4 << text;
    }
    void Initialise_Query_Tree() override {}
    void leftPaneLaidOut() override {}
};

TEST_F(MainWindowParts, TheLeftPaneWaitsForItsHostsDatabaseAndSaysSo)
{
    BusyDatabase host;
    QWidget frame;
    Gateway gateway;
    // The pane gets its own host, gateway and frame. They are declared before it and so outlive
    // it, as locals are destroyed in reverse order.
    BrowserPane pane(host, gateway, &frame, nullptr);
    EXPECT_EQ(pane.helpStandIn(pane.tabLeft()), QStringLiteral("trvObjects"));
    EXPECT_EQ(pane.helpStandIn(pane.trvObjects()), QString()) << "a tree stands for itself";

    // Changing the tab is what makes the pane want to fill the dictionary tree. The busy host
    // turns that into a notice in panel 4 and an empty tree.
    pane.tabLeft()->setCurrentIndex(1);
    EXPECT_EQ(pane.helpStandIn(pane.tabLeft()), QStringLiteral("trvDictionary"));
    // The frame is never shown, so isVisible() would be false for both trees. isVisibleTo() asks
    // whether a tree would appear if picLeft did.
    EXPECT_TRUE(pane.trvDictionary()->isVisibleTo(pane.picLeft()));
    EXPECT_FALSE(pane.trvObjects()->isVisibleTo(pane.picLeft()));
    EXPECT_EQ(pane.trvDictionary()->topLevelItemCount(), 0) << "no load while the batch runs";
    EXPECT_EQ(host.panel4,
              QStringList{QStringLiteral("A query is running. Try again when it has finished.")});

    pane.Open_Table(pane.trvDictionary());
    EXPECT_EQ(host.queriesMade, 0) << "nothing selected: no window";
}

} // namespace

namespace {

// A connection's host that writes down what it was told.
struct ConnectionLog : ConnectionHost {
    // Panels are numbered from 1 and the list from 0, so panel 3 lands in panels[2]. The four
    // entries set the range: a panel number outside 1 to 4 would index past the list.
    QStringList panels{QString(), QString(), QString(), QString()};
    QList<bool> changes;
    int loggedInCount = 0;
    void setPanelText(int panel, const QString& text) override { panels[panel - 1] = text; }
    void connectionChanged(bool connected) override { changes << connected; }
    void loggedIn() override { ++loggedInCount; }
};

// Takes one controller through a failed login, a good one and a disconnect while the main window's
// controller exists beside it. The inner block ends the test's controller early, so the last check
// can see which gateway is left in place.
TEST_F(MainWindowParts, TheConnectionLogsInOnItsOwnGatewayAndShowsAFailureItself)
{
    tsn::testing::TempDatabase db("CREATE TABLE A (X);");
    ConnectionLog host;
    {
        ConnectionController connection(host, main_);
        EXPECT_EQ(&modDatabase::gateway(), &connection.gateway())
            << "the newest controller's gateway serves the code that is handed none";

        // The password holds a semicolon and an equals sign, which separate the fields of an ODBC
        // connection string. The check below looks for "Secret" alone, so it also catches a
        // password cut off at the semicolon.
        connection.login({db.folder() + QStringLiteral("/missing.db"), QStringLiteral("scott"),
                          QStringLiteral("Secret;Pw=1")});
        ASSERT_TRUE(tsn::testing::waitForLogin(connection));
        ASSERT_EQ(platform_->messages.size(), 1u);
        EXPECT_TRUE(platform_->messages.front().text.startsWith(
            QLatin1String("Database connection problem")));
        EXPECT_FALSE(platform_->messages.front().details.contains(QLatin1String("Secret")));
        EXPECT_FALSE(connection.Connected());
        // A failure is not reported as a disconnect: the host gets no connectionChanged() call at
        // all, just empty texts for panels 2 and 3.
        EXPECT_TRUE(host.changes.isEmpty());
        EXPECT_EQ(host.loggedInCount, 0);
        EXPECT_EQ(host.panels.mid(1, 2), (QStringList{QString(), QString()}));

        connection.login({db.path(), QStringLiteral("scott"), QStringLiteral("tiger")});
        ASSERT_TRUE(tsn::testing::waitForLogin(connection));
        // Still the one message of the failed login; the good one adds none.
        EXPECT_EQ(platform_->messages.size(), 1u);
        EXPECT_TRUE(connection.Connected());
        EXPECT_NE(connection.dialect(), nullptr);
        EXPECT_EQ(host.changes, QList<bool>{true});
        EXPECT_EQ(host.loggedInCount, 1);
        EXPECT_EQ(host.panels[2], QStringLiteral("scott"));

        connection.mnuFileDisconnect_Click();
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(host.changes, (QList<bool>{true, false}));
        // mid(1, 2) picks panels 2 and 3. A disconnect writes a word into panel 2, where the
        // failed login left it empty.
        EXPECT_EQ(host.panels.mid(1, 2), (QStringList{QStringLiteral("DISCONNECTED"), QString()}));
    }
    EXPECT_EQ(&modDatabase::gateway(), &main_->connectionController().gateway())
        << "a controller that goes does not leave its gateway behind";
}

} // namespace

namespace {

// The main window's menu items, and no active query window.
struct MenuItemsOnly : QueryCommandsHost {
    // action() follows this pointer without a check, so it must be set before the commands ask for
    // an item.
    const MDIMain* main = nullptr;
    frmQuery* activeQueryWindow() const override { return nullptr; }
    QAction* action(Command command) const override { return main->action(command); }
};

// The area belongs to the test and not to the main window, so windows that move here prove that
// the commands use the area they were given.
TEST_F(MainWindowParts, WindowsArrangeInTheAreaTheCommandsWereGivenSkippingMinimisedOnes)
{
    MenuItemsOnly host;
    host.main = main_;
    QMdiArea area;
    area.resize(600, 400);
    QueryCommands commands(host, &area);
    QList<QMdiSubWindow*> subs;
    for (int i = 0; i < 3; ++i) {
        subs << area.addSubWindow(new QWidget);
        subs.back()->show();
    }
    area.show();
    subs[2]->showMinimized();

    commands.arrangeWindows(2);
    EXPECT_EQ(subs[0]->y(), subs[1]->y()) << "columns side by side";
    // Comparing with x + 1 lets the columns touch but not overlap: a window at 0 and 300 wide
    // passes beside one at 300, since 300 < 301, and fails beside one at 299.
    EXPECT_LT(subs[0]->x() + subs[0]->width(), subs[1]->x() + 1);
    EXPECT_TRUE(subs[2]->isMinimized());

    commands.arrangeWindows(1);
    EXPECT_EQ(subs[0]->x(), subs[1]->x()) << "rows one above the other";
    EXPECT_LT(subs[0]->y() + subs[0]->height(), subs[1]->y() + 1);

    // With a null active window both commands have to return without doing anything. The stop
    // state is then read from the main window's own item, which the host passes through.
    commands.Execute();
    commands.Cut();
    commands.updateStopCommands();
    EXPECT_FALSE(main_->action(Command::ToolStop)->isEnabled()) << "no window, no batch to stop";
}

} // namespace
