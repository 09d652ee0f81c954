// psql's own commands in a script typed into a query window of the main window and run with F5,
// on the PostgreSQL test server: \echo prints, \i runs the file beside the script, the rest are
// skipped with a line that says so.
#include "main_window_fixture.h"
#include "query/flex_grid.h"
#include "query/frm_query.h"
#include "testing/batch_wait.h"
#include "testing/modal_driver.h"
#include "testing/odbc_test_env.h"
#include "testing/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

class PsqlCommands : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const auto pg = tsn::testing::postgresLogin();
        if (!pg)
            GTEST_SKIP() << tsn::testing::noPostgresReason().toStdString();
        const tsn::LoginValues login = postgres_.emplace(*pg).login();
        modDatabase::Set_Connection_String(login.service, login.user, login.password);
        ASSERT_TRUE(modDatabase::Open_Connection()) << platform_.allMessageText().toStdString();
        ASSERT_TRUE(folder_.isValid());
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        modDatabase::Close_Connection();
        postgres_.reset();
    }

    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = QDir(folder_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QFileInfo(path).canonicalFilePath();
    }

    QTemporaryDir folder_;

private:
    std::optional<tsn::testing::PostgresScratchDatabase> postgres_;
};

TEST_F(PsqlCommands, EchoPrintsIncludeRunsTheFileBesideTheScriptAndTheRestAreSkipped)
{
    const QString included =
        write("make_notes.sql", "\\echo making notes\ncreate table notes (n integer);\n"
                                "insert into notes values (42);\n");
    const QString script = write("main.sql", "");

    main_->action(QStringLiteral("mnuFileNew"))->trigger();
    frmQuery* query = main_->activeQueryWindow();
    ASSERT_NE(query, nullptr);
    query->setFileName(script);
    query->txtSQL()->setFocus();
    // Pasted, as scripts written for psql mostly come.
    query->txtSQL()->setPlainText("\\echo starting\n\\set ON_ERROR_STOP on\n\\i make_notes.sql\n"
                                  "\\i no_such_file.sql\nselect n from notes;\n");
    QTest::keyClick(query->txtSQL(), Qt::Key_F5);
    ASSERT_TRUE(tsn::testing::waitForBatch(*query));

    const QString missing = QDir(QFileInfo(script).absolutePath()).filePath("no_such_file.sql");
    const QStringList expected{
        "",
        "starting",
        "\\set: skipped (not a statement of the server)",
        "\\i make_notes.sql: running " + included,
        "making notes",
        "Query Complete",
        "Query Complete",
        "\\i no_such_file.sql: file not found (" + missing + ")",
        "Query Complete.",
    };
    EXPECT_EQ(query->txtMessage()->toPlainText().split(u'\n'), expected);
    // The missing file fails the batch, and the statements after it still ran.
    EXPECT_EQ(query->panelText(1), "Query batch complete with errors.");
    EXPECT_EQ(query->grdResults()->TextMatrix(1, 1), "42");
}

// A server read by Oracle's rules that is not Oracle has SHOW, DESC and & of its own: every line
// of its scripts goes to it, and nothing is asked.
using OtherServerScripts = MainWindowFixture;

TEST_F(OtherServerScripts, KeepEveryLineAndAskForNothing)
{
    const auto server = tsn::testing::mariadbLogin();
    if (!server)
        GTEST_SKIP() << tsn::testing::noMariadbReason().toStdString();
    modDatabase::Set_Connection_String(server->service, server->user, server->password);
    ASSERT_TRUE(modDatabase::Open_Connection()) << platform_.allMessageText().toStdString();
    bool asked = false;
    tsn::testing::whenModal(QStringLiteral("substitutionDialog"), [&](QWidget* w) {
        asked = true;
        QTest::keyClick(w, Qt::Key_Escape);
    });

    main_->action(QStringLiteral("mnuFileNew"))->trigger();
    frmQuery* query = main_->activeQueryWindow();
    ASSERT_NE(query, nullptr);
    query->setScriptText(QStringLiteral("show databases;\nselect 6 & 3 as x"));
    query->Run_Queries();
    ASSERT_TRUE(tsn::testing::waitForBatch(*query));
    modDatabase::Close_Connection();

    EXPECT_FALSE(asked);
    const QString messages = query->txtMessage()->toPlainText();
    EXPECT_FALSE(messages.contains(QLatin1String("skipped"))) << messages.toStdString();
    EXPECT_EQ(query->panelText(1), "Query batch complete.") << messages.toStdString();
    EXPECT_EQ(query->grdResults()->TextMatrix(1, 1), "2");
}

} // namespace
