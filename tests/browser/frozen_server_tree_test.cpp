// The schema tree while the server does not answer (held with SIGSTOP, as a server behind a dead
// network looks), in the main window on a PostgreSQL server of the test's own: the window goes on,
// the folder shows "Loading…", and it fills once the server answers again; Disconnect and Exit
// give the answer up at once.
#include "browser/tree_nodes.h"
#include "browser_fixture.h"
#include "dbaccess/connection_worker.h"
#include "dbaccess/gateway.h"
#include "testing/event_loop_gaps.h"
#include "testing/odbc_test_env.h"
#include "testing/qt_printers.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace tsn;
using tsn::browser::TreeNodes;
using tsn::testing::BrowserTest;
using tsn::testing::PrivatePostgresServer;
using tsn::testing::Server;

const QString kLoading = QStringLiteral("Loading\u2026");
// The goal is 50 ms (the window-stall benchmark measures it); a loaded test machine can hold any
// thread that long, so only a stall that is plainly a wait on the server fails here.
constexpr double kPlainWaitMs = 400;
// How long the server is held while the window is watched.
constexpr qint64 kHeldMs = 500;
// A window that waits for the server gets it back after this, so that the test ends and fails.
constexpr auto kThawAnyway = std::chrono::seconds(5);

class FrozenServerTree : public BrowserTest {
protected:
    std::optional<LoginValues> postgresServer() override
    {
        server_ = std::make_unique<PrivatePostgresServer>();
        if (!server_->started()) {
            ADD_FAILURE() << "no server of the test's own: " << server_->error().toStdString();
            return std::nullopt;
        }
        return server_->login();
    }

    void TearDown() override
    {
        // Whatever failed, the server answers again before anything else asks it.
        thaw();
        BrowserTest::TearDown();
        server_.reset();
    }

    // Holds the server; from another thread it goes on after kThawAnyway whatever the window
    // does.
    void freeze()
    {
        ASSERT_TRUE(server_->freeze());
        safety_ = std::jthread([this](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            wake.wait_for(lock, stop, kThawAnyway, [] { return false; });
            if (!stop.stop_requested())
                server_->thaw();
        });
    }

    void thaw()
    {
        if (safety_.joinable()) {
            safety_.request_stop();
            safety_.join();
        }
        if (server_) {
            EXPECT_TRUE(server_->thaw());
        }
    }

    // Does what the user does with the server held and runs the window's event loop for a while;
    // answers the longest the loop was held.
    double longestStall(const std::function<void()>& action)
    {
        GapMeter meter;
        QElapsedTimer clock;
        clock.start();
        meter.start();
        action();
        runUntil(meter, [&] { return clock.elapsed() >= kHeldMs; });
        return meter.stopMs();
    }

    std::unique_ptr<PrivatePostgresServer> server_;
    std::jthread safety_;
};

TEST_P(FrozenServerTree, ExpandingAndRefreshingKeepTheWindowGoingAndFillOnceTheServerAnswers)
{
    QTreeWidgetItem* tables = node("T12345");
    QTreeWidgetItem* columns = nullptr;
    QStringList tableKeys;
    const struct {
        const char* what;
        std::function<QTreeWidgetItem*()> ask;
        std::function<void()> filled;
    } steps[] = {
        {"Tables expanded",
         [&] {
             tables->setExpanded(true);
             return tables;
         },
         [&] {
             EXPECT_EQ(texts(tables), expected().tables);
             tableKeys = keys(tables);
         }},
        {"a table's Columns expanded",
         [&] {
             columns = child(child(tables, expected().emp), "Columns");
             columns->setExpanded(true);
             return columns;
         },
         [&] { EXPECT_EQ(texts(columns), expected().empColumns); }},
        {"Refresh",
         [&] {
             objects()->setFocus();
             window().action("mnuViewRefresh")->trigger();
             return tables;
         },
         [&] {
             EXPECT_EQ(texts(tables), expected().tables);
             EXPECT_NE(keys(tables), tableKeys) << "read again";
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        freeze();
        QTreeWidgetItem* folder = nullptr;
        const double stall = longestStall([&] { folder = step.ask(); });
        EXPECT_LT(stall, kPlainWaitMs) << "the window waited for the server";
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(texts(folder), QStringList{kLoading}) << "while the server is held";
        EXPECT_TRUE(window().browserLoading());

        thaw();
        settle();
        step.filled();
        EXPECT_TRUE(folder->isExpanded());
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_P(FrozenServerTree, DisconnectAndExitWhileAFolderAwaitsTheServerAnswerAtOnce)
{
    QTreeWidgetItem* tables = node("T12345");
    freeze();
    tables->setExpanded(true);
    ASSERT_EQ(texts(tables), QStringList{kLoading});

    QElapsedTimer clock;
    clock.start();
    window().action("mnuFileDisconnect")->trigger();
    EXPECT_LT(clock.elapsed(), kPlainWaitMs) << "Disconnect waited for the server";
    EXPECT_FALSE(window().Connected());
    EXPECT_FALSE(window().browserLoading());
    EXPECT_FALSE(tables->isExpanded());
    ASSERT_EQ(tables->childCount(), 1);
    EXPECT_EQ(TreeNodes::tag(tables->child(0)), QStringLiteral("DUMMY")) << "no Loading… left";

    // The server answers the connection that was let go: nothing of it reaches the tree.
    thaw();
    ASSERT_TRUE(ConnectionWorker::waitForEnded(std::chrono::seconds(60)));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(tables->childCount(), 1) << "no late fill";
    EXPECT_EQ(tables->child(0)->text(0), QString());

    // Logged in again, Exit while Tables awaits the held server closes the window at once.
    connectAgain();
    ASSERT_TRUE(window().Connected());
    freeze();
    node("T12345")->setExpanded(true);
    window().setNoToAll(true);
    clock.restart();
    window().action("mnuFileExit")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(windowGone()) << "the program can always be closed";
    EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, FrozenServerTree, ::testing::Values(Server::Postgres),
                         tsn::testing::serverName);

} // namespace
