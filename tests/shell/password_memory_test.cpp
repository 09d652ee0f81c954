// After a login, failed or successful, the password is nowhere in the program's memory in the
// clear: the login dialog, the command line's copies, the gateway and the connection keep none, and
// none lies forgotten in freed memory. The scan reads this very process's memory.
#include "dbaccess/gateway.h"
#include "dbaccess/login_command_line.h"
#include "dbaccess/secret_text.h"
#include "platform/application.h"
#include "shell/frm_login.h"
#include "shell/mdi_main.h"
#include "support/options.h"
#include "support/options_file.h"
#include "testing/login_fixture.h"
#include "testing/login_wait.h"
#include "testing/memory_scan.h"
#include "testing/modal_driver.h"
#include "testing/scripted_platform.h"
#include "testing/temp_database.h"

#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace tsn;

namespace {

constexpr char kMask = 0x5a;

// A password of its own for every run, held masked: neither the test's code nor its data holds it
// in the clear, so every plain copy the scan finds is the program's.
class MaskedPassword {
public:
    MaskedPassword()
    {
        static const char letters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int i = 0; i < 24; ++i)
            masked_ += char(letters[QRandomGenerator::global()->bounded(62)] ^ kMask);
    }
    int size() const { return int(masked_.size()); }
    char at(int i) const { return char(masked_[i] ^ kMask); }
    // Plain copies in this process's memory, as UTF-8 (or Latin-1) and as UTF-16.
    std::size_t plainCopies() const
    {
        QByteArray utf16;
        for (const char c : masked_) {
            utf16.append(c);
            utf16.append(char(0 ^ kMask));
        }
        return tsn::testing::countInOwnMemory(masked_, kMask) +
               tsn::testing::countInOwnMemory(utf16, kMask);
    }

private:
    QByteArray masked_;
};

class PasswordInMemory : public tsn::testing::LoginFixture {
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        modFunctions::Options() = options_file::defaults();
        main_ = new MDIMain;
    }

    // The program started with "scott|<password>|<service>": the arguments as the system gives
    // them, in one block, handed to what main() does with them.
    void startWith(const QString& service)
    {
        std::vector<char> block;
        // Room for it all at once: a growing block would leave copies of the password behind.
        block.reserve(64 + std::size_t(service.size()) * 4);
        for (const char c : QByteArray("tessellon"))
            block.push_back(c);
        block.push_back('\0');
        for (const char c : QByteArray("scott|"))
            block.push_back(c);
        for (int i = 0; i < password_.size(); ++i)
            block.push_back(password_.at(i));
        block.push_back('|');
        for (const char c : service.toLocal8Bit())
            block.push_back(c);
        block.push_back('\0');
        char* argv[] = {block.data(), block.data() + 10, nullptr};
        LoginArguments arguments(2, argv);
        arguments.storeCommandLine();
    }

    // The next login dialog: the service as given (the rest as the command line filled it, or
    // the password typed key by key when `type` is set), then Enter.
    void answerLogin(const QString& service, bool type = false)
    {
        tsn::testing::whenModal(QStringLiteral("frmLogin"), [this, service, type](QWidget* w) {
            auto* login = static_cast<frmLogin*>(w);
            login->txtServiceName()->setText(service);
            if (type) {
                login->txtUserId()->setText(QStringLiteral("scott"));
                for (int i = 0; i < password_.size(); ++i)
                    QTest::keyClick(login->txtPassword(), password_.at(i));
            }
            QTest::keyClick(login, Qt::Key_Return);
        });
    }

    tsn::testing::TempDatabase database_{"CREATE TABLE t (n INTEGER);"};
    MaskedPassword password_;
};

TEST_F(PasswordInMemory, FromTheCommandLineAfterAFailedAndASuccessfulLogin)
{
    {
        // The scan finds a copy that is there, and the wipe takes it away.
        QString copy;
        copy.reserve(password_.size());
        for (int i = 0; i < password_.size(); ++i)
            copy += QLatin1Char(password_.at(i));
        EXPECT_EQ(password_.plainCopies(), 1u);
        wipe(copy);
        EXPECT_EQ(password_.plainCopies(), 0u);
    }
    startWith(appFolder_.filePath(QStringLiteral("missing.db")));
    answerLogin(appFolder_.filePath(QStringLiteral("missing.db")));
    main_->Load();
    ASSERT_TRUE(tsn::testing::waitForLogin(main_));
    ASSERT_FALSE(main_->Connected());
    ASSERT_EQ(platform_->messages.size(), 1u) << "the connection problem";
    EXPECT_EQ(password_.plainCopies(), 0u) << "after a failed login";

    answerLogin(database_.path());
    main_->action(QStringLiteral("mnuFileConnect"))->trigger();
    ASSERT_TRUE(tsn::testing::waitForLogin(main_));
    ASSERT_TRUE(main_->Connected()) << platform_.allMessageText().toStdString();
    EXPECT_EQ(password_.plainCopies(), 0u) << "after a successful login";

    // The sealed copies still serve: the next Connect offers the password again.
    main_->action(QStringLiteral("mnuFileDisconnect"))->trigger();
    bool offered = false;
    tsn::testing::whenModal(QStringLiteral("frmLogin"), [&](QWidget* w) {
        const QString shown = static_cast<frmLogin*>(w)->txtPassword()->text();
        offered = shown.size() == password_.size() && shown.at(0) == QLatin1Char(password_.at(0));
        static_cast<frmLogin*>(w)->reject();
    });
    main_->action(QStringLiteral("mnuFileConnect"))->trigger();
    EXPECT_TRUE(offered);
}

TEST_F(PasswordInMemory, TypedIntoTheDialogAfterALoginAndAfterTheProgramEnds)
{
    answerLogin(database_.path(), true);
    main_->Load();
    ASSERT_TRUE(tsn::testing::waitForLogin(main_));
    ASSERT_TRUE(main_->Connected()) << platform_.allMessageText().toStdString();
    EXPECT_EQ(password_.plainCopies(), 0u) << "after a successful login";

    main_->setNoToAll(true);
    main_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(password_.plainCopies(), 0u) << "after the main window has closed";
}

} // namespace
