// The login answers later and the window never waits for it: the connecting box while the server
// is silent, Cancel and Esc giving the login up at once with the dialog back as typed, the steps
// after a success or a failure in their order, and the plan table's answer awaited with the busy
// pointer over a live window.
#include "dbaccess/backend_connection.h"
#include "dbaccess/dialect.h"
#include "dbaccess/login_command_line.h"
#include "dbaccess/odbc/odbc_connection.h"
#include "dbaccess/recordset.h"
#include "dbaccess/shown_service.h"
#include "platform/busy_pointer.h"
#include "shell/connection_controller.h"
#include "shell/frm_connecting.h"
#include "shell/frm_login.h"
#include "shell/mdi_main.h"
#include "support/trace_log.h"
#include "testing/event_loop_gaps.h"
#include "testing/login_fixture.h"
#include "testing/login_wait.h"
#include "testing/modal_driver.h"
#include "testing/odbc_test_env.h"
#include "testing/qt_printers.h"
#include "testing/temp_database.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tsn;
using tsn::testing::waitForLogin;
using tsn::testing::waitUntil;
using tsn::testing::whenModal;

namespace {

const QString kProblemStart = QStringLiteral("Database connection problem encountered.");

// What the connection told its window, in order, with each message in its place.
struct StepLog : ConnectionHost {
    explicit StepLog(const tsn::testing::ScriptedState& platform) : platform(platform) {}
    void setPanelText(int panel, const QString& text) override
    {
        note(QStringLiteral("panel %1 = %2").arg(panel).arg(text));
    }
    void connectionChanged(bool connected) override
    {
        note(connected ? QStringLiteral("connected") : QStringLiteral("disconnected"));
    }
    void loggedIn() override { note(QStringLiteral("logged in")); }
    void note(const QString& step)
    {
        takeMessages();
        steps << step;
    }
    void takeMessages()
    {
        for (; shown < platform.messages.size(); ++shown)
            steps << QStringLiteral("message: ") + platform.messages[shown].text.left(40);
    }

    const tsn::testing::ScriptedState& platform;
    std::size_t shown = 0;
    QStringList steps;
};

class LoginAnswersLater : public tsn::testing::LoginFixture {};

TEST_F(LoginAnswersLater, SuccessAndFailureComeAfterTheCallInTheirOrderOfSteps)
{
    tsn::testing::TempDatabase db("CREATE TABLE A (X);");
    const QString missing = db.folder() + QStringLiteral("/missing.db");
    const struct {
        QString service;
        QStringList after;
    } cases[] = {
        {db.path(),
         {QStringLiteral("connected"), QStringLiteral("panel 2 = ") + db.path(),
          QStringLiteral("panel 3 = scott"), QStringLiteral("logged in")}},
        {missing,
         {QStringLiteral("message: ") + kProblemStart, QStringLiteral("panel 2 = "),
          QStringLiteral("panel 3 = ")}},
    };
    main_ = new MDIMain;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service.toStdString());
        StepLog host(platform_.state());
        ConnectionController connection(host, main_);
        connection.login({c.service, QStringLiteral("scott"), QStringLiteral("tiger")});
        EXPECT_TRUE(connection.loginPending()) << "the call returns before the answer";
        EXPECT_FALSE(connection.Connected());
        EXPECT_EQ(host.steps, QStringList{QStringLiteral("panel 1 = TESTBOX")});
        ASSERT_NE(connection.connectingBox(), nullptr);
        EXPECT_TRUE(connection.connectingBox()->isVisible());
        EXPECT_EQ(connection.connectingBox()->connectingText(),
                  QStringLiteral("Connecting to ") + c.service + QStringLiteral("\u2026"));

        ASSERT_TRUE(waitForLogin(connection));
        host.takeMessages();
        EXPECT_EQ(host.steps.mid(1), c.after);
        EXPECT_EQ(connection.connectingBox(), nullptr) << "the box goes with the answer";
        platform_->messages.clear();
    }
}

// Client sessions on the server other than the asking one's.
int otherSessions(const LoginValues& login)
{
    return openOdbc(login)
        ->openRecordset(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                       "backend_type = 'client backend' AND pid <> "
                                       "pg_backend_pid()"),
                        0)
        ->text(0)
        .toInt();
}

struct Typed {
    QString user, password, service;
};

Typed typedInto(QWidget* dialog)
{
    auto* login = static_cast<frmLogin*>(dialog);
    // Copies of their own: the password box's memory is wiped when the dialog goes.
    const QString password = login->txtPassword()->text();
    return {login->txtUserId()->text(), QString(password.constData(), password.size()),
            login->txtServiceName()->text()};
}

// The login through the main window to a server that stays silent.
class SilentServerLogin : public LoginAnswersLater {
protected:
    // Connect (the load's the first time) and OK in the dialog, which the command line filled:
    // the connecting box, and a second Enter, as a hurried user presses it, leaves it there.
    void pressOk(const LoginValues& login, QPointer<frmConnecting>& box)
    {
        whenModal(QStringLiteral("frmLogin"),
                  [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
        if (main_->isVisible())
            main_->action(QStringLiteral("mnuFileConnect"))->trigger();
        else
            main_->Load();
        ASSERT_TRUE(main_->connectionController().loginPending());
        box = main_->connectionController().connectingBox();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(waitUntil([&] { return box->isVisible(); }));
        EXPECT_EQ(box->connectingText(), QStringLiteral("Connecting to ") +
                                             shownService(login.service) +
                                             QStringLiteral("\u2026"));
        QWidget* focused = box->focusWidget();
        QTest::keyClick(focused ? focused : box.data(), Qt::Key_Return);
        ASSERT_TRUE(main_->connectionController().loginPending());
        EXPECT_TRUE(box->isVisible());
    }

    // Asked every 100 ms until the count is there.
    static bool waitForSessions(const LoginValues& login, int count)
    {
        QElapsedTimer sinceAsked;
        int sessions = -1;
        const bool reached = waitUntil([&] {
            if (sinceAsked.isValid() && sinceAsked.elapsed() < 100)
                return false;
            sinceAsked.start();
            sessions = otherSessions(login);
            return sessions == count;
        });
        EXPECT_EQ(sessions, count);
        return reached;
    }
};

TEST_F(SilentServerLogin, ASilentServerLeavesTheWindowLiveAndCancelOrEscGivesTheLoginUp)
{
    // A server of the test's own: stopping the run's server would hold every other test on it.
    if (!tsn::testing::postgresLogin())
        GTEST_SKIP() << tsn::testing::noPostgresReason().toStdString();
    tsn::testing::PrivatePostgresServer server;
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    const LoginValues login = server.login();
    setCommandLine(login.user + QLatin1Char('|') + login.password + QLatin1Char('|') +
                   login.service);
    const struct {
        const char* how;
        std::function<void(frmConnecting*)> giveUp;
    } ways[] = {
        {"Cancel", [](frmConnecting* box) { QTest::mouseClick(box->cmdCancel(), Qt::LeftButton); }},
        {"Esc", [](frmConnecting* box) { QTest::keyClick(box, Qt::Key_Escape); }},
    };
    main_ = new MDIMain;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        ASSERT_TRUE(server.freeze());
        QPointer<frmConnecting> box;
        ASSERT_NO_FATAL_FAILURE(pressOk(login, box));

        // The seconds count while the server stays silent, and nothing holds the window.
        GapMeter gaps;
        gaps.start();
        runUntil(gaps, [&] { return !box || box->elapsedText() == QLatin1String("1 s elapsed"); });
        ASSERT_TRUE(box) << "the box stays while the server is silent";
        EXPECT_FALSE(main_->Connected());

        std::optional<Typed> back;
        QElapsedTimer sinceGivenUp;
        qint64 backAfterMs = -1;
        whenModal(QStringLiteral("frmLogin"), [&](QWidget* w) {
            backAfterMs = sinceGivenUp.elapsed();
            back = typedInto(w);
            static_cast<frmLogin*>(w)->reject();
        });
        sinceGivenUp.start();
        way.giveUp(box);
        ASSERT_TRUE(waitUntil([&] { return back.has_value(); }));
        EXPECT_LE(backAfterMs, 200) << "the dialog is back at once";
        EXPECT_LE(gaps.stopMs(), 50.0) << "the longest the window was held";
        EXPECT_EQ(back->user, login.user);
        EXPECT_EQ(back->password, login.password);
        EXPECT_EQ(back->service, login.service);
        EXPECT_FALSE(main_->connectionController().loginPending());
        EXPECT_EQ(main_->connectionController().connectingBox(), nullptr);
        EXPECT_FALSE(main_->Connected());
        EXPECT_EQ(main_->panelText(2), QString());
        EXPECT_EQ(main_->panelText(3), QString());
        EXPECT_TRUE(main_->action(QStringLiteral("mnuFileConnect"))->isEnabled());
        EXPECT_TRUE(platform_->messages.empty()) << platform_.allMessageText().toStdString();

        // Once the server answers, the connection given up is closed, not kept.
        ASSERT_TRUE(server.thaw());
        ASSERT_TRUE(waitForSessions(login, 0));
    }

    // The server answers again: the next login works.
    whenModal(QStringLiteral("frmLogin"), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    main_->action(QStringLiteral("mnuFileConnect"))->trigger();
    ASSERT_TRUE(waitForLogin(main_));
    EXPECT_TRUE(platform_->messages.empty()) << platform_.allMessageText().toStdString();
    EXPECT_TRUE(main_->Connected());
    EXPECT_EQ(main_->panelText(2), shownService(login.service));
    EXPECT_EQ(main_->panelText(3), login.user);
    EXPECT_EQ(otherSessions(login), 1);
}

// A server that is not PostgreSQL nor SQLite gets the plan table's statement, as Oracle does; the
// MariaDB test server refuses it, which is the silent outcome of every login after the first.
TEST_F(LoginAnswersLater, ThePlanTableIsAwaitedWithTheBusyPointerOverALiveWindow)
{
    const auto server = tsn::testing::mariadbLogin();
    if (!server)
        GTEST_SKIP() << tsn::testing::noMariadbReason().toStdString();
    const QString statement = *oracleDialect().planTableStatement();
    const qsizetype traced = traceLog().entries().count(statement);
    setCommandLine(server->user + QLatin1Char('|') + server->password + QLatin1Char('|') +
                   server->service);
    main_ = new MDIMain;
    // What the window is like once the event loop runs after the connection has opened.
    std::optional<bool> busyMeanwhile;
    qsizetype windowsMeanwhile = -1;
    QObject::connect(main_->action(QStringLiteral("mnuFileDisconnect")), &QAction::enabledChanged,
                     main_, [&](bool enabled) {
                         if (!enabled)
                             return;
                         QTimer::singleShot(0, main_, [&] {
                             busyMeanwhile = BusyPointer::isBusy();
                             windowsMeanwhile = main_->mdiArea()->subWindowList().size();
                         });
                     });
    whenModal(QStringLiteral("frmLogin"), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    main_->Load();
    ASSERT_TRUE(waitUntil([&] { return main_->activeQueryWindow() != nullptr; }))
        << platform_.allMessageText().toStdString();

    ASSERT_TRUE(busyMeanwhile.has_value());
    EXPECT_TRUE(*busyMeanwhile) << "the busy pointer shows while the server answers";
    EXPECT_EQ(windowsMeanwhile, 0) << "the first query window comes after the answer";
    EXPECT_FALSE(BusyPointer::isBusy());
    EXPECT_EQ(traceLog().entries().count(statement), traced + 1);
    EXPECT_TRUE(platform_->messages.empty()) << platform_.allMessageText().toStdString();
    EXPECT_TRUE(main_->Connected());
}

} // namespace
