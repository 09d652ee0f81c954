// Running a SELECT in a query window against references on the same file and query, in
// interleaved rounds (reference, ours, the next reference, ...):
//   1. 1,000,000 rows x 6 columns in Grid mode, from Run_Queries to the batch's end and the grid
//      drawn, against `sqlite3 -csv FILE "<query>" > /dev/null` (goal at most 0.8 times) and
//      against a bare libsqlite3 loop in this process that steps the rows and reads every value
//      as text (goal at most 1.25 times).
//   2. The same query on 200,000 rows in the text mode, to the text drawn, against the shell;
//      goal at most 1.3 times.
//   3. Scrolling and repainting the filled grid at 1,000 and at 1,000,000 rows: the cost of a
//      screenful must not grow with the rows behind it (goal at most 1.5 times).
//   Also the peak memory of the first fill above the idle program against the size of the
//   result's text (goal at most 2.5 times).
// Each figure passes or fails on its own; the exit code is 0 only when all pass.
//
// Usage: run_script_bench [rows] [rounds]. Needs the sqlite3 shell on the PATH; build Release.
#include "process_memory.h"
#include "query/flex_grid.h"
#include "query_window_bench.h"
#include "rounds.h"

#include "query/result_text_view.h"
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::seconds;
using bench::shell;

// What the grid has to do at the least: every row stepped, every value read as text.
double bareLoop(const QString& file, const QString& query)
{
    return seconds([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        std::size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c) {
                sqlite3_column_text(statement, c);
                bytes += std::size_t(sqlite3_column_bytes(statement, c));
            }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        if (bytes == 0)
            std::fprintf(stderr, "the bare loop read nothing\n");
    });
}

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenProgram program(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = std::max(5, argc > 2 ? std::atoi(argv[2]) : 5);
    const int textRows = std::min(rows, 200000);

    QTemporaryDir dir;
    const auto [sqlite3, file] = bench::shellDatabase(dir, rows);
    if (file.isEmpty())
        return 2;
    const QString query = QStringLiteral("SELECT id, name, amount, category, qty, code FROM big");
    const QString textQuery = query + QStringLiteral(" WHERE id <= %1").arg(textRows);
    const QString csv = dir.filePath(QStringLiteral("result.csv"));
    shell(sqlite3, {QStringLiteral("-csv"), file, query}, csv);
    const double textBytes = double(QFileInfo(csv).size());
    const auto reference = [&](const QString& sql) {
        return bench::shellSeconds(sqlite3, file, sql);
    };

    if (!bench::connectForBench(file))
        return 2;

    bench::ShownWindow shown;
    frmQuery& window = shown.window;
    const auto runGrid = [&](const QString& sql) {
        return bench::timeRun(window, 0, sql, window.grdResults()->viewport());
    };
    bool allMet = true;

    // 1. The grid, with the memory of its first fill.
    const bool peakKnown = resetPeak();
    const long idleKb = statusKb("VmRSS");
    Rounds ours, shellRounds, bareRounds;
    shellRounds.add(reference(query));
    bareRounds.add(bareLoop(file, query));
    ours.add(runGrid(query));
    const long peakKb = statusKb("VmHWM");
    if (window.grdResults()->Rows() != rows + 1) {
        std::fprintf(stderr, "the grid holds %d rows, not %d\n", window.grdResults()->Rows() - 1,
                     rows);
        return 1;
    }
    for (int i = 1; i < rounds; ++i) {
        shellRounds.add(reference(query));
        bareRounds.add(bareLoop(file, query));
        ours.add(runGrid(query));
    }
    allMet &=
        printFigure("grid, filled and drawn, against the shell", ours, shellRounds, "sqlite3", 0.8);
    allMet &= printFigure("grid, filled and drawn, against a bare loop", ours, bareRounds,
                          "bare loop", 1.25);
    if (peakKnown && idleKb > 0 && peakKb > 0) {
        const double above = double(peakKb - idleKb) * 1024;
        const bool met = above / textBytes <= 2.5;
        allMet &= met;
        std::printf("%-44s %8.1f MB above idle   result text %8.1f MB   ratio %5.2f (goal <= "
                    "2.50) %s\n",
                    "grid, peak memory", above / 1e6, textBytes / 1e6, above / textBytes,
                    met ? "ok" : "MISSED");
    } else {
        std::printf("grid, peak memory: /proc/self/clear_refs or status not available\n");
    }

    // 2. The text mode.
    Rounds oursText, shellText;
    for (int i = 0; i < rounds; ++i) {
        shellText.add(reference(textQuery));
        oursText.add(bench::timeRun(window, 1, textQuery, window.txtResults()));
        if (window.QueryStats().TotalRecords != QString::number(textRows)) {
            std::fprintf(stderr, "the text mode wrote %s rows\n",
                         qPrintable(window.QueryStats().TotalRecords));
            return 1;
        }
    }
    char label[64];
    std::snprintf(label, sizeof label, "text mode, %d rows, against the shell", textRows);
    allMet &= printFigure(label, oursText, shellText, "sqlite3", 1.3);

    // 3. A screenful, scrolled and repainted, in front of few rows and in front of many.
    const auto screenful = [&](int gridRows) {
        runGrid(query + QStringLiteral(" LIMIT %1").arg(gridRows));
        return bench::screenfulSeconds(*window.grdResults(), 400);
    };
    Rounds few, many;
    for (int i = 0; i < rounds; ++i) {
        few.add(screenful(1000));
        many.add(screenful(rows));
    }
    std::snprintf(label, sizeof label, "a screenful at %d rows against 1,000", rows);
    allMet &= printFigure(label, many, few, "1,000 rows", 1.5);
    modDatabase::Close_Connection();
    return allMet ? 0 : 1;
}
