// The result grid in the main window, on the sample database's SQLite and on the PostgreSQL test
// server: a click on a column's name sorts the rows (numbers as numbers, dates as dates, Null
// first), a second click the other way; Edit > Copy and Ctrl+C put the selected cells on the
// clipboard as tab-separated lines, the column names first for whole columns and Select All.
#include "browser_fixture.h"
#include "query/flex_grid.h"
#include "query/frm_query.h"
#include "testing/batch_wait.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using tsn::FlexGrid;
using tsn::testing::BrowserTest;
using tsn::testing::Server;
using tsn::testing::waitForBatch;

class ResultGrid : public BrowserTest {
protected:
    QStringList ownSchema() const override
    {
        return {"CREATE TABLE sort_t (id integer, n numeric(10,2), d date, s varchar(20))",
                "INSERT INTO sort_t VALUES (1, 10, '2024-03-01', 'banana')",
                "INSERT INTO sort_t VALUES (2, NULL, '2023-12-31', 'Apple')",
                "INSERT INTO sort_t VALUES (3, 2.5, NULL, 'cherry')",
                "INSERT INTO sort_t VALUES (4, -7, '2024-01-15', NULL)",
                "INSERT INTO sort_t VALUES (5, 100, '2024-03-01', 'apple')",
                "INSERT INTO sort_t VALUES (6, 2.5, '2022-06-30', 'Banana')"};
    }

    // The rows of sort_t in the grid, by Query > Execute.
    FlexGrid* runSelect()
    {
        frmQuery* query = window().activeQueryWindow();
        EXPECT_NE(query, nullptr);
        query_ = query;
        query->setScriptText(QStringLiteral("select id, n, d, s from sort_t order by id"));
        window().action(QStringLiteral("mnuQueryExecute"))->trigger();
        EXPECT_TRUE(waitForBatch(*query));
        EXPECT_FALSE(query->BatchHasErrors()) << query->txtMessage()->toPlainText().toStdString();
        EXPECT_EQ(query->grdResults()->Rows(), 7);
        return query->grdResults();
    }
    // A click on the name of column `col`, as the user clicks it, with the keys held.
    static void clickName(FlexGrid* grid, int col, Qt::KeyboardModifiers keys = {})
    {
        QHeaderView* names = grid->horizontalHeader();
        const QPoint at(names->sectionViewportPosition(col) + names->sectionSize(col) / 2,
                        names->height() / 2);
        QTest::mouseClick(names->viewport(), Qt::LeftButton, keys, at);
    }
    // Column 1 (id) of every row, top to bottom, and the row numbers of column 0.
    static QStringList column(const FlexGrid* grid, int col)
    {
        QStringList values;
        for (int r = 1; r < grid->Rows(); ++r)
            values << grid->TextMatrix(r, col);
        return values;
    }
    static QString clipboard() { return QGuiApplication::clipboard()->text(); }

    frmQuery* query_ = nullptr;
};

TEST_P(ResultGrid, AClickOnAColumnsNameSortsByItAndASecondTheOtherWay)
{
    FlexGrid* grid = runSelect();
    ASSERT_EQ(column(grid, 1), (QStringList{"1", "2", "3", "4", "5", "6"}));
    const QStringList ids = column(grid, 1);

    struct Case {
        int col;
        QStringList ascending;
        QStringList descending;
        const char* what;
    };
    const Case cases[] = {
        {2,
         {"2", "4", "3", "6", "1", "5"},
         {"5", "1", "3", "6", "4", "2"},
         "numbers by value, Null first; the two 2.5 keep their order"},
        {3,
         {"3", "6", "2", "4", "1", "5"},
         {"1", "5", "4", "2", "6", "3"},
         "dates by the day, not by their text"},
        {4,
         {"4", "2", "5", "6", "1", "3"},
         {"3", "1", "6", "5", "2", "4"},
         "texts alphabetically, capitals first where only the case differs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clickName(grid, c.col);
        EXPECT_EQ(column(grid, 1), c.ascending);
        EXPECT_EQ(column(grid, 0), c.ascending) << "each row keeps its number in the result";
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), c.col);
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        clickName(grid, c.col);
        EXPECT_EQ(column(grid, 1), c.descending);
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }
    // What the grid shows row by row is what TextMatrix reads: the sorted column is in order.
    clickName(grid, 2);
    EXPECT_EQ(grid->TextMatrix(1, 2), QString()) << "Null first";
    EXPECT_EQ(grid->TextMatrix(6, 2), grid->model()->index(6, 2).data().toString());

    // The next run shows the rows as the query gives them, with no arrow.
    window().action(QStringLiteral("mnuQueryExecute"))->trigger();
    ASSERT_TRUE(waitForBatch(*query_));
    EXPECT_EQ(column(grid, 1), ids);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), -1);
    EXPECT_TRUE(reports_.empty());
}

TEST_P(ResultGrid, CopyPutsTheSelectedCellsOnTheClipboardAsTabSeparatedLines)
{
    FlexGrid* grid = runSelect();
    grid->setFocus();
    const QString n4 = grid->TextMatrix(4, 2);
    const QString n5 = grid->TextMatrix(5, 2);

    // A block of cells, by Edit > Copy: no names.
    grid->selectionModel()->setCurrentIndex(grid->model()->index(3, 1),
                                            QItemSelectionModel::NoUpdate);
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(3, 1), grid->model()->index(5, 2)),
        QItemSelectionModel::ClearAndSelect);
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    window().action(QStringLiteral("mnuEditCopy"))->trigger();
    EXPECT_EQ(clipboard(),
              QStringLiteral("3\t") + grid->TextMatrix(3, 2) + "\n4\t" + n4 + "\n5\t" + n5);

    // Ctrl+C in the grid does the same.
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(),
              QStringLiteral("3\t") + grid->TextMatrix(3, 2) + "\n4\t" + n4 + "\n5\t" + n5);

    // Select All: the names first, then every row, Null as an empty cell; no row numbers.
    window().action(QStringLiteral("mnuEditDSelectAll"))->trigger();
    window().action(QStringLiteral("mnuEditCopy"))->trigger();
    QStringList lines;
    for (int r = 0; r < grid->Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid->Cols(); ++c)
            cells << grid->TextMatrix(r, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    EXPECT_EQ(clipboard().toStdString(), lines.join(QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(lines[0].compare(QStringLiteral("ID\tN\tD\tS"), Qt::CaseInsensitive) == 0)
        << lines[0].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("4\t") + n4 + "\t" + grid->TextMatrix(4, 3) + "\t");

    // Whole columns, chosen with Ctrl+click and Shift+click on their names, in the order shown.
    clickName(grid, 4);
    clickName(grid, 1, Qt::ControlModifier);
    clickName(grid, 2, Qt::ShiftModifier);
    window().action(QStringLiteral("mnuEditCopy"))->trigger();
    QStringList expected{grid->TextMatrix(0, 1) + "\t" + grid->TextMatrix(0, 2)};
    for (int r = 1; r < grid->Rows(); ++r)
        expected << grid->TextMatrix(r, 1) + "\t" + grid->TextMatrix(r, 2);
    EXPECT_EQ(clipboard(), expected.join(QLatin1Char('\n')));
    EXPECT_TRUE(clipboard().contains(QStringLiteral("\n4\t") + n4 + QStringLiteral("\n2\t\n")))
        << "sorted by s: the rows as shown";

    // In the script, Copy is the text box's own, unchanged.
    query_->txtSQL()->setFocus();
    query_->txtSQL()->selectAll();
    window().action(QStringLiteral("mnuEditCopy"))->trigger();
    EXPECT_EQ(clipboard(), query_->scriptText());
}

INSTANTIATE_TEST_SUITE_P(Servers, ResultGrid, ::testing::Values(Server::Sqlite, Server::Postgres),
                         tsn::testing::serverName);

} // namespace
