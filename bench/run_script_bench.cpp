// Running a SELECT in a query window against the sqlite3 shell on the same file and query, side by
// side in one run:
//   1. 1,000,000 rows x 6 columns in Grid mode, from Run_Queries to the batch's end and the grid
//      drawn,
//      against `sqlite3 -csv FILE "<query>" > /dev/null`; target at most 1.0 times the shell.
//      Also the peak memory above the idle program against the size of the result's text;
//      target at most 2.5 times.
//   2. The same query on 200,000 rows in the text mode against the shell; target at most 2 times.
//   3. Scrolling and repainting the filled grid at 1,000 and at 1,000,000 rows: the cost of a
//      screenful must not grow with the rows behind it (a ratio near 1).
//
// Usage: run_script_bench [rows] [repeats]. Needs the sqlite3 shell on the PATH; build Release.
#include "dbaccess/gateway.h"
#include "platform/qt_platform.h"
#include "process_memory.h"
#include "query/flex_grid.h"
#include "query_window_bench.h"
#include "support/options.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;
using bench::shell;
using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& body)
{
    const auto start = Clock::now();
    body();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void printRatio(const char* what, double ours, double reference, double target)
{
    const double ratio = ours / reference;
    std::printf("%-46s ours %8.3f s   sqlite3 %8.3f s   ratio %5.2f (target <= %.1f) %s\n", what,
                ours, reference, ratio, target, ratio <= target ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tsn::Platform::install(tsn::makeQtPlatform());
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int repeats = std::max(1, argc > 2 ? std::atoi(argv[2]) : 3);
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
        return seconds([&] {
            shell(sqlite3, {QStringLiteral("-csv"), file, sql}, QProcess::nullDevice());
        });
    };

    tsn::OptionsRecord& options = modFunctions::Options();
    options.OutputResults = QStringLiteral("Grid");
    options.ShowResults = 1;
    options.ShowEP = 0;
    options.QueryTemplate = QString();
    options.RecordLimit = 0;
    modDatabase::Set_Connection_String(file, QStringLiteral("bench"), QStringLiteral("bench"));
    if (!modDatabase::Open_Connection())
        return 2;

    bench::BenchHost host;
    frmQuery window(host);
    window.resize(1200, 800);
    window.show();
    QApplication::processEvents();
    const auto runGrid = [&](const QString& sql) {
        window.cboResults()->setCurrentIndex(0);
        window.setScriptText(sql);
        return seconds([&] {
            window.Run_Queries();
            bench::waitForBatch(window);
            window.grdResults()->viewport()->grab();
        });
    };

    // 1. The grid, with the memory of its first fill.
    const bool peakKnown = resetPeak();
    const long idleKb = statusKb("VmRSS");
    std::vector<double> ours{runGrid(query)};
    const long peakKb = statusKb("VmHWM");
    std::vector<double> theirs{reference(query)};
    if (window.grdResults()->Rows() != rows + 1) {
        std::fprintf(stderr, "the grid holds %d rows, not %d\n", window.grdResults()->Rows() - 1,
                     rows);
        return 1;
    }
    for (int i = 1; i < repeats; ++i) {
        theirs.push_back(reference(query));
        ours.push_back(runGrid(query));
    }
    printRatio("grid, Run_Queries to drawn", median(ours), median(theirs), 1.0);
    if (peakKnown && idleKb > 0 && peakKb > 0) {
        const double above = double(peakKb - idleKb) * 1024;
        std::printf("%-46s %8.1f MB above idle   result text %8.1f MB   ratio %5.2f (target <= "
                    "2.5) %s\n",
                    "grid, peak memory", above / 1e6, textBytes / 1e6, above / textBytes,
                    above / textBytes <= 2.5 ? "ok" : "MISSED");
    } else {
        std::printf("grid, peak memory: /proc/self/clear_refs or status not available\n");
    }

    // 2. The text mode.
    std::vector<double> oursText, theirsText;
    for (int i = 0; i < repeats; ++i) {
        theirsText.push_back(reference(textQuery));
        window.cboResults()->setCurrentIndex(1);
        window.setScriptText(textQuery);
        oursText.push_back(seconds([&] {
            window.Run_Queries();
            bench::waitForBatch(window);
            window.txtResults()->viewport()->grab();
        }));
    }
    if (window.QueryStats().TotalRecords != QString::number(textRows)) {
        std::fprintf(stderr, "the text mode wrote %s rows\n",
                     qPrintable(window.QueryStats().TotalRecords));
        return 1;
    }
    char label[64];
    std::snprintf(label, sizeof label, "text mode, %d rows", textRows);
    printRatio(label, median(oursText), median(theirsText), 2.0);

    // 3. A screenful, scrolled and repainted, in front of few rows and in front of many.
    const auto screenful = [&](int gridRows) {
        runGrid(query + QStringLiteral(" LIMIT %1").arg(gridRows));
        QScrollBar* bar = window.grdResults()->verticalScrollBar();
        QWidget* viewport = window.grdResults()->viewport();
        const int steps = 400;
        return seconds([&] {
                   for (int i = 0; i < steps; ++i) {
                       bar->setValue(int((long long)bar->maximum() * ((i * 7919) % steps) / steps));
                       viewport->repaint();
                   }
               }) /
               steps;
    };
    std::vector<double> few, many;
    for (int i = 0; i < repeats; ++i) {
        few.push_back(screenful(1000));
        many.push_back(screenful(rows));
    }
    const double ratio = median(many) / median(few);
    std::printf("%-46s %8.3f ms at 1,000 rows   %8.3f ms at %d rows   ratio %5.2f %s\n",
                "scroll + repaint, per screenful", median(few) * 1e3, median(many) * 1e3, rows,
                ratio, ratio <= 1.5 ? "ok" : "GROWS");
    modDatabase::Close_Connection();
    return 0;
}
