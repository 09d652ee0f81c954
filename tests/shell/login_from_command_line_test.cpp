// The program started with a login command line, as a user starts it from a shell: the login
// dialog holds the fields as typed, and what the status bar shows of the service keeps every
// password out of sight.
#include "dbaccess/gateway.h"
#include "dbaccess/login_command_line.h"
#include "shell/frm_login.h"
#include "shell/mdi_main.h"
#include "testing/login_fixture.h"
#include "testing/login_wait.h"
#include "testing/modal_driver.h"
#include "testing/odbc_test_env.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tsn;
using tsn::testing::whenModal;

namespace {

class LoginFromCommandLine : public tsn::testing::LoginFixture {
protected:
    // What main() does with the arguments after the program's name.
    void startWith(const std::vector<std::string>& args)
    {
        block_.clear();
        std::vector<std::string> all{"tessellon"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<std::size_t> starts;
        for (const std::string& a : all) {
            starts.push_back(block_.size());
            block_.insert(block_.end(), a.c_str(), a.c_str() + a.size() + 1);
        }
        std::vector<char*> argv;
        for (const std::size_t at : starts)
            argv.push_back(block_.data() + at);
        argv.push_back(nullptr);
        LoginArguments arguments(int(starts.size()), argv.data());
        arguments.storeCommandLine();
    }

    // Connect from the File menu (the first time as the program's start does): the dialog's three
    // fields as the user finds them, then the service given, typed keys in the user name and
    // Enter.
    struct Seen {
        QString user, password, service;
    };
    Seen connect(const QString& service, const QString& typed = {})
    {
        Seen seen;
        whenModal(QStringLiteral("frmLogin"), [&](QWidget* w) {
            auto* login = static_cast<frmLogin*>(w);
            // Copies of their own: the password box's memory is wiped when the dialog goes.
            const QString password = login->txtPassword()->text();
            seen = {login->txtUserId()->text(), QString(password.constData(), password.size()),
                    login->txtServiceName()->text()};
            login->txtServiceName()->setText(service);
            login->txtUserId()->end(false);
            QTest::keyClicks(login->txtUserId(), typed);
            QTest::keyClick(login, Qt::Key_Return);
        });
        if (!main_) {
            main_ = new MDIMain;
            main_->Load();
        } else {
            main_->action(QStringLiteral("mnuFileConnect"))->trigger();
        }
        tsn::testing::waitForLogin(main_);
        return seen;
    }

    std::vector<char> block_;
};

TEST_F(LoginFromCommandLine, EachFieldHoldsWhatTheCommandLineGave)
{
    const struct {
        std::vector<std::string> args;
        const char* user;
        const char* password;
        const char* service;
    } cases[] = {
        {{"scott"}, "scott", "", ""},
        {{"scott|"}, "scott", "", ""},
        {{"scott|tiger"}, "scott", "tiger", ""},
        {{"||svc"}, "", "", "svc"},
        {{"|tiger|svc"}, "", "tiger", "svc"},
        {{"scott", "tiger"}, "scott tiger", "", ""},
        {{"scott|tiger|svc|x"}, "scott", "tiger", "svc|x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        startWith(c.args);
        const Seen seen = connect(QStringLiteral(TSN_SAMPLE_DB), QStringLiteral("X"));
        EXPECT_EQ(seen.user, QString::fromUtf8(c.user));
        EXPECT_EQ(seen.password, QString::fromUtf8(c.password));
        EXPECT_EQ(seen.service, QString::fromUtf8(c.service));
        ASSERT_TRUE(main_->Connected()) << platform_.allMessageText().toStdString();
        EXPECT_EQ(main_->panelText(3), QString::fromUtf8(c.user) + QStringLiteral("X"))
            << "typed keys land after the user name";
        main_->action(QStringLiteral("mnuFileDisconnect"))->trigger();
    }
    EXPECT_TRUE(platform_->messages.empty()) << platform_.allMessageText().toStdString();
}

// A connection string as the service, with a password of its own: the SQLite ODBC driver takes
// it (and ignores the password), so the login needs no server.
TEST_F(LoginFromCommandLine, APasswordInTheServiceIsMaskedWhereTheServiceIsShown)
{
    if (!tsn::testing::odbcDriverInstalled(QStringLiteral("SQLite3")))
        GTEST_SKIP() << "the SQLite3 ODBC driver is not installed";
    const QString secret = QStringLiteral("Zq7-service-secret");
    const QString service = QStringLiteral("DRIVER={SQLite3};Database=") +
                            QStringLiteral(TSN_SAMPLE_DB) + QStringLiteral(";PWD={") + secret +
                            QStringLiteral("}");
    startWith({"scott||" + service.toStdString()});
    const Seen seen = connect(service);
    EXPECT_EQ(seen.service, service) << "the dialog holds the service as given";
    ASSERT_TRUE(main_->Connected()) << platform_.allMessageText().toStdString();

    const QString shown = QStringLiteral("DRIVER={SQLite3};Database=") +
                          QStringLiteral(TSN_SAMPLE_DB) + QStringLiteral(";PWD=********");
    EXPECT_EQ(main_->panelText(2), shown);
    EXPECT_EQ(main_->findChild<QLabel*>(QStringLiteral("Panel2"))->toolTip(), shown);
    EXPECT_TRUE(modDatabase::storedConnectionString().contains(QStringLiteral("Data Source=") +
                                                               service + QStringLiteral(";")))
        << "the login keeps what was typed";
    for (QWidget* w : QApplication::allWidgets())
        EXPECT_FALSE(w->windowTitle().contains(secret)) << w->objectName().toStdString();
}

} // namespace
