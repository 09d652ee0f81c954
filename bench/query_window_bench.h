#pragma once

// What the benchmarks that run a query window share: a host for the window, the figures of a
// set of rounds, the sqlite3 shell, and waiting for a batch in the event loop.
#include "dbaccess/connected_dialect.h"
#include "dbaccess/gateway.h"
#include "platform/qt_platform.h"
#include "query/frm_query.h"
#include "query/query_host.h"
#include "support/allocator_tuning.h"
#include "support/options.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// The program as a query-window benchmark runs it: the allocator tuned as the program tunes it
// (before anything is allocated), Qt on the offscreen platform, the real platform services.
class OffscreenProgram {
public:
    OffscreenProgram(int& argc, char** argv) : prepared_(prepare()), app_(argc, argv)
    {
        tsn::Platform::install(tsn::makeQtPlatform());
    }

private:
    static bool prepare()
    {
        tsn::tuneAllocator();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    bool prepared_;
    QApplication app_;
};

class BenchHost : public tsn::QueryHost {
public:
    bool NoToAll() const override { return false; }
    void setNoToAll(bool) override {}
    bool saveQueryWindow(QWidget*, bool) override { return false; }
    void setAddToFavouritesEnabled(bool) override {}
    void checkResultsCommand(int) override {}
    void showTraceWindow() override {}
    QString dialogFileName() const override { return {}; }
    void setDialogFileName(const QString&) override {}
    // The connected server's rules, as the main window hands them.
    tsn::ScriptDialect scriptDialect() const override { return modDatabase::scriptDialect(); }
    tsn::Gateway& gateway() override { return modDatabase::gateway(); }
};

// A query window shown at the size the benchmarks measure in.
struct ShownWindow {
    BenchHost host;
    frmQuery window{host};
    ShownWindow()
    {
        window.resize(1200, 800);
        window.show();
        QCoreApplication::processEvents();
    }
};

// The median of the rounds, with their minimum and maximum.
struct Figures {
    double median = 0;
    double min = 0;
    double max = 0;
};

inline Figures figuresOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

inline double median(std::vector<double> values)
{
    return figuresOf(std::move(values)).median;
}

inline bool shell(const QString& program, const QStringList& arguments, const QString& output)
{
    QProcess process;
    process.setStandardOutputFile(output);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A table big (id, name, amount, category, qty, code) of the given rows, built by the shell.
inline bool makeDatabase(const QString& sqlite3, const QString& path, int rows)
{
    const QString script =
        QStringLiteral(
            "CREATE TABLE big (id INTEGER, name TEXT, amount REAL, category TEXT, qty INTEGER, "
            "code TEXT);"
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "INSERT INTO big SELECT x, 'customer ' || x, x * 1.25, 'category ' || (x % 17), "
            "x % 1000, hex(randomblob(8)) FROM c;")
            .arg(rows);
    return shell(sqlite3, {path, script}, QProcess::nullDevice());
}

// The sqlite3 shell and a database of that many rows built by it in dir; empty (and said on
// stderr) when either cannot be had.
struct ShellDatabase {
    QString sqlite3;
    QString file;
};

inline ShellDatabase shellDatabase(const QTemporaryDir& dir, int rows)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::fprintf(stderr, "the sqlite3 shell is not on the PATH\n");
        return {};
    }
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    std::printf("building %d rows x 6 columns in %s ...\n", rows, qPrintable(file));
    if (!makeDatabase(sqlite3, file, rows)) {
        std::fprintf(stderr, "could not build the database\n");
        return {};
    }
    return {sqlite3, file};
}

inline double seconds(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Connects the gateway to the file with the options a benchmark runs under: rows shown in the
// grid, no plan, no record limit, no template.
inline bool connectForBench(const QString& file)
{
    tsn::OptionsRecord& options = modFunctions::Options();
    options.OutputResults = QStringLiteral("Grid");
    options.ShowResults = 1;
    options.ShowEP = 0;
    options.QueryTemplate = QString();
    options.RecordLimit = 0;
    modDatabase::Set_Connection_String(file, QStringLiteral("bench"), QStringLiteral("bench"));
    return modDatabase::Open_Connection();
}

// Runs the event loop until the window's batch has ended.
inline void waitForBatch(frmQuery& window)
{
    if (!window.isRunning())
        return;
    QEventLoop loop;
    QObject::connect(&window, &frmQuery::batchFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

// The seconds from Run_Queries of the query in the output mode (a cboResults index) to the
// batch's end and `drawn` painted.
inline double timeRun(frmQuery& window, int mode, const QString& sql, QWidget* drawn)
{
    window.cboResults()->setCurrentIndex(mode);
    window.setScriptText(sql);
    return seconds([&] {
        window.Run_Queries();
        waitForBatch(window);
        drawn->grab();
    });
}

// The seconds a screenful of the grid takes on average to scroll to and repaint, over `steps`
// places spread over its rows in an order that jumps about.
inline double screenfulSeconds(QTableView& grid, int steps)
{
    QScrollBar* bar = grid.verticalScrollBar();
    QWidget* viewport = grid.viewport();
    return seconds([&] {
               for (int i = 0; i < steps; ++i) {
                   bar->setValue(int((long long)bar->maximum() * ((i * 7919) % steps) / steps));
                   viewport->repaint();
               }
           }) /
           steps;
}

// The seconds the sqlite3 shell takes to write the query's result as CSV to /dev/null.
inline double shellSeconds(const QString& sqlite3, const QString& file, const QString& sql)
{
    return seconds([&] {
        shell(sqlite3, {QStringLiteral("-csv"), file, sql}, QProcess::nullDevice());
    });
}

} // namespace bench
