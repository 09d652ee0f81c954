#include "dbaccess/gateway.h"
#include "main_window_fixture.h"
#include "query/frm_query.h"
#include "testing/batch_wait.h"
#include "testing/event_loop_gaps.h"
#include "testing/odbc_test_env.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

namespace {

using tsn::testing::kPatienceMs;

// The main window connected to a PostgreSQL server of the test's own, which the test can freeze
// (SIGSTOP) as a server behind a dead network looks.
class FrozenServer : public MainWindowFixture {
protected:
    void SetUp() override
    {
        if (!tsn::testing::postgresLogin())
            GTEST_SKIP() << tsn::testing::noPostgresReason().toStdString();
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        server_.emplace();
        ASSERT_TRUE(server_->started()) << server_->error().toStdString();
        logIn();
    }
    void TearDown() override
    {
        if (server_)
            server_->thaw();
        MainWindowFixture::TearDown();
        modDatabase::Close_Connection();
    }

    void logIn()
    {
        const tsn::LoginValues login = server_->login();
        main_->connectionController().login({login.service, login.user, login.password});
        ASSERT_TRUE(QTest::qWaitFor([&] { return main_->Connected(); }, kPatienceMs))
            << platform_.allMessageText().toStdString();
    }

    // The first query window's batch waits on the server, which is then frozen.
    frmQuery* runOnFrozenServer()
    {
        frmQuery* query = main_->activeQueryWindow();
        EXPECT_NE(query, nullptr);
        if (!query)
            return nullptr;
        query->setScriptText(QStringLiteral("select pg_sleep(600)"));
        query->Run_Queries();
        EXPECT_TRUE(query->isRunning());
        EXPECT_TRUE(server_->freeze());
        return query;
    }

    std::optional<tsn::testing::PrivatePostgresServer> server_;
};

TEST_F(FrozenServer, DisconnectUnderABatchAnswersAtOnceAndTheBatchEndsWhenTheServerDoes)
{
    frmQuery* query = runOnFrozenServer();
    ASSERT_NE(query, nullptr);

    GapMeter meter;
    meter.start();
    QElapsedTimer clock;
    clock.start();
    trigger("mnuFileDisconnect");
    const qint64 inHandler = clock.elapsed();
    // The driver's cancel now waits on the frozen server; the window goes on meanwhile.
    runUntil(meter, [&] { return clock.elapsed() >= 500; });
    const double longestStall = meter.stopMs();

    EXPECT_LT(inHandler, 50);
    // The goal is 50 ms (the window-stall benchmark measures it); a loaded test machine can hold
    // any thread that long, so only a stall that is plainly a wait on the server fails here.
    EXPECT_LT(longestStall, 400.0);
    EXPECT_FALSE(main_->Connected());
    EXPECT_EQ(main_->panelText(2), "DISCONNECTED");
    EXPECT_TRUE(main_->action(QStringLiteral("mnuFileConnect"))->isEnabled());
    EXPECT_FALSE(modDatabase::In_Use()) << "the next connection starts free";

    // Once the server answers, the batch hears its stop and ends as a cancelled one.
    ASSERT_TRUE(server_->thaw());
    ASSERT_TRUE(tsn::testing::waitForBatch(*query));
    EXPECT_TRUE(query->txtMessage()->toPlainText().contains(QLatin1String("Query cancelled.")))
        << query->txtMessage()->toPlainText().toStdString();

    // And the next login works.
    logIn();
    EXPECT_EQ(main_->panelText(3), server_->login().user);
}

TEST_F(FrozenServer, ExitUnderABatchClosesTheWindowWithinTwoSeconds)
{
    ASSERT_NE(runOnFrozenServer(), nullptr);

    main_->setNoToAll(true);
    QElapsedTimer clock;
    clock.start();
    trigger("mnuFileExit");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(main_.isNull()) << "the program can always be closed";
    EXPECT_FALSE(modDatabase::In_Use());
}

} // namespace
