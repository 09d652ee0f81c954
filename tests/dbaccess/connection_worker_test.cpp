#include "dbaccess/connection_worker.h"
#include "dbaccess/recordset.h"
#include "support/app_error.h"
#include "testing/odbc_test_env.h"
#include "testing/temp_database.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

using namespace tsn;

namespace {

constexpr int kPatienceMs = 30000;

enum class Server { Sqlite, Postgres };

// A worker connected to a fresh database on SQLite or on the PostgreSQL test server; the test's
// own QObject receives the answers.
class Worker : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override
    {
        LoginValues login;
        if (GetParam() == Server::Sqlite) {
            login = LoginValues{sqlite_.path(), QStringLiteral("scott"), QStringLiteral("tiger")};
        } else {
            const auto pg = tsn::testing::postgresLogin();
            if (!pg)
                GTEST_SKIP() << tsn::testing::noPostgresReason().toStdString();
            scratch_.emplace(*pg);
            login = scratch_->login();
        }
        worker_ = std::make_unique<ConnectionWorker>();
        const WorkOutcome opened = worker_->call([login](DbConnection& c, CallControl&) {
            c.setConnectionString(QString(), login);
            c.open();
        });
        ASSERT_FALSE(opened) << opened->description().toStdString();
        ASSERT_FALSE(worker_->call([](DbConnection& c, CallControl&) {
            c.execute(QStringLiteral("create table t (n integer)"));
        }));
    }
    void TearDown() override
    {
        worker_.reset();
        // Whatever a test left running is stopped and gone before its database is dropped.
        EXPECT_TRUE(ConnectionWorker::waitForEnded(std::chrono::seconds(10)));
    }

    // A query that runs until it is stopped.
    QString endlessSql() const
    {
        if (GetParam() == Server::Postgres)
            return QStringLiteral("select pg_sleep(600)");
        return QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) "
                              "select count(*) from c");
    }

    // Work that reads the rows of a query; `started` is set once it runs.
    static ConnectionWorker::Work query(const QString& sql, std::atomic<bool>* started = nullptr)
    {
        return [sql, started](DbConnection& c, CallControl&) {
            if (started)
                *started = true;
            c.openRecordset(sql, 0);
        };
    }

    // Answers arriving here are recorded by the position they were asked in.
    struct Answers {
        std::vector<int> order;
        std::vector<WorkOutcome> outcomes;
        ConnectionWorker::Done of(int position)
        {
            return [this, position](const WorkOutcome& outcome) {
                order.push_back(position);
                outcomes.push_back(outcome);
            };
        }
    };

    // Runs the application's thread until every answer asked for so far has come back: a last
    // request, which ends behind all of them.
    void settle()
    {
        bool last = false;
        worker_->submit([](DbConnection&, CallControl&) {}, &receiver_,
                        [&last](const WorkOutcome&) { last = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return last; }, kPatienceMs));
    }

    tsn::testing::TempDatabase sqlite_{"CREATE TABLE other (n INTEGER);"};
    std::optional<tsn::testing::PostgresScratchDatabase> scratch_;
    std::unique_ptr<ConnectionWorker> worker_;
    QObject receiver_;
};

TEST_P(Worker, RequestsRunOneAtATimeInTheOrderAskedAndAnswerInIt)
{
    std::mutex mutex;
    std::vector<int> ran;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    Answers answers;
    for (int i = 0; i < 6; ++i) {
        worker_->submit(
            [&, i](DbConnection& c, CallControl&) {
                mostAtOnce = std::max(mostAtOnce.load(), ++running);
                c.execute(QStringLiteral("insert into t values (%1)").arg(i));
                {
                    const std::lock_guard lock(mutex);
                    ran.push_back(i);
                }
                --running;
            },
            &receiver_, answers.of(i));
    }
    settle();
    const std::vector<int> inOrder{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(ran, inOrder);
    EXPECT_EQ(answers.order, inOrder);
    EXPECT_EQ(mostAtOnce.load(), 1);
    for (const WorkOutcome& outcome : answers.outcomes)
        EXPECT_FALSE(outcome);
}

TEST_P(Worker, AFailureComesBackWithItsNumberAndTheNextRequestRuns)
{
    Answers answers;
    worker_->submit(query(QStringLiteral("selec oops")), &receiver_, answers.of(0));
    worker_->submit(query(QStringLiteral("select 1")), &receiver_, answers.of(1));
    settle();
    ASSERT_EQ(answers.outcomes.size(), 2u);
    ASSERT_TRUE(answers.outcomes[0]);
    EXPECT_EQ(answers.outcomes[0]->number(), kErrRejected);
    EXPECT_FALSE(answers.outcomes[0]->description().isEmpty());
    EXPECT_FALSE(answers.outcomes[1]);

    // What the waiting form gives is the same failure.
    const WorkOutcome waited = worker_->call(query(QStringLiteral("selec oops")));
    ASSERT_TRUE(waited);
    EXPECT_EQ(waited->number(), kErrRejected);
}

TEST_P(Worker, CancelledQueuedWorkNeverRunsAndCancelledRunningWorkIsInterrupted)
{
    std::atomic<bool> endlessStarted{false};
    std::atomic<bool> queuedRan{false};
    Answers answers;
    DbRequest endless =
        worker_->submit(query(endlessSql(), &endlessStarted), &receiver_, answers.of(0));
    DbRequest queued =
        worker_->submit(query(QStringLiteral("select 1"), &queuedRan), &receiver_, answers.of(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return endlessStarted.load(); }, kPatienceMs));
    EXPECT_TRUE(endless.pending());
    EXPECT_TRUE(queued.pending());

    queued.cancel();
    EXPECT_FALSE(queued.pending());
    endless.cancel();
    EXPECT_FALSE(endless.pending());
    // The next request runs once the endless one has stopped, and the stop is not its own.
    for (int i = 0; i < 20; ++i)
        worker_->submit(query(QStringLiteral("select count(*) from t")), &receiver_,
                        answers.of(2 + i));
    settle();
    EXPECT_FALSE(queuedRan.load());
    ASSERT_EQ(answers.order.size(), 20u) << "no cancelled request is answered";
    for (const WorkOutcome& outcome : answers.outcomes)
        EXPECT_FALSE(outcome) << outcome->description().toStdString();
    // Cancelling what has gone does nothing.
    endless.cancel();
    queued.cancel();
}

TEST_P(Worker, LettingGoUnderARunningRequestDropsEveryAnswerAndEndsTheThread)
{
    std::atomic<bool> started{false};
    std::atomic<bool> queuedRan{false};
    Answers answers;
    DbRequest running = worker_->submit(query(endlessSql(), &started), &receiver_, answers.of(0));
    worker_->submit(query(QStringLiteral("select 1"), &queuedRan), &receiver_, answers.of(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, kPatienceMs));

    worker_->letGo();
    EXPECT_FALSE(worker_->busy()) << "nothing is answered any more";
    // The driver is asked to stop, so the thread ends and closes the connection on its own.
    EXPECT_TRUE(ConnectionWorker::waitForEnded(std::chrono::seconds(10)));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(answers.order.empty());
    EXPECT_FALSE(queuedRan.load());
    EXPECT_FALSE(running.pending());

    // A worker let go takes nothing more.
    std::atomic<bool> lateRan{false};
    DbRequest late =
        worker_->submit(query(QStringLiteral("select 1"), &lateRan), &receiver_, answers.of(2));
    EXPECT_FALSE(late.pending());
    const WorkOutcome waited = worker_->call(query(QStringLiteral("select 1")));
    ASSERT_TRUE(waited);
    EXPECT_EQ(waited->number(), kErrDataAccess);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(lateRan.load());
    EXPECT_TRUE(answers.order.empty());
}

TEST_P(Worker, AnAnswerWhoseReceiverHasGoneIsDropped)
{
    Answers answers;
    auto receiver = std::make_unique<QObject>();
    worker_->submit(query(QStringLiteral("select 1")), receiver.get(), answers.of(0));
    receiver.reset();
    settle();
    EXPECT_TRUE(answers.order.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, Worker, ::testing::Values(Server::Sqlite, Server::Postgres),
                         [](const ::testing::TestParamInfo<Server>& info) {
                             return info.param == Server::Sqlite ? "sqlite" : "postgresql";
                         });

} // namespace
