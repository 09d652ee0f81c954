#pragma once

// What the benchmarks that run a query window share: a host for the window, the figures of a
// set of rounds, the sqlite3 shell, and waiting for a batch in the event loop.
#include "query/frm_query.h"
#include "query/query_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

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

// Runs the event loop until the window's batch has ended.
inline void waitForBatch(frmQuery& window)
{
    if (!window.isRunning())
        return;
    QEventLoop loop;
    QObject::connect(&window, &frmQuery::batchFinished, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace bench
