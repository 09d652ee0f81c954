// The longest time the window's event loop is held while the database is slow to answer, through
// the real main window:
//   1. a login to a PostgreSQL server that answers only after 3 s (its postmaster stopped with
//      SIGSTOP when OK is pressed, continued 3 s later);
//   2. expanding the Tables folder while the server process of the session answers only after
//      3 s (stopped and continued the same way).
// A 10 ms timer records the longest gap between its ticks, from OK (or the expansion) until the
// answer has been shown. Target at most 50 ms each. Medians of interleaved rounds, with min and
// max.
//
// Usage: window_stall_bench [rounds] [delay ms]; run it with bench/run_window_stall_bench.sh,
// which starts the server. Needs psql on the PATH (to find the session's server process).
#include "dbaccess/gateway.h"
#include "dbaccess/login_command_line.h"
#include "platform/application.h"
#include "query_window_bench.h"
#include "rounds.h"
#include "shell/mdi_main.h"
#include "testing/event_loop_gaps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTreeWidget>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// The postmaster's process id, from the first line of its pid file.
pid_t postmasterPid()
{
    QFile file(env("TSN_TEST_PG_DATA") + QStringLiteral("/postmaster.pid"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return pid_t(file.readLine().trimmed().toLong());
}

// Runs one statement with psql as the test server's user; answers what it printed.
QByteArray psql(const QString& sql)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), env("TSN_TEST_PG_PASSWORD"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("psql"),
                  {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"),
                   QStringLiteral("-h"), env("TSN_TEST_PG_HOST"), QStringLiteral("-p"),
                   env("TSN_TEST_PG_PORT"), QStringLiteral("-U"), env("TSN_TEST_PG_USER"),
                   QStringLiteral("-d"), env("TSN_TEST_PG_DATABASE"), QStringLiteral("-c"), sql});
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

// The server processes of every other client session: the benchmark's own, since the server is
// the benchmark's alone.
std::vector<pid_t> sessionPids()
{
    const QByteArray out = psql(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE "
                                               "backend_type = 'client backend' AND pid <> "
                                               "pg_backend_pid()"));
    std::vector<pid_t> pids;
    for (const QByteArray& line : out.split('\n'))
        if (const long pid = line.trimmed().toLong(); pid > 0)
            pids.push_back(pid_t(pid));
    return pids;
}

// Stops the processes now and lets them go on after the delay, from a thread of its own, so that
// a window that waits for them is not what continues them.
class Freeze {
public:
    Freeze(std::vector<pid_t> pids, int delayMs) : pids_(std::move(pids))
    {
        for (pid_t pid : pids_)
            ::kill(pid, SIGSTOP);
        thread_ = std::thread([this, delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            for (pid_t pid : pids_)
                ::kill(pid, SIGCONT);
        });
    }
    ~Freeze() { thread_.join(); }

private:
    std::vector<pid_t> pids_;
    std::thread thread_;
};

// The one table of the benchmark's schema, so the expanded folder has something to show.
constexpr char kTable[] = "stall_bench";

QString loginLine()
{
    return env("TSN_TEST_PG_USER") + QLatin1Char('|') + env("TSN_TEST_PG_PASSWORD") +
           QLatin1Char('|') + env("TSN_TEST_PG").section(QLatin1Char('|'), 2);
}

// One login: the dialog comes filled from the command line; the server is stopped as OK is
// pressed, and the connecting box shows until it answers. Answers the longest stall in ms, and
// leaves the logged-in window in main.
double loginStall(MDIMain*& main, GapMeter& meter, int delayMs)
{
    tsn::setCommandLine(loginLine());
    main = new MDIMain;
    std::unique_ptr<Freeze> freeze;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QLatin1String("frmLogin"))
            return;
        answer.stop();
        auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK"));
        freeze = std::make_unique<Freeze>(std::vector<pid_t>{postmasterPid()}, delayMs);
        meter.start();
        ok->click();
    });
    answer.start(5);
    // The login answers later: Load returns with it pending, and it has ended once the window
    // is prepared.
    main->Load();
    runUntil(meter, [&] { return !main->connectionController().loginPending(); });
    const double ms = meter.stopMs();
    if (!main->Connected()) {
        std::fprintf(stderr, "the login failed\n");
        std::exit(1);
    }
    return ms;
}

double expansionStall(MDIMain& main, GapMeter& meter, int delayMs)
{
    QTreeWidgetItem* tables = main.trvObjects()->topLevelItem(0);
    tables->setExpanded(false);
    Freeze freeze(sessionPids(), delayMs);
    QElapsedTimer shown;
    shown.start();
    meter.start();
    tables->setExpanded(true);
    // Done when the folder shows the table, not a placeholder of any kind.
    runUntil(meter, [&] {
        return tables->childCount() > 0 && tables->child(0)->text(0) == QLatin1String(kTable);
    });
    const double ms = meter.stopMs();
    // A figure is only one of a held server when the tables came after it answered again.
    if (shown.elapsed() < delayMs * 9 / 10) {
        std::fprintf(stderr, "the tables came after %lld ms, before the server answered\n",
                     static_cast<long long>(shown.elapsed()));
        std::exit(1);
    }
    return ms;
}

void print(const char* what, const Rounds& r)
{
    std::printf("%-48s median %8.1f ms  (min %8.1f, max %8.1f)  target <= 50 ms  %s\n", what,
                r.median(), r.min(), r.max(), r.median() <= 50.0 ? "ok" : "MISSED");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenProgram program(argc, argv);
    const int rounds = std::max(3, argc > 1 ? std::atoi(argv[1]) : 3);
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 3000;
    if (env("TSN_TEST_PG").isEmpty() || postmasterPid() == 0) {
        std::fprintf(stderr, "no PostgreSQL server: run bench/run_window_stall_bench.sh\n");
        return 2;
    }
    psql(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QLatin1String(kTable) +
         QStringLiteral(" (x integer)"));
    QTemporaryDir folder;
    tsn::application::setFolderForTesting(folder.path());

    Rounds login;
    Rounds expansion;
    GapMeter meter;
    for (int round = 0; round < rounds; ++round) {
        MDIMain* main = nullptr;
        login.add(loginStall(main, meter, delayMs));
        expansion.add(expansionStall(*main, meter, delayMs));
        main->setNoToAll(true);
        main->close();
        delete main;
        modDatabase::Close_Connection();
    }
    std::printf("a server that answers after %d ms, %d rounds:\n", delayMs, rounds);
    print("login, OK to logged in", login);
    print("Tables expanded, to its tables shown", expansion);
    return login.median() <= 50.0 && expansion.median() <= 50.0 ? 0 : 1;
}
