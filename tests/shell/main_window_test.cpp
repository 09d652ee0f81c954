/*
 * Takes the main window through a user's session on a scripted platform: splash, login, first
 * query window, disconnect, failed login and close, and in shorter tests a cancelled login and the
 * left pane's button. The login dialog is modal, so its answer is arranged with whenModal() before
 * the call that opens it. A login's result comes later, so waitForLogin() stands between OK and
 * the checks on panels and menus. Messages gather in the scripted platform over a whole test,
 * which makes their count cover each step so far.
 */
#include "dbaccess/gateway.h"
#include "dbaccess/login_command_line.h"
#include "platform/application.h"
#include "platform/twips.h"
#include "query/frm_query.h"
#include "shell/frm_login.h"
#include "shell/frm_splash.h"
#include "shell/frm_trace.h"
#include "shell/mdi_main.h"
#include "support/trace_log.h"
#include "testing/login_fixture.h"
#include "testing/login_wait.h"
#include "testing/modal_driver.h"
#include "testing/scripted_platform.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace tsn;
using tsn::testing::ScriptedPlatform;
using tsn::testing::waitUntil;
using tsn::testing::whenModal;

namespace {

// Unusual enough that finding it in the trace, a message or a file means the password was written
// there, not that some other text happened to match.
const QString kPassword = QStringLiteral("Zq7-distinctive-pw");

// Hidden windows are in topLevelWidgets() too, so a null result means the window is gone and not
// merely out of sight.
QWidget* findWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

// Every file below the folder that holds the password, as text.
QStringList filesHolding(const QString& folder, const QString& secret)
{
    QStringList found;
    // Hidden files and subfolders are included, because a settings or recovery file could sit in
    // either.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        // A QString written out raw holds two bytes for each UTF-16 unit, which a UTF-8 search
        // would miss. The 18 characters of kPassword are 18 bytes in one form and 36 in the other,
        // so both are looked for.
        const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
        if (bytes.contains(secret.toUtf8()) || bytes.contains(utf16))
            found << it.filePath();
    }
    return found;
}

// Answers the login dialog with the given service (the user name and password come from the
// command line), pressing Enter as a user would.
void answerLogin(const QString& service)
{
    // This returns at once and the lambda runs when the dialog opens, so call it before the action
    // that opens the dialog. The service is captured by value because the parameter's scope has
    // ended by then.
    whenModal(QStringLiteral("frmLogin"), [service](QWidget* w) {
        auto* login = static_cast<frmLogin*>(w);
        login->txtServiceName()->setText(service);
        QTest::keyClick(login, Qt::Key_Return);
    });
}

// Adds a fixed computer name to the login fixture, so that panel 1 can be compared with a known
// text on whatever machine runs the tests.
class MainWindowRun : public tsn::testing::LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        platform_->computerName = QStringLiteral("TESTBOX");
    }
};

// One long session in which each step starts from the state the last one left: the failed login
// needs the disconnect before it, and the search for the password comes after both logins so that
// it covers them.
TEST_F(MainWindowRun, SplashMainWindowLoginDisconnectAndClose)
{
    // User, password and service are joined by bars, in the order in which the dialog's three
    // boxes are checked below.
    setCommandLine(QStringLiteral("scott|") + kPassword + QStringLiteral("|") +
                   QStringLiteral(TSN_SAMPLE_DB));

    // The login dialog comes pre-filled from the command line; Enter connects.
    QString userSeen, passwordSeen, serviceSeen;
    // Arranged before the splash exists, since the key press on it leads to Load() and so to the
    // dialog. The values are copied out here and compared later, when the dialog is gone.
    whenModal(QStringLiteral("frmLogin"), [&](QWidget* w) {
        auto* login = static_cast<frmLogin*>(w);
        userSeen = login->txtUserId()->text();
        passwordSeen = login->txtPassword()->text();
        passwordSeen.detach(); // a copy of its own: the box's memory is wiped after OK
        serviceSeen = login->txtServiceName()->text();
        EXPECT_EQ(login->windowTitle(), QStringLiteral("Pellworth Tessellon Database Login"));
        EXPECT_EQ(login->txtPassword()->echoMode(), QLineEdit::Password);
        QTest::keyClick(login, Qt::Key_Return);
    });

    // Counts the runs of the splash's callback; the wait below asks for exactly one. The main
    // window is made inside the callback, so main_ stays null until the splash is done.
    int loads = 0;
    auto* splash = new frmSplash([&] {
        ++loads;
        main_ = new MDIMain;
        main_->Load();
    });
    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash, tsn::testing::kPatienceMs));
    // A key on the splash shows the main window at once; its load runs the login.
    QTest::keyClick(splash, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return loads == 1 && main_ && main_->isVisible(); }));
    // The test never deletes the splash; it has to go by itself once the main window is up.
    ASSERT_TRUE(waitUntil([&] { return findWindow("frmSplash") == nullptr; }))
        << "the splash closes";
    ASSERT_TRUE(tsn::testing::waitForLogin(main_));

    EXPECT_EQ(userSeen, QStringLiteral("scott"));
    EXPECT_EQ(passwordSeen, kPassword);
    EXPECT_EQ(serviceSeen, QStringLiteral(TSN_SAMPLE_DB));
    EXPECT_TRUE(platform_->messages.empty()) << platform_.allMessageText().toStdString();

    // The main window: caption, maximised, menus, toolbar, status bar and the left pane.
    // A maximised query window adds its caption in brackets, as MDI frames do.
    EXPECT_TRUE(main_->windowTitle().startsWith(QStringLiteral("Pellworth Tessellon")))
        << main_->windowTitle().toStdString();
    EXPECT_TRUE(main_->windowState() & Qt::WindowMaximized);
    QStringList menus;
    for (QAction* a : main_->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Query", "&View", "&Window", "&Help"}));
    EXPECT_EQ(main_->action("mnuQueryExecute")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(main_->action("mnuFileEditClearWin")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_F12));
    auto* toolbar = main_->findChild<QToolBar*>("Toolbar");
    ASSERT_NE(toolbar, nullptr);
    QStringList keys;
    for (QAction* a : toolbar->actions())
        keys << a->objectName();
    // Stop stands next to Execute.
    EXPECT_EQ(keys, (QStringList{"new", "open", "save", "run", "stop", "cut", "copy", "paste",
                                 "clear", "undo", "browser"}));
    EXPECT_TRUE(main_->action("browser")->isChecked());
    EXPECT_EQ(main_->action("run")->toolTip(), QStringLiteral("Execute Query (F5)"));
    QTabWidget* tabs = main_->tabLeft();
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Schema Objects"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Dictionary"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Favorites"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // A twip is 1/1440 inch, so 3660 of them make 244 pixels at 96 dots per inch. Converting for
    // main_ keeps the check right at other resolutions.
    EXPECT_EQ(main_->picLeft()->width(), twips::toPixels(3660, main_));

    // Connected: computer, service, user; Disconnect on, Connect off.
    EXPECT_TRUE(main_->Connected());
    EXPECT_EQ(main_->panelText(1), QStringLiteral("TESTBOX"));
    EXPECT_EQ(main_->panelText(2), QStringLiteral(TSN_SAMPLE_DB));
    EXPECT_EQ(main_->findChild<QLabel*>(QStringLiteral("Panel2"))->toolTip(),
              QStringLiteral(TSN_SAMPLE_DB))
        << "a path cut by the panel's width is there whole";
    EXPECT_EQ(main_->panelText(3), QStringLiteral("scott"));
    EXPECT_EQ(main_->panelText(4), QString());
    EXPECT_TRUE(main_->action("mnuFileDisconnect")->isEnabled());
    EXPECT_FALSE(main_->action("mnuFileConnect")->isEnabled());
    EXPECT_EQ(main_->loginDialog(), nullptr) << "the dialog goes after OK";

    // The first query window is open with the keyboard focus in its script: the user types at once.
    ASSERT_TRUE(waitUntil([&] { return main_->activeQueryWindow() != nullptr; }));
    frmQuery* first = main_->activeQueryWindow();
    // Focus arrives through the event loop, after the window exists, so it is waited for. The keys
    // then go to whatever widget has the focus, not to txtSQL() directly, which is what shows that
    // a user could type at once.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == first->txtSQL(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "none");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
    EXPECT_TRUE(first->scriptText().contains(QLatin1String("xyz")))
        << first->scriptText().toStdString();
    first->setUnSavedChanges(false); // as a save leaves it, so closing asks nothing

    // The trace window is loaded, hidden, and collects entries.
    ASSERT_NE(main_->traceWindow(), nullptr);
    EXPECT_FALSE(main_->traceWindow()->isVisible());

    main_->action("mnuFileDisconnect")->trigger();
    EXPECT_FALSE(main_->Connected());
    EXPECT_EQ(main_->panelText(2), QStringLiteral("DISCONNECTED"));
    EXPECT_EQ(main_->panelText(3), QString());
    EXPECT_TRUE(main_->action("mnuFileConnect")->isEnabled());
    EXPECT_FALSE(main_->action("mnuFileDisconnect")->isEnabled());

    // A failed login: the gateway's message, empty panels 2 and 3, menus as they were.
    answerLogin(appFolder_.filePath(QStringLiteral("missing.db")));
    // OK in the dialog brings the login under way, and its failure arrives later; the panels and
    // the message are final once waitForLogin() returns.
    main_->action("mnuFileConnect")->trigger();
    ASSERT_TRUE(tsn::testing::waitForLogin(main_));
    // No message was cleared since the start, so a count of one also says that the good login and
    // the disconnect were silent.
    ASSERT_EQ(platform_->messages.size(), 1u);
    EXPECT_TRUE(
        platform_->messages.front().text.startsWith(QLatin1String("Database connection problem")));
    EXPECT_EQ(main_->panelText(1), QStringLiteral("TESTBOX"));
    // Empty, not DISCONNECTED: the failed login has replaced the text the disconnect left there.
    EXPECT_EQ(main_->panelText(2), QString());
    EXPECT_EQ(main_->panelText(3), QString());
    EXPECT_TRUE(main_->action("mnuFileConnect")->isEnabled());
    EXPECT_FALSE(main_->action("mnuFileDisconnect")->isEnabled());

    // The password went nowhere: not the trace, no message, no file.
    EXPECT_FALSE(traceLog().text().contains(kPassword));
    // The failed login's message is still in the list, so this covers the error text, the
    // likeliest place for login values to appear.
    EXPECT_FALSE(platform_.allMessageText().contains(kPassword));
    EXPECT_EQ(filesHolding(appFolder_.path(), kPassword), QStringList());

    // Closing the main window unloads every window of the application.
    main_->close();
    // deleteLater() waits for the event loop, which is not running here. Sending the deferred
    // deletions now destroys the windows, so that main_ turns null and the searches by name come
    // back empty.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main_.isNull());
    EXPECT_EQ(findWindow("frmTrace"), nullptr);
    EXPECT_EQ(findWindow("frmLogin"), nullptr);
    EXPECT_FALSE(modDatabase::isOpen());
}

// Load() and the Connect action return after the dialog has closed, so the lines behind them can
// check the outcome without waiting.
TEST_F(MainWindowRun, CancelKeepsWhatWasTypedAndChangesNothing)
{
    main_ = new MDIMain;
    whenModal(QStringLiteral("frmLogin"), [](QWidget* w) {
        auto* login = static_cast<frmLogin*>(w);
        login->txtUserId()->setText(QStringLiteral("typed"));
        QTest::keyClick(login, Qt::Key_Escape);
    });
    main_->Load();
    // Cancel and OK differ here: after OK loginDialog() is null, while after Cancel the hidden
    // dialog stays and keeps what was typed.
    ASSERT_NE(main_->loginDialog(), nullptr) << "kept, hidden, after Cancel";
    EXPECT_TRUE(main_->loginDialog()->Cancelled());
    EXPECT_FALSE(main_->loginDialog()->isVisible());
    // Even the computer name is missing, because panel 1 is filled when a login starts and Cancel
    // came before that.
    EXPECT_EQ(main_->panelText(1), QString());
    EXPECT_EQ(main_->panelText(2), QString());
    EXPECT_TRUE(main_->action("mnuFileConnect")->isEnabled());

    QString shown;
    // Reads the user name before closing the dialog again. "typed" can come from nowhere but the
    // first round, as this one enters nothing.
    whenModal(QStringLiteral("frmLogin"), [&](QWidget* w) {
        shown = static_cast<frmLogin*>(w)->txtUserId()->text();
        static_cast<frmLogin*>(w)->reject();
    });
    main_->action("mnuFileConnect")->trigger();
    EXPECT_EQ(shown, QStringLiteral("typed"));
}

TEST_F(MainWindowRun, BrowserButtonHidesAndShowsTheLeftPane)
{
    main_ = new MDIMain;
    // Turning the login down leaves the window open without a connection, which is enough to test
    // the pane.
    whenModal(QStringLiteral("frmLogin"), [](QWidget* w) { static_cast<frmLogin*>(w)->reject(); });
    main_->Load();
    QAction* browser = main_->action("browser");
    // The button starts out checked with the pane visible, so the first trigger hides it and the
    // second brings it back.
    browser->trigger();
    EXPECT_FALSE(browser->isChecked());
    EXPECT_FALSE(main_->picLeft()->isVisible());
    browser->trigger();
    EXPECT_TRUE(main_->picLeft()->isVisible());
    // Hiding must not cost the pane its width: it returns at the 3660 twips it has at the start of
    // a session.
    EXPECT_EQ(main_->picLeft()->width(), twips::toPixels(3660, main_));
}

} // namespace
