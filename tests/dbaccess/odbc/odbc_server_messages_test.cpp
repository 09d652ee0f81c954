// What the server says beside its answers, through the odbc backend: the diagnostics that come
// with a success, joined and sorted as the messages pane needs them, and on the PostgreSQL test
// server the notices and warnings that psqlODBC returns with SQL_SUCCESS_WITH_INFO.
#include "dbaccess/backends.h"
#include "dbaccess/odbc/odbc_connection.h"
#include "dbaccess/odbc/odbc_diagnostics.h"
#include "support/app_error.h"
#include "testing/error_of.h"
#include "testing/odbc_test_env.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace tsn;
using namespace tsn::odbc;
using tsn::testing::errorOf;

// The messages pane drops line feeds: every line must end with a carriage return as well, or the
// lines of a stack run into one another ("column 7:PLS-00201").
TEST(OdbcDiagnostics, StackedMessagesKeepALineBreakBetweenThem)
{
    const struct {
        QStringList messages;
        const char* joined;
    } cases[] = {
        {{"ORA-06550: line 1, column 7:", "PLS-00201: identifier 'P' must be declared"},
         "ORA-06550: line 1, column 7:\r\nPLS-00201: identifier 'P' must be declared"},
        // One record holding the whole stack, as Oracle's driver gives it.
        {{"ORA-06550: line 1, column 7:\nPLS-00201: identifier 'P' must be declared\n"
          "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored\n"},
         "ORA-06550: line 1, column 7:\r\nPLS-00201: identifier 'P' must be declared\r\n"
         "ORA-06550: line 1, column 7:\r\nPL/SQL: Statement ignored"},
        {{"a\r\nb", "a\r\nb", "", "c\rd"}, "a\r\nb\r\nc\r\nd"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const QString joined = joinMessages(c.messages);
        EXPECT_EQ(joined.toStdString(), c.joined);
        QString shown = joined;
        shown.remove(u'\n');
        EXPECT_FALSE(shown.contains(QStringLiteral(":PLS"))) << shown.toStdString();
    }
}

TEST(OdbcDiagnostics, ASuccessSaysWhatTheServerSaidButNotTheDriversOwnRemarks)
{
    const std::vector<DiagRecord> records{
        {QStringLiteral("01000"), 0, QStringLiteral("[unixODBC][psqlODBC]NOTICE:  n=42")},
        {QStringLiteral("01004"), 0, QStringLiteral("[drv]String data, right truncated")},
        {QStringLiteral("01S02"), 0, QStringLiteral("[drv]Option value changed")},
        {QStringLiteral("01000"), 0, QStringLiteral("[drv]WARNING:  careful")},
        {QStringLiteral("01000"), 0,
         QStringLiteral("[psqlODBC]NOTICE: a; b;WARNING: c;INFO: d;no: e")},
    };
    EXPECT_EQ(serverMessages(records),
              (QStringList{QStringLiteral("NOTICE:  n=42"), QStringLiteral("WARNING:  careful"),
                           QStringLiteral("NOTICE: a; b"), QStringLiteral("WARNING: c"),
                           QStringLiteral("INFO: d;no: e")}));
    EXPECT_FALSE(compiledWithErrors(records));
    EXPECT_TRUE(compiledWithErrors(
        {{QStringLiteral("01000"), 24344,
          QStringLiteral("[Oracle][ODBC][Ora]ORA-24344: success with compilation error")}}));
    EXPECT_TRUE(
        compiledWithErrors({{QStringLiteral("01000"), 0,
                             QStringLiteral("ORA-24344: success with compilation error")}}));
}

class OdbcServerMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = tsn::testing::postgresLogin();
        if (!server)
            GTEST_SKIP() << tsn::testing::noPostgresReason().toStdString();
        scratch_.emplace(*server);
        db_ = openBackend(scratch_->login());
        db_->takeLoginWarnings();
    }

    std::optional<tsn::testing::PostgresScratchDatabase> scratch_;
    std::unique_ptr<BackendConnection> db_;
};

TEST_F(OdbcServerMessages, NoticesAndWarningsComeWithTheirStatementInOrderAndOnce)
{
    db_->execute(QStringLiteral("DO $$ BEGIN RAISE NOTICE 'n=%', 42; RAISE WARNING 'careful'; "
                                "RAISE NOTICE 'last'; END $$;"));
    const QStringList said = db_->takeServerMessages();
    ASSERT_EQ(said.size(), 3) << said.join(u'|').toStdString();
    EXPECT_TRUE(said[0].endsWith(QLatin1String("n=42"))) << said[0].toStdString();
    EXPECT_TRUE(said[1].contains(QLatin1String("careful"))) << said[1].toStdString();
    EXPECT_TRUE(said[2].endsWith(QLatin1String("last"))) << said[2].toStdString();
    EXPECT_TRUE(db_->takeServerMessages().isEmpty());

    // The server's own notice.
    db_->execute(QStringLiteral("DROP TABLE IF EXISTS no_such_table"));
    const QStringList own = db_->takeServerMessages();
    ASSERT_EQ(own.size(), 1) << own.join(u'|').toStdString();
    EXPECT_TRUE(own[0].contains(QLatin1String("does not exist, skipping"))) << own[0].toStdString();

    // A query's notices, and its rows.
    db_->execute(QStringLiteral("CREATE FUNCTION twice(x int) RETURNS int LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE NOTICE 'twice %', x; RETURN 2 * x; END $$"));
    const auto rs = db_->openRecordset(QStringLiteral("SELECT twice(21) AS t"), 0);
    EXPECT_EQ(rs->text(0), QStringLiteral("42"));
    const QStringList query = db_->takeServerMessages();
    ASSERT_EQ(query.size(), 1) << query.join(u'|').toStdString();
    EXPECT_TRUE(query[0].endsWith(QLatin1String("twice 21"))) << query[0].toStdString();

    // A statement that says nothing leaves nothing.
    db_->execute(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(db_->takeServerMessages().isEmpty());
}

TEST_F(OdbcServerMessages, AFunctionWhoseBodyTheServerRejectsFailsAtCreate)
{
    const AppError e = errorOf([&] {
        db_->execute(QStringLiteral("CREATE FUNCTION broken() RETURNS int LANGUAGE plpgsql AS "
                                    "$$ BEGIN RETURN nosuchthing( ; END $$"));
    });
    EXPECT_EQ(e.number(), kErrRejected) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QLatin1String("mismatched parentheses")))
        << e.description().toStdString();
}

// Oracle's server output is read through output parameters; psqlODBC has them for the call
// escape.
TEST_F(OdbcServerMessages, OutputParametersAreRead)
{
    EXPECT_EQ(db_->executeWithOutputs(QStringLiteral("{? = call upper('abc')}"), 1),
              QStringList{QStringLiteral("ABC")});
    EXPECT_EQ(db_->executeWithOutputs(QStringLiteral("{? = call nullif('a', 'a')}"), 1),
              QStringList{QString()});
}

} // namespace
