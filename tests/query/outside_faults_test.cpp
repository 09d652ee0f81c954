// What others do to the database while the user works on it: another program holding a lock on
// the file, the file deleted under the connection. Each ends in a message that says what happened
// and what to do, never a hang or a crash, and the user's script and data stay as they were.
#include "run_fixture.h"

#include "testing/modal_driver.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using tsn::testing::RunWindowTest;
using tsn::testing::Server;

class OutsideFaults : public RunWindowTest {
protected:
    QString database() const { return dir_.filePath(QStringLiteral("run.db")); }
    QString cell(int row, int column) { return window().grdResults()->TextMatrix(row, column); }
};

TEST_P(OutsideFaults, ALockHeldByAnotherProgramFailsEachStatementClearlyAndChangesNothing)
{
    // The sqlite3 shell in a transaction of its own, holding the file until told to let go.
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {database()});
    ASSERT_TRUE(shell.waitForStarted(-1)) << shell.errorString().toStdString();
    shell.write("BEGIN EXCLUSIVE; SELECT 'locked';\n");
    QByteArray said;
    ASSERT_TRUE(tsn::testing::waitUntil([&] {
        shell.waitForReadyRead(10);
        said += shell.readAllStandardOutput();
        return said.contains("locked");
    })) << said.toStdString();

    run(QStringLiteral("select a from t where id = 1;\nupdate t set a = 'z' where id = 1"));
    const QString told = QStringLiteral("Another program holds a lock on the database file "
                                        "(database is locked). Run the statement again when it "
                                        "has finished.");
    EXPECT_EQ(messageLines(), (QStringList{"", told + "    (select a from t where id = 1...)",
                                           told + "    (update t set a = 'z' where id ...)"}));
    EXPECT_EQ(window().panelText(1), QStringLiteral("Query batch complete with errors."));

    shell.write("ROLLBACK;\n.quit\n");
    ASSERT_TRUE(shell.waitForFinished(-1));
    run(QStringLiteral("select a from t where id = 1"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("1")) << "the update never happened";
    run(QStringLiteral("update t set a = 'z' where id = 1;\nselect a from t where id = 1"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("z")) << "once the lock is gone the statement runs";
}

TEST_P(OutsideFaults, AFileDeletedUnderTheConnectionStillReadsAndRefusesEveryWriteClearly)
{
    ASSERT_TRUE(QFile::remove(database()));
    run(QStringLiteral("select a from t where id = 1;\n"
                       "update t set a = 'z' where id = 1;\n"
                       "insert into t values (3, 'q', 'r')"));
    const QString told = QStringLiteral("The database file has been moved or deleted since the "
                                        "login, so nothing can be written to it (attempt to write "
                                        "a readonly database). Log in again to the file where it "
                                        "is now.");
    EXPECT_EQ(messageLines(),
              (QStringList{"", "Query Complete.", told + "    (update t set a = 'z' where id ...)",
                           told + "    (insert into t values (3, 'q', ...)"}));
    EXPECT_EQ(cell(1, 1), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(database())) << "nothing makes a new file in its place";
}

INSTANTIATE_TEST_SUITE_P(, OutsideFaults, ::testing::Values(Server::Sqlite),
                         tsn::testing::serverName);

} // namespace
