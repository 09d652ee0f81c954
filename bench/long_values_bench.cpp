// A result of 200 rows whose values are 100 KB of text each (every second one with a line break
// inside), run in a query window against the sqlite3 shell writing the same result to
// /dev/null, in interleaved rounds:
//   1. Grid mode, from Run_Queries to the batch's end and the grid drawn; goal at most 1.5 times
//      the shell.
//   2. Text mode, to the text drawn; goal at most 2 times the shell.
//   3. A screenful of the grid scrolled and repainted, over these values against the same rows
//      with values of 100 bytes; goal at most 2 times.
// The grid must still hold every value whole (TextMatrix), and so must the text. Each figure
// passes or fails on its own; the exit code is 0 only when all pass.
//
// Usage: long_values_bench [rounds]. Needs the sqlite3 shell on the PATH; build Release.
#include "query/flex_grid.h"
#include "query_window_bench.h"
#include "rounds.h"

#include "query/result_text_view.h"
#include <QComboBox>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using bench::seconds;
using bench::shell;

constexpr int kRows = 200;
constexpr int kLongBytes = 100000;
constexpr int kShortBytes = 100;

// Tables longv and shortv (id, body, note) of kRows rows; a body of longv is kLongBytes of hex
// digits, with a line feed in the middle on even ids.
bool makeDatabase(const QString& sqlite3, const QString& path)
{
    const auto table = [](const char* name, int bytes) {
        return QStringLiteral(
                   "CREATE TABLE %1 (id INTEGER, body TEXT, note TEXT);"
                   "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %2) "
                   "INSERT INTO %1 SELECT x, CASE WHEN x % 2 = 0 THEN hex(randomblob(%3)) || "
                   "char(10) || hex(randomblob(%3)) ELSE hex(randomblob(%4)) END, 'row ' || x "
                   "FROM c;")
            .arg(QLatin1String(name))
            .arg(kRows)
            .arg(bytes / 4)
            .arg(bytes / 2);
    };
    return shell(sqlite3, {path, table("longv", kLongBytes) + table("shortv", kShortBytes)},
                 QProcess::nullDevice());
}

} // namespace

int main(int argc, char** argv)
{
    bench::OffscreenProgram program(argc, argv);
    const int rounds = std::max(5, argc > 1 ? std::atoi(argv[1]) : 7);

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::fprintf(stderr, "the sqlite3 shell is not on the PATH\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.db"));
    if (!makeDatabase(sqlite3, file)) {
        std::fprintf(stderr, "could not build the database\n");
        return 2;
    }
    const QString longQuery = QStringLiteral("SELECT id, body, note FROM longv");
    const QString shortQuery = QStringLiteral("SELECT id, body, note FROM shortv");
    const auto reference = [&] { return bench::shellSeconds(sqlite3, file, longQuery); };

    if (!bench::connectForBench(file))
        return 2;

    bench::ShownWindow shown;
    frmQuery& window = shown.window;
    const auto run = [&](int mode, const QString& sql, QWidget* drawn) {
        return bench::timeRun(window, mode, sql, drawn);
    };
    const auto screenful = [&](const QString& sql) {
        run(0, sql, window.grdResults()->viewport());
        return bench::screenfulSeconds(*window.grdResults(), 100);
    };

    Rounds shellGrid, grid, shellText, text, longPaint, shortPaint;
    for (int i = 0; i < rounds; ++i) {
        shellGrid.add(reference());
        grid.add(run(0, longQuery, window.grdResults()->viewport()));
        if (i == 0) {
            const tsn::FlexGrid& g = *window.grdResults();
            if (g.Rows() != kRows + 1 || g.TextMatrix(1, 2).size() != kLongBytes ||
                g.TextMatrix(2, 2).size() != kLongBytes + 1) {
                std::fprintf(stderr, "the grid does not hold the values whole\n");
                return 1;
            }
        }
        shellText.add(reference());
        text.add(run(1, longQuery, window.txtResults()));
        if (i == 0 && window.QueryStats().TotalRecords != QString::number(kRows)) {
            std::fprintf(stderr, "the text mode wrote %s rows\n",
                         qPrintable(window.QueryStats().TotalRecords));
            return 1;
        }
        longPaint.add(screenful(longQuery));
        shortPaint.add(screenful(shortQuery));
    }
    bool allMet = true;
    allMet &= printFigure("200 x 100 KB, grid filled and drawn", grid, shellGrid, "sqlite3", 1.5);
    allMet &= printFigure("200 x 100 KB, text mode", text, shellText, "sqlite3", 2.0);
    allMet &= printFigure("a screenful repainted, 100 KB against 100 B", longPaint, shortPaint,
                          "100 B", 2.0);
    modDatabase::Close_Connection();
    return allMet ? 0 : 1;
}
