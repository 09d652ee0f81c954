// The run engine, side by side in one run:
//   1. The longest time the window's event loop is held (a timer firing every 10 ms records the
//      longest gap between its ticks) while a SELECT of 1,000,000 rows x 6 columns fills the grid:
//      the old way, opening the rows and filling the grid on the window's thread, against
//      Run_Queries with the batch on its own thread. Target at most 50 ms.
//   2. From Stop to "Query batch cancelled." in the status bar, on SQLite (a recursive query that
//      would run for ever) and, when TSN_TEST_PG names a server, on PostgreSQL
//      (select pg_sleep(60)). Target at most 200 ms.
// Medians of interleaved rounds, with min and max.
//
// Usage: run_engine_bench [rows] [rounds]. Needs the sqlite3 shell on the PATH; build Release.
#include "dbaccess/db_connection.h"
#include "dbaccess/gateway.h"
#include "dbaccess/recordset.h"
#include "query/flex_grid.h"
#include "query_window_bench.h"
#include "support/options.h"
#include "testing/event_loop_gaps.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

namespace {

void print(const char* what, const bench::Figures& f, const char* unit, double target)
{
    std::printf("%-52s median %8.1f %s  (min %8.1f, max %8.1f)  target <= %.0f %s  %s\n", what,
                f.median, unit, f.min, f.max, target, unit, f.median <= target ? "ok" : "MISSED");
}

bool connectTo(const QString& service, const QString& user, const QString& password)
{
    modDatabase::Close_Connection();
    modDatabase::Set_Connection_String(service, user, password);
    return modDatabase::Open_Connection();
}

// Starts the script, waits until its statement runs, presses Stop and times the end.
double stopMs(frmQuery& window, const QString& script)
{
    window.setScriptText(script);
    window.Run_Queries();
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!window.runningPanel()->text().isEmpty())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
    }
    QElapsedTimer clock;
    clock.start();
    window.Cancel_Queries();
    bench::waitForBatch(window);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (window.panelText(1) != QLatin1String("Query batch cancelled.")) {
        std::fprintf(stderr, "the batch ended with \"%s\"\n", qPrintable(window.panelText(1)));
        std::exit(1);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenProgram program(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);

    QTemporaryDir dir;
    const QString file = bench::shellDatabase(dir, rows).file;
    if (file.isEmpty())
        return 2;
    const QString query = QStringLiteral("SELECT id, name, amount, category, qty, code FROM big");

    tsn::OptionsRecord& options = modFunctions::Options();
    options.OutputResults = QStringLiteral("Grid");
    options.ShowResults = 1;
    options.ShowEP = 0;
    options.RecordLimit = 0;
    if (!connectTo(file, QStringLiteral("bench"), QStringLiteral("bench")))
        return 2;

    bench::BenchHost host;
    frmQuery window(host);
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    GapMeter meter;

    // 1. The grid.
    const auto today = [&] {
        bool done = false;
        meter.start();
        QTimer::singleShot(0, [&] {
            window.Reset();
            auto rs = modDatabase::Get_Recordset(query, 0);
            window.Load_Recordset_Into_Grid(rs.get(), window.grdResults(), true);
            done = true;
        });
        runUntil(meter, [&] { return done; });
        return meter.stopMs();
    };
    const auto now = [&] {
        window.setScriptText(query);
        meter.start();
        QTimer::singleShot(0, [&] { window.Run_Queries(); });
        runUntil(meter, [&] { return meter.ticks() > 0 && !window.isRunning(); });
        return meter.stopMs();
    };
    std::vector<double> oldGaps, newGaps;
    for (int i = 0; i < rounds; ++i) {
        oldGaps.push_back(today());
        newGaps.push_back(now());
        if (window.grdResults()->Rows() != rows + 1) {
            std::fprintf(stderr, "the grid holds %d rows\n", window.grdResults()->Rows() - 1);
            return 1;
        }
    }
    const bench::Figures oldFigures = bench::figuresOf(oldGaps);
    const bench::Figures newFigures = bench::figuresOf(newGaps);
    std::printf("%-52s median %8.1f ms  (min %8.1f, max %8.1f)\n",
                "longest event-loop gap, rows on the window's thread", oldFigures.median,
                oldFigures.min, oldFigures.max);
    print("longest event-loop gap, the batch on its own thread", newFigures, "ms", 50);
    std::printf("%-52s %8.3f\n", "ratio (own thread / window's thread)",
                newFigures.median / oldFigures.median);

    // 2. Stop.
    const QStringList pg = QString::fromLocal8Bit(qgetenv("TSN_TEST_PG")).split(QLatin1Char('|'));
    const bool withPostgres = pg.size() == 3;
    const QString endless = QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
    std::vector<double> sqliteStops, postgresStops;
    for (int i = 0; i < rounds; ++i) {
        if (!connectTo(file, QStringLiteral("bench"), QStringLiteral("bench")))
            return 2;
        sqliteStops.push_back(stopMs(window, endless));
        if (withPostgres) {
            if (!connectTo(pg[2], pg[0], pg[1]))
                return 2;
            postgresStops.push_back(stopMs(window, QStringLiteral("select pg_sleep(60)")));
        }
    }
    print("Stop to \"Query batch cancelled.\", SQLite", bench::figuresOf(sqliteStops), "ms", 200);
    if (withPostgres)
        print("Stop to \"Query batch cancelled.\", PostgreSQL", bench::figuresOf(postgresStops),
              "ms", 200);
    else
        std::printf("PostgreSQL: TSN_TEST_PG is not set (run_engine_bench.sh starts a server)\n");
    modDatabase::Close_Connection();
    return 0;
}
