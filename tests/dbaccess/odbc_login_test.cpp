// Logging in from the real login dialog, through the main window, to servers reached by ODBC.
#include "dbaccess/dialect.h"
#include "dbaccess/frm_login.h"
#include "dbaccess/gateway.h"
#include "dbaccess/login_command_line.h"
#include "platform/application.h"
#include "shell/mdi_main.h"
#include "testing/login_fixture.h"
#include "testing/modal_driver.h"
#include "testing/odbc_test_env.h"
#include "testing/scripted_platform.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace tsn;
using tsn::testing::ScriptedPlatform;
using tsn::testing::whenModal;

// Compared whole with the message text, so the two spaces after the first sentence count. The
// server's or driver's own reason is looked for in the details instead.
const char* const kProblem = "Database connection problem encountered.  Please review your "
                             "SQLNet/Net8 service name and login credentials.";

class OdbcLogin : public tsn::testing::LoginFixture {
protected:
    // Types the three values into the dialog as a user would and presses Enter; the main
    // window's load runs the Connect command.
    void logIn(const LoginValues& login)
    {
        // The handler has to be in place before Load, because the dialog opens inside that call
        // and would otherwise wait for input. It captures login by value, so it does not depend on
        // the caller's object.
        whenModal(QStringLiteral("frmLogin"), [login](QWidget* w) {
            auto* dialog = static_cast<frmLogin*>(w);
            for (auto [field, text] : {std::pair{dialog->txtUserId(), login.user},
                                       std::pair{dialog->txtPassword(), login.password},
                                       std::pair{dialog->txtServiceName(), login.service}}) {
                // keyClicks adds to what a field already holds, so text the dialog starts with has
                // to be cleared first.
                field->setFocus(Qt::TabFocusReason);
                field->clear();
                QTest::keyClicks(field, text);
            }
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        main_ = new MDIMain;
        main_->Load();
    }

    // Checks the state after a refused login: one message with the fixed text, blank panels 2 and
    // 3, and Connect enabled for another try.
    void expectConnectionProblem(const QString& detailsPart, const QString& password)
    {
        EXPECT_FALSE(main_->Connected());
        // An assertion rather than an expectation, since front() on the next line needs an
        // element.
        ASSERT_EQ(platform_->messages.size(), 1u) << platform_.allMessageText().toStdString();
        const MessageRequest& m = platform_->messages.front();
        EXPECT_EQ(m.text.toStdString(), kProblem);
        EXPECT_EQ(m.title, QStringLiteral("Tessellon"));
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        EXPECT_TRUE(m.details.contains(detailsPart)) << m.details.toStdString();
        // The password passed in must not be empty, because a search for an empty string succeeds
        // in any text and this check would fail.
        EXPECT_FALSE(m.details.contains(password)) << m.details.toStdString();
        EXPECT_EQ(main_->panelText(2), QString());
        EXPECT_EQ(main_->panelText(3), QString());
        EXPECT_TRUE(main_->action(QStringLiteral("mnuFileConnect"))->isEnabled());
    }
};

TEST_F(OdbcLogin, TheLoginDialogConnectsToThePostgresServer)
{
    const auto server = tsn::testing::postgresLogin();
    if (!server)
        GTEST_SKIP() << tsn::testing::noPostgresReason().toStdString();
    logIn(*server);

    EXPECT_TRUE(platform_->messages.empty()) << platform_.allMessageText().toStdString();
    // Ends the test here if the login failed, because the checks below dereference
    // modDatabase::connection().
    ASSERT_TRUE(main_->Connected());
    EXPECT_EQ(main_->panelText(1), platform_->computerName);
    EXPECT_EQ(main_->panelText(2), server->service);
    EXPECT_EQ(main_->panelText(3), server->user);
    EXPECT_TRUE(main_->action(QStringLiteral("mnuFileDisconnect"))->isEnabled());
    EXPECT_FALSE(main_->action(QStringLiteral("mnuFileConnect"))->isEnabled());
    ASSERT_NE(modDatabase::connection()->dialect(), nullptr);
    EXPECT_EQ(modDatabase::connection()->dialect()->name(), QStringLiteral("PostgreSQL"));
    // The browser's queries answer on this server too.
    EXPECT_EQ(modDatabase::Get_Recordset(QStringLiteral("SELECT TABLE_NAME FROM DICTIONARY "
                                                        "WHERE TABLE_NAME LIKE 'USER%'"),
                                         0)
                  ->rowCount(),
              6u);

    // trigger() does nothing on a disabled action, so this step relies on the menu state checked
    // above.
    main_->action(QStringLiteral("mnuFileDisconnect"))->trigger();
    EXPECT_FALSE(main_->Connected());
    EXPECT_EQ(modDatabase::connection(), nullptr);
}

TEST_F(OdbcLogin, AWrongPasswordGivesTheGatewaysMessageWithTheServersReason)
{
    auto server = tsn::testing::postgresLogin();
    if (!server)
        GTEST_SKIP() << tsn::testing::noPostgresReason().toStdString();
    // User and service stay as they were, so the server is still reached and has only the password
    // to refuse.
    server->password = QStringLiteral("Wrong-pw-Zq7");
    logIn(*server);
    expectConnectionProblem(QStringLiteral("password authentication failed"), server->password);
}

TEST_F(OdbcLogin, AnOracleServiceWithoutAnOracleDriverSaysWhatToInstall)
{
    // With one of these drivers present the login would get past the driver lookup and fail with
    // another message.
    for (const char* name : {"Oracle", "Oracle ODBC Driver"})
        if (tsn::testing::odbcDriverInstalled(QString::fromLatin1(name)))
            GTEST_SKIP() << "an Oracle ODBC driver is installed here";
    // No server is needed: a host:port/name service is taken as an Oracle one, and the missing
    // driver ends the login before a connection is tried.
    const LoginValues login{QStringLiteral("db.example:1521/ORCLPDB"), QStringLiteral("scott"),
                            QStringLiteral("Tiger-pw-9")};
    logIn(login);
    expectConnectionProblem(QStringLiteral("No Oracle ODBC driver is installed"), login.password);
    EXPECT_TRUE(platform_->messages.front().details.contains(QStringLiteral("Instant Client")));
}

} // namespace
