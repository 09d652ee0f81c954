// A click on a column's name in a result grid of 1,000,000 rows, against the sort command on the
// same column's text (one value a line, as the grid shows it), side by side: the rounds take
// turns, ours then sort's, and each side prints its median with its fastest and slowest round.
// Ours is the whole click: the rows sorted and the grid, shown on the offscreen screen, drawn
// again. The reference is `sort -n` for the columns of numbers and `sort` for the others, its
// output to /dev/null. Target: a median at most 1.0 times sort's.
//
// Usage: grid_sort_bench [rows] [rounds]. Build Release.
#include "dbaccess/row_buffer.h"
#include "dbaccess/value_text.h"
#include "query/flex_grid.h"
#include "query/grid_model.h"
#include "rounds.h"
#include "support/allocator_tuning.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& body)
{
    const auto start = Clock::now();
    body();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Columns: an id, a whole number, an amount with two decimals, a day with a time, a name.
tsn::RowBuffer makeRows(int count)
{
    std::mt19937_64 random(20);
    std::uniform_int_distribution<long long> number(-1000000000LL, 1000000000LL);
    std::uniform_int_distribution<int> cents(0, 99999999);
    std::uniform_int_distribution<int> day(0, 365 * 30);
    std::uniform_int_distribution<int> second(0, 86399);
    static const char* const names[] = {"Smith", "jones", "Allen", "ward", "Martin",
                                        "blake", "Clark", "scott", "King", "turner"};
    tsn::RowBuffer rows(5);
    char buffer[64];
    for (int r = 0; r < count; ++r) {
        rows.beginRow();
        const std::string id = std::to_string(r + 1);
        rows.appendCell(tsn::CellKind::Integer, id);
        const std::string whole = std::to_string(number(random));
        rows.appendCell(tsn::CellKind::Integer, whole);
        const int c = cents(random);
        std::snprintf(buffer, sizeof buffer, "%d.%02d", c / 100, c % 100);
        rows.appendCell(tsn::CellKind::Decimal, buffer);
        const int d = day(random);
        const int s = second(random);
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", 1995 + d / 365,
                      1 + (d % 365) / 31 % 12, 1 + d % 28, s / 3600, s / 60 % 60, s % 60);
        rows.appendCell(tsn::CellKind::Date, buffer);
        std::snprintf(buffer, sizeof buffer, "%s %d", names[random() % 10], int(random() % 100000));
        rows.appendCell(tsn::CellKind::Text, buffer);
    }
    return rows;
}

// The column's text as the grid shows it, one value a line.
void writeColumn(const tsn::RowBuffer& rows, int column, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray text;
    for (std::size_t r = 0; r < rows.rowCount(); ++r) {
        text += tsn::cellText(rows.cell(r, column)).toUtf8();
        text += '\n';
    }
    file.write(text);
}

double runSort(const QStringList& arguments)
{
    QProcess sort;
    sort.setStandardOutputFile(QProcess::nullDevice());
    return seconds([&] {
        sort.start(QStringLiteral("sort"), arguments);
        if (!sort.waitForFinished(-1) || sort.exitCode() != 0)
            std::abort();
    });
}

} // namespace

int main(int argc, char** argv)
{
    tsn::tuneAllocator(); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = std::max(5, argc > 2 ? std::atoi(argv[2]) : 7);

    const tsn::RowBuffer rows = makeRows(count);
    tsn::FlexGrid grid;
    grid.resize(900, 600);
    grid.setSortable(true);
    tsn::GridModel& model = *grid.grid();
    model.setRedraw(false);
    model.setCols(rows.columnCount() + 1);
    const char* const names[] = {"ID", "N", "AMOUNT", "HIRED", "NAME"};
    for (int c = 0; c < rows.columnCount(); ++c)
        model.setTextMatrix(0, c + 1, QString::fromLatin1(names[c]));
    model.setBodyRows(rows, 0);
    model.setRows(count + 1);
    model.setRedraw(true);
    grid.show();
    QApplication::processEvents();

    QTemporaryDir dir;
    struct Column {
        int index; // in the buffer
        const char* what;
        QStringList sortArguments;
    };
    const Column columns[] = {
        {1, "whole numbers", {QStringLiteral("-n")}},
        {2, "decimals", {QStringLiteral("-n")}},
        {3, "dates", {}},
        {4, "texts", {}},
    };
    std::printf("sorting %d rows by one column, %d rounds each, ours and sort taking turns\n",
                count, rounds);
    bool allMet = true;
    for (const Column& column : columns) {
        const QString path = dir.filePath(QStringLiteral("column%1.txt").arg(column.index));
        writeColumn(rows, column.index, path);
        Rounds ours;
        Rounds reference;
        for (int round = 0; round < rounds; ++round) {
            model.sort(-1);
            QApplication::processEvents();
            ours.add(seconds([&] {
                grid.sortByColumn(column.index + 1, Qt::AscendingOrder);
                grid.viewport()->repaint();
            }));
            reference.add(runSort(column.sortArguments + QStringList{path}));
        }
        const double ratio = ours.median() / reference.median();
        allMet = allMet && ratio <= 1.0;
        std::printf("%-14s ours %.3f s (min %.3f, max %.3f)   sort %.3f s (min %.3f, max %.3f)"
                    "   ratio %.2f (target <= 1.0) %s\n",
                    column.what, ours.median(), ours.min(), ours.max(), reference.median(),
                    reference.min(), reference.max(), ratio, ratio <= 1.0 ? "ok" : "MISSED");
    }
    return allMet ? 0 : 1;
}
